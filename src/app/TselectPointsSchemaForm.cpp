/*
 * Lets the user pick one points schema from a list the caller fills. OK or a double-click on an
 * item ends the modal run with mrOk, while Cancel, Esc or the close box give mrCancel. The list
 * fills its group box through a vertical layout, and the group box and buttons sit at fixed places
 * within a width that grows with the title.
 */
#include "app/TselectPointsSchemaForm.h"

#include <algorithm>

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
    // As wide as the title bar needs to show the title whole; the controls span the width.
    const int w = std::max(257, gui::CaptionWidth(windowTitle()));
    resize(w, 300);
    GroupBox1 = new QGroupBox(QStringLiteral("Выбрать схему"), this);
    GroupBox1->setGeometry(8, 4, w - 16, 253);
    auto* layout = new QVBoxLayout(GroupBox1);
    lbSchemasList = new QListWidget(GroupBox1);
    lbSchemasList->setObjectName(QStringLiteral("lbSchemasList"));
    layout->addWidget(lbSchemasList);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setGeometry(w - 164, 265, 75, 25);
    Button2 = new QPushButton(QStringLiteral("Отмена"), this);
    Button2->setGeometry(w - 83, 265, 75, 25);
    gui::OnClick(Button1, [this] { done(gui::mrOk); });
    gui::OnClick(Button2, [this] { done(gui::mrCancel); });
    // A double-click on an item answers OK, the same as pressing the OK button.
    connect(lbSchemasList, &QListWidget::itemDoubleClicked, this, [this] { lbSchemasListDblClick(); });
}

void TselectPointsSchemaForm::lbSchemasListDblClick() { done(gui::mrOk); }

void TselectPointsSchemaForm::reject() { done(gui::mrCancel); }
