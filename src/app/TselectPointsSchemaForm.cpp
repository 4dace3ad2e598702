#include "app/TselectPointsSchemaForm.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/gui/dialogs.h"
#include "platform/gui/events.h"

TselectPointsSchemaForm::TselectPointsSchemaForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("selectPointsSchemaForm"));
    setWindowTitle(QStringLiteral("Схема начисления очков"));
    resize(257, 300);
    GroupBox1 = new QGroupBox(QStringLiteral("Выбрать схему"), this);
    GroupBox1->setGeometry(8, 4, 241, 253);
    auto* layout = new QVBoxLayout(GroupBox1);
    lbSchemasList = new QListWidget(GroupBox1);
    lbSchemasList->setObjectName(QStringLiteral("lbSchemasList"));
    layout->addWidget(lbSchemasList);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setGeometry(93, 265, 75, 25);
    Button2 = new QPushButton(QStringLiteral("Отмена"), this);
    Button2->setGeometry(174, 265, 75, 25);
    gui::OnClick(Button1, [this] { done(gui::mrOk); });
    gui::OnClick(Button2, [this] { done(gui::mrCancel); });
    connect(lbSchemasList, &QListWidget::itemDoubleClicked, this, [this] { lbSchemasListDblClick(); });
}

void TselectPointsSchemaForm::lbSchemasListDblClick() { done(gui::mrOk); }

void TselectPointsSchemaForm::reject() { done(gui::mrCancel); }
