// The event dialog: what it takes of the texts pasted into it.
#include "app/TnewEventForm.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "platform/gui/clipboard.h"
#include "platform/gui/dialogs.h"
#include "support/qt/scripted_responder.h"
#include "support/qt/widget_harness.h"

namespace {

using testsupport::ScriptedResponder;

struct LongTextCase {
    const char* name;
    std::function<QPlainTextEdit*(TnewEventForm&)> memo;
    QString pasted;
    QString kept;
};

void PrintTo(const LongTextCase& c, std::ostream* os) { *os << c.name; }

class EventDialogTexts : public ::testing::TestWithParam<LongTextCase> {};

// Each line of these texts is a line of the event file, a marshal one line whole: a pasted text
// keeps no control but its line breaks and is held to what the file reads back whole, and the
// dialog takes it.
TEST_P(EventDialogTexts, PastedAreHeldToWhatTheFileReadsBackWhole)
{
    ScriptedResponder responder;
    TnewEventForm form;
    form.show();
    testsupport::ShownWindow::Settle();
    QPlainTextEdit* memo = GetParam().memo(form);
    gui::SetClipboardText(GetParam().pasted);
    memo->paste();
    EXPECT_EQ(memo->toPlainText(), GetParam().kept);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_TRUE(responder.Asked().empty());
    EXPECT_EQ(form.result(), gui::mrOk);
    EXPECT_FALSE(form.isVisible());
}

const QString kLine(1000, QLatin1Char('x'));

INSTANTIATE_TEST_SUITE_P(
    Cases, EventDialogTexts,
    ::testing::Values(
        LongTextCase{"NameLinesOfTheLongestLength", [](TnewEventForm& f) { return f.eEventName; }, kLine + "\n" + kLine,
                     kLine + "\n" + kLine},
        LongTextCase{"NameLineTooLong", [](TnewEventForm& f) { return f.eEventName; }, "A\n" + kLine + "y", "A\n" + kLine},
        LongTextCase{"ChiefLineTooLong", [](TnewEventForm& f) { return f.eRaceChief; }, kLine + "y", kLine},
        LongTextCase{"ControlsAreBlanks", [](TnewEventForm& f) { return f.eOrganizators; },
                     QStringLiteral("Клуб\tСтарт\u0001\r\nГород"), QStringLiteral("Клуб Старт \nГород")},
        LongTextCase{"MarshalOfTheLongestLength", [](TnewEventForm& f) { return f.eRaceMarshall2; },
                     kLine.left(500) + "\n" + kLine.left(499), kLine.left(500) + "\n" + kLine.left(499)},
        LongTextCase{"MarshalIsOneLineWhole", [](TnewEventForm& f) { return f.eRaceMarshall2; },
                     kLine.left(500) + "\n" + kLine.left(500), kLine.left(500) + "\n" + kLine.left(499)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EventDialog, PlaceIsLimitedToALineOfTheFile)
{
    TnewEventForm form;
    form.eEventPlace->setText(QString(1500, QLatin1Char('p')));
    EXPECT_EQ(form.eEventPlace->text().size(), 1000);
}

} // namespace
