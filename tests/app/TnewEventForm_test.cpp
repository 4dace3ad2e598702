// The event dialog: what it takes, and the texts it refuses.
#include "app/TnewEventForm.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "platform/gui/dialogs.h"
#include "support/qt/scripted_responder.h"
#include "support/qt/widget_harness.h"

namespace {

using testsupport::ScriptedResponder;

struct LongTextCase {
    const char* name;
    std::function<QPlainTextEdit*(TnewEventForm&)> memo;
    QString typed;
    QString message;   // empty: taken
};

void PrintTo(const LongTextCase& c, std::ostream* os) { *os << c.name; }

class EventDialogTexts : public ::testing::TestWithParam<LongTextCase> {};

// Each line of these texts is a line of the event file, a marshal one line whole: what is longer
// than the file reads back whole is refused with a message naming the field, and the dialog stays
// open with what was typed.
TEST_P(EventDialogTexts, LongerThanTheFileReadsBackAreRefused)
{
    ScriptedResponder responder;
    TnewEventForm form;
    form.show();
    testsupport::ShownWindow::Settle();
    QPlainTextEdit* memo = GetParam().memo(form);
    memo->setPlainText(GetParam().typed);
    if (!GetParam().message.isEmpty()) responder.Queue(IDOK);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    if (GetParam().message.isEmpty()) {
        EXPECT_TRUE(responder.Asked().empty());
        EXPECT_EQ(form.result(), gui::mrOk);
        EXPECT_FALSE(form.isVisible());
        return;
    }
    ASSERT_EQ(responder.Asked().size(), 1u);
    EXPECT_EQ(responder.Asked()[0].Text, GetParam().message);
    EXPECT_EQ(responder.Asked()[0].Caption, QStringLiteral("Ошибка"));
    EXPECT_EQ(responder.Asked()[0].Flags, static_cast<uint32_t>(MB_OK | MB_ICONERROR));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(memo->toPlainText(), GetParam().typed);
}

const QString kLine(1000, QLatin1Char('x'));

INSTANTIATE_TEST_SUITE_P(
    Cases, EventDialogTexts,
    ::testing::Values(
        LongTextCase{"NameLinesOfTheLongestLength", [](TnewEventForm& f) { return f.eEventName; }, kLine + "\n" + kLine, QString()},
        LongTextCase{"NameLineTooLong", [](TnewEventForm& f) { return f.eEventName; }, "A\n" + kLine + "y",
                     QStringLiteral("Строка поля «Название» длиннее 1000 символов")},
        LongTextCase{"ChiefLineTooLong", [](TnewEventForm& f) { return f.eRaceChief; }, kLine + "y",
                     QStringLiteral("Строка поля «Руководитель гонки» длиннее 1000 символов")},
        LongTextCase{"MarshalOfTheLongestLength", [](TnewEventForm& f) { return f.eRaceMarshall2; }, kLine.left(500) + "\n" + kLine.left(499),
                     QString()},
        LongTextCase{"MarshalIsOneLineWhole", [](TnewEventForm& f) { return f.eRaceMarshall2; }, kLine.left(500) + "\n" + kLine.left(500),
                     QStringLiteral("Поле «Спортивный комиссар» длиннее 1000 символов")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EventDialog, PlaceIsLimitedToALineOfTheFile)
{
    TnewEventForm form;
    form.eEventPlace->setText(QString(1500, QLatin1Char('p')));
    EXPECT_EQ(form.eEventPlace->text().size(), 1000);
}

} // namespace
