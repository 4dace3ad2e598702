/*
 * Builds the fixed-size serial-port dialog: two editable drop-down lists for the port name and the
 * baud rate, and OK and Cancel buttons that end the modal loop with gui::mrOk or gui::mrCancel and
 * leave the lists as they are for the caller to read.
 */
#include "app/Frmonitorsettings.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "engine/TextLimits.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/events.h"
#include "platform/gui/inputs.h"

namespace {

// An editable drop-down list holding items, the first one chosen.
QComboBox* EditableList(QWidget* parent, const QStringList& items, const QRect& place)
{
    // Any text may be typed into the list. Only the items are offered as choices, and the typed
    // line is held to kMaxSettingLength.
    auto* list = new QComboBox(parent);
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);   // a typed text is the setting, not a new item
    list->addItems(items);
    // Choosing index 0 means a list that is never filled still reads its first item, so COM1 or
    // 9600.
    list->setCurrentIndex(0);
    list->setGeometry(place);
    // The typed text is a line of the configuration file.
    gui::HoldLineInput(list->lineEdit(), kMaxSettingLength);
    return list;
}

} // namespace

// Controls are placed at fixed pixel positions inside the fixed window and the group box.
TrMonitorSettingsForm::TrMonitorSettingsForm(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Настройки R-Monitor"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(313, 155);   // a dialog border: not resized

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setGeometry(149, 122, 75, 25);
    Button2 = new QPushButton(QStringLiteral("Отмена"), this);
    Button2->setGeometry(230, 122, 75, 25);

    GroupBox1 = new QGroupBox(QStringLiteral("Последовательный порт"), this);
    GroupBox1->setGeometry(8, 8, 297, 108);
    Label1 = new QLabel(QStringLiteral("Порт"), GroupBox1);
    Label1->setGeometry(16, 27, 25, 13);
    Label2 = new QLabel(QStringLiteral("Скорость"), GroupBox1);
    Label2->setGeometry(16, 54, 48, 13);
    // The ten port names are only suggestions. A port not in the list can be typed, because the
    // list is editable.
    cbPortName = EditableList(GroupBox1,
                              {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4"),
                               QStringLiteral("COM5"), QStringLiteral("COM6"), QStringLiteral("COM7"), QStringLiteral("COM8"),
                               QStringLiteral("COM9"), QStringLiteral("COM10")},
                              QRect(141, 24, 145, 21));
    cbBaudrate = EditableList(GroupBox1,
                              {QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("57600"), QStringLiteral("115200")},
                              QRect(141, 51, 145, 21));

    gui::OnClick(Button1, [this] { Button1Click(); });
    gui::OnClick(Button2, [this] { Button2Click(); });
}

// Both buttons only set the dialog result. Neither button reads or changes the lists' texts.
void TrMonitorSettingsForm::Button1Click() { done(gui::mrOk); }

void TrMonitorSettingsForm::Button2Click() { done(gui::mrCancel); }
