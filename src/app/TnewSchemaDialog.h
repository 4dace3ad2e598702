#pragma once
// "Схема начисления очков": one points schema's name and its points per place. The caller fills the
// name box and `points` before showing it and reads them after OK. GUI thread only.
#include <QDialog>
#include <vector>

#include "platform/gui/events.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TEditableListView;

class TnewSchemaDialog : public QDialog {
public:
    explicit TnewSchemaDialog(QWidget* owner = nullptr);

    // Entry i: the points for place i + 1.
    std::vector<float> points;

    void FormShow();
    void Button3Click();
    void lvSchemaDataChanged(int row, int column, const QString& text);
    // OK: only with a name the points file keeps.
    void Button1Click();
    // Esc and the close box answer Cancel.
    void reject() override;

    QLabel* Label1;
    QLineEdit* eName;
    TEditableListView* lvSchema;
    QPushButton* Button3;
    QPushButton* Button1;
    QPushButton* Button2;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    gui::TOpening opening_;   // FormShow runs once per opening
};

namespace app {
// The error boxes of the points windows for a number out of range (points, places) or a schema name
// the points file cannot keep.
void RefusePoints(QWidget* parent);
void RefusePlaces(QWidget* parent);
// A schema whose line in the points file would be too long for the file's reader.
void RefuseSchemeLine(QWidget* parent);
// True when the name is refused (a box was shown).
bool RefuseSchemeName(QWidget* parent, const QString& name);
} // namespace app
