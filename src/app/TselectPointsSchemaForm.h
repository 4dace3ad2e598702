#pragma once
// "Схема начисления очков": a plain list of schema names to pick one. The caller fills
// lbSchemasList and reads its current row after OK. GUI thread only.
#include <QDialog>

class QGroupBox;
class QListWidget;
class QPushButton;

class TselectPointsSchemaForm : public QDialog {
public:
    explicit TselectPointsSchemaForm(QWidget* owner = nullptr);

    void lbSchemasListDblClick();
    // Esc and the close box answer Cancel.
    void reject() override;

    QGroupBox* GroupBox1;
    QListWidget* lbSchemasList;
    QPushButton* Button1;
    QPushButton* Button2;
};
