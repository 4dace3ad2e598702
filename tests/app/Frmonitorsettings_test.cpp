/*
 * Checks the serial port settings dialog in three steps: how it is built, how OK ends it, and how
 * Cancel ends it. The built form is compared against fixed titles, geometry, list entries and
 * default choices. The modal cases run through a ScriptedResponder, which answers each modal
 * request in the order the answers were queued and records every request in Asked(). Typed port
 * and speed texts stay in the editable boxes after OK and after Cancel, and they never become new
 * list entries.
 */
#include "app/Frmonitorsettings.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/gui/dialogs.h"
#include "serial_settings_answer.h"
#include "support/qt/scripted_responder.h"
#include "support/qt/widget_harness.h"

namespace {

using testsupport::ScriptedResponder;

// Collects every entry text in list order, so a whole combo box can be compared against one
// QStringList.
QStringList Items(const QComboBox* list)
{
    QStringList items;
    for (int k = 0; k < list->count(); ++k) items << list->itemText(k);
    return items;
}


// Layout and choices are compared against fixed pixel rectangles and texts, so moving or renaming
// any widget in the form fails here.
TEST(TrMonitorSettingsForm, HasTheLayoutTextsAndChoicesOfTheDialog)
{
    TrMonitorSettingsForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Настройки R-Monitor"));
    EXPECT_EQ(form.size(), QSize(313, 155));
    EXPECT_EQ(form.font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(form.Button1->text(), QStringLiteral("OK"));
    EXPECT_EQ(form.Button1->geometry(), QRect(149, 122, 75, 25));
    EXPECT_EQ(form.Button2->text(), QStringLiteral("Отмена"));
    EXPECT_EQ(form.Button2->geometry(), QRect(230, 122, 75, 25));
    EXPECT_EQ(form.GroupBox1->title(), QStringLiteral("Последовательный порт"));
    EXPECT_EQ(form.GroupBox1->geometry(), QRect(8, 8, 297, 108));
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Порт"));
    EXPECT_EQ(form.Label2->text(), QStringLiteral("Скорость"));
    EXPECT_EQ(form.cbPortName->geometry(), QRect(141, 24, 145, 21));
    EXPECT_EQ(form.cbBaudrate->geometry(), QRect(141, 51, 145, 21));

    // Both boxes are editable, so a port or speed outside the listed entries can be typed, as the
    // OK test does with a device path.
    EXPECT_TRUE(form.cbPortName->isEditable());
    EXPECT_TRUE(form.cbBaudrate->isEditable());
    EXPECT_EQ(Items(form.cbPortName), (QStringList{"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "COM9", "COM10"}));
    EXPECT_EQ(Items(form.cbBaudrate), (QStringList{"9600", "19200", "57600", "115200"}));
    EXPECT_EQ(form.cbPortName->currentText(), QStringLiteral("COM1"));
    EXPECT_EQ(form.cbBaudrate->currentText(), QStringLiteral("9600"));

    // Clipped captions can only be measured once the window is shown and laid out; any that
    // CutCaptions finds are joined with "; " into the failure message.
    form.show();
    testsupport::ShownWindow::Settle();
    const QStringList cut = testsupport::CutCaptions(&form);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
    form.hide();
}

TEST(TrMonitorSettingsForm, OkGivesItsResultWithTheTypedSettings)
{
    TrMonitorSettingsForm form;
    ScriptedResponder responder;
    // The scripted answer types the port and speed into the shown dialog and presses OK (true) or
    // Cancel (false); it must be queued before ShowModal, which blocks until it is answered.
    responder.Queue(TypeAndPress(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("115200"), true));
    EXPECT_EQ(gui::ShowModal(&form), gui::mrOk);
    // at(0) fails loudly if no modal request was recorded; the request's caption is the dialog's
    // window title.
    EXPECT_EQ(responder.Asked().at(0).Caption, QStringLiteral("Настройки R-Monitor"));
    EXPECT_EQ(form.cbPortName->currentText(), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(form.cbBaudrate->currentText(), QStringLiteral("115200"));
    // A typed text is the setting, never a new choice in the list.
    EXPECT_EQ(form.cbPortName->count(), 10);
}

// Cancel applies nothing, but the lists keep what was typed: the next OK takes it.
TEST(TrMonitorSettingsForm, CancelKeepsTheChangedTextsForTheNextOk)
{
    TrMonitorSettingsForm form;
    ScriptedResponder responder;
    responder.Queue(TypeAndPress(QStringLiteral("COM3"), QStringLiteral("57600"), false));
    EXPECT_EQ(gui::ShowModal(&form), gui::mrCancel);
    EXPECT_EQ(form.cbPortName->currentText(), QStringLiteral("COM3"));
    EXPECT_EQ(form.cbBaudrate->currentText(), QStringLiteral("57600"));

    // The second answer only clicks Button1 and hands back form->result(), so mrOk here comes from
    // the button's own modal result rather than from a scripted value.
    responder.Queue([](const gui::TDialogRequest& request) {
        auto* form = static_cast<TrMonitorSettingsForm*>(request.Window);
        form->Button1->click();
        return gui::TDialogAnswer{form->result(), QString()};
    });
    EXPECT_EQ(gui::ShowModal(&form), gui::mrOk);
    EXPECT_EQ(form.cbPortName->currentText(), QStringLiteral("COM3"));
    EXPECT_EQ(form.cbBaudrate->currentText(), QStringLiteral("57600"));
    // Confirms both queued answers were used, one for each ShowModal.
    EXPECT_TRUE(responder.AllAnswered());
}

} // namespace
