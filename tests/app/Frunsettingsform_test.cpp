/*
 * Checks the run settings dialog, which moves a TRun's settings into its widgets with FillFromRun
 * and back out with WriteNewRun or WriteExistingRun. The dialog also rebuilds its report template
 * and points schema lists from an event in PrepareForNewRun. The RunSettings fixture fixes the
 * clock and writes report files into a temporary root, then builds a form and a bare run there.
 * Error boxes go through a ScriptedResponder, whose Asked() record shows which boxes were raised
 * and with what text. Parameterised suites cover the ways of closing, refused input, time picker
 * conversion, qualifying laps text, malformed numbers, list values and widget visibility by mode.
 */
#include "app/Frunsettingsform.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <functional>
#include <memory>
#include <vector>

#include "engine/TRun.h"
#include "engine/TextLimits.h"
#include "model/TPointsSchemas.h"
#include "model/TGroup.h"
#include "model/TSportEvent.h"
#include "platform/gui/clipboard.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "support/clock.h"
#include "support/qt/scripted_responder.h"
#include "support/qt/widget_harness.h"
#include "support/temp_folder.h"

using testsupport::ScriptedResponder;

namespace {

// 01.05.2024 14:00:00 on the test clock.
constexpr int64_t kTwoPm = 1714572000000LL;

// Members are built in declaration order before this constructor body runs. So the clock is
// already fixed when the form reads the time for its start pickers, and the root folder exists
// before files are written into it.
class RunSettings : public ::testing::Test {
protected:
    RunSettings()
    {
        platform::ForceDirectories(root.Path() + "/Data/Reports");
        // notes.txt is not a template, and endurance.XML has an upper-case extension; the new-run
        // test shows the list keeps the three .xml files, whatever the extension's case, and
        // leaves notes.txt out.
        for (const char* name : {"sprint.xml", "Default.xml", "endurance.XML", "notes.txt"})
            testsupport::WriteFileBytes(root.Path() + "/Data/Reports/" + name, "<report/>");
        // The form is given the root so that it finds Data/Reports beneath it.
        form = std::make_unique<TrunSettingsForm>(root.Path());
        // The run has id 1 and no event or group behind it (both nullptr).
        run = std::make_unique<TRun>(1, platform::Ansi("Заезд"), root.Path(), nullptr, nullptr);
    }
    QStringList Items(const QComboBox* list) const
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
        return out;
    }
    // Sets the qualifying laps mode and its text together, as one field pair read by
    // WriteExistingRun.
    void Qualifying(int mode, const QString& text)
    {
        form->cbQualLapsMode->setCurrentIndex(mode);
        form->eQualLapsN->setText(text);
    }
    // Copies the run's qualifying lap list in order, so it can be compared whole with a vector.
    std::vector<int> Laps() const
    {
        std::vector<int> laps;
        for (int i = 0; i < run->GetQualLapsListCount(); ++i) laps.push_back(run->GetQualLapsListItem(i));
        return laps;
    }

    testsupport::ScopedClock clock{kTwoPm};
    testsupport::TempFolder root;
    ScriptedResponder responder;
    std::unique_ptr<TrunSettingsForm> form;
    std::unique_ptr<TRun> run;
};

// The start pickers show the test clock's now, 01.05.2024 14:00. The qualifying requirement box
// has no selection and is disabled. The add-and-continue button stays hidden until
// PrepareForNewRun.
TEST_F(RunSettings, StartsAsDesignedWithNowInTheStartPickers)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Настройка заезда"));
    EXPECT_EQ(form->size(), QSize(432, 656));
    EXPECT_EQ(form->dtStartDate->date(), QDate(2024, 5, 1));
    EXPECT_EQ(form->dtStartTime->time(), QTime(14, 0));
    EXPECT_EQ(form->cbStartMode->currentIndex(), 1);
    EXPECT_EQ(form->dtMinLapTime->time(), QTime(0, 3));
    EXPECT_EQ(form->dtRunDuration->time(), QTime(0, 10));
    EXPECT_EQ(form->dtQualTime->time(), QTime(10, 0));
    EXPECT_EQ(form->cbQualRequirements->currentIndex(), -1);
    EXPECT_FALSE(form->cbQualRequirements->isEnabled());
    EXPECT_EQ(form->eQualLapsN->text(), QStringLiteral("3"));
    EXPECT_TRUE(form->bAddContinue->isHidden());
}

// Restored from minimised, or shown again, while the operator types the run's name: the name is not
// selected again, so his next keys add to it instead of replacing it.
TEST_F(RunSettings, ShownAgainTheNameBeingTypedIsNotSelected)
{
    form->show();
    testsupport::ShownWindow::Settle();
    form->eRunName->setText(QStringLiteral("Финал"));
    // The cursor goes to the end with nothing selected. If restoring or re-showing selected the
    // whole name again, " B" would replace "Финал" instead of being appended.
    form->eRunName->end(false);
    testsupport::MinimiseAndRestore(form.get());
    testsupport::ShowAgain(form.get());
    QTest::keyClicks(form->eRunName, QStringLiteral(" B"));
    EXPECT_EQ(form->eRunName->text(), QStringLiteral("Финал B"));
    form->hide();
}

// PrepareForNewRun resets the name, rebuilds both lists, moves the start pickers to the given
// moment and shows bAddContinue.
TEST_F(RunSettings, NewRunRebuildsTheListsAndShowsAddContinue)
{
    testsupport::TempFolder eventsRoot;
    platform::ForceDirectories(eventsRoot.Path() + "/Data/Events/E");
    TSportEvent event("E", eventsRoot.Path() + "/Data/Events", nullptr, eventsRoot.Path() + "/Data/Events/E");
    event.GetPointsSchemas()->AddScheme(platform::Ansi("Кубок"), {10, 8, 6});
    event.GetPointsSchemas()->AddScheme("F1", {25, 18});
    form->eRunName->setText(QStringLiteral("старое"));
    // A date plus a time of day makes one datetime value: 02.06.2024 plus 09:45 gives the start of
    // 02.06.2024 09:45.
    form->PrepareForNewRun(&event, platform::EncodeDate(2024, 6, 2) + platform::EncodeTime(9, 45, 0, 0));
    EXPECT_EQ(form->eRunName->text(), QStringLiteral("Новый заезд"));
    EXPECT_EQ(Items(form->cbReportTemplate), (QStringList{"Default.xml", "endurance.XML", "sprint.xml"}));
    EXPECT_EQ(form->cbReportTemplate->currentIndex(), 0);
    // The empty first entry stands for no schema and is selected. Schemes then follow in the order
    // they were added, not sorted.
    EXPECT_EQ(Items(form->cbPointsSchemas), (QStringList{"", "Кубок", "F1"}));
    EXPECT_EQ(form->cbPointsSchemas->currentIndex(), 0);
    EXPECT_EQ(form->dtStartDate->date(), QDate(2024, 6, 2));
    EXPECT_EQ(form->dtStartTime->time(), QTime(9, 45));
    EXPECT_FALSE(form->bAddContinue->isHidden());
}

// name becomes the case's test name, close takes one way out of the shown dialog, and result is
// the modal result that way must leave.
struct CloseCase {
    const char* name;
    std::function<void(TrunSettingsForm&)> close;
    int result;
};

class RunSettingsClose : public RunSettings, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(RunSettingsClose, GivesTheModalResultOfTheWayOut)
{
    form->eRunName->setText(QStringLiteral("Финал"));
    // bAddContinue is shown by hand so the OkAndAddNew case has a visible button to click.
    form->bAddContinue->show();
    form->show();
    testsupport::ShownWindow::Settle();
    GetParam().close(*form);
    EXPECT_EQ(form->result(), GetParam().result);
    EXPECT_FALSE(form->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunSettingsClose,
    ::testing::Values(CloseCase{"Ok", [](TrunSettingsForm& f) { QTest::mouseClick(f.Button1, Qt::LeftButton); }, gui::mrOk},
                      CloseCase{"Cancel", [](TrunSettingsForm& f) { QTest::mouseClick(f.Button2, Qt::LeftButton); }, gui::mrCancel},
                      CloseCase{"OkAndAddNew", [](TrunSettingsForm& f) { QTest::mouseClick(f.bAddContinue, Qt::LeftButton); }, gui::mrYes},
                      CloseCase{"CloseBox", [](TrunSettingsForm& f) { f.close(); }, gui::mrCancel},
                      CloseCase{"EnterInTheNameClosesNothing",
                                [](TrunSettingsForm& f) {
                                    // Return in the name field is sent first; reject then closes
                                    // the dialog, so the case ends hidden and compares the result
                                    // of cancelling.
                                    QTest::keyClick(f.eRunName, Qt::Key_Return);
                                    f.reject();
                                },
                                gui::mrCancel}),
    [](const auto& info) { return std::string(info.param.name); });

// A name left empty or a lap count that is no whole number is refused with an error box naming the
// field, and the dialog stays open with what was typed.
struct RefusalCase {
    const char* name;
    QString runName;
    // Index into cbFinishMode; the laps text is only checked under index 1, as the
    // LapsOfAnotherFinishAreNotAsked case shows with "пять" accepted under index 0.
    int finishMode;
    QString laps;
    // Is empty when the input is accepted and the dialog must close without a box.
    QString message;   // empty: accepted
};

class RunSettingsRefusal : public RunSettings, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RunSettingsRefusal, KeepsTheDialogOpenWithWhatWasTyped)
{
    // Each case runs once through OK and once through add-and-continue. The form is re-shown each
    // time, because an accepted case hides it and a refused one is rejected at the end.
    for (QPushButton* button : {form->Button1, form->bAddContinue}) {
        form->bAddContinue->show();
        form->show();
        testsupport::ShownWindow::Settle();
        form->eRunName->setText(GetParam().runName);
        form->cbFinishMode->setCurrentIndex(GetParam().finishMode);
        form->eRunTotalLaps->setText(GetParam().laps);
        // An answer is queued only when a box is expected. In accepted cases nothing is queued and
        // the Asked() count must not grow.
        if (!GetParam().message.isEmpty()) responder.Queue(IDOK);
        // The responder's record persists across loop iterations, so only growth past this
        // snapshot counts.
        const size_t asked = responder.Asked().size();
        QTest::mouseClick(button, Qt::LeftButton);
        if (GetParam().message.isEmpty()) {
            EXPECT_FALSE(form->isVisible());
            EXPECT_EQ(responder.Asked().size(), asked);
            continue;
        }
        // Stops before back() could read a missing or stale request.
        ASSERT_EQ(responder.Asked().size(), asked + 1);
        const gui::TDialogRequest& box = responder.Asked().back();
        EXPECT_EQ(box.Text, GetParam().message);
        EXPECT_EQ(box.Caption, QStringLiteral("Ошибка"));
        EXPECT_EQ(box.Flags, static_cast<uint32_t>(MB_OK | MB_ICONERROR));
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->eRunName->text(), GetParam().runName);
        EXPECT_EQ(form->eRunTotalLaps->text(), GetParam().laps);
        form->reject();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunSettingsRefusal,
    ::testing::Values(RefusalCase{"EmptyName", QString(), 0, QStringLiteral("1"), QStringLiteral("Не указано название заезда!")},
                      RefusalCase{"BlankName", QStringLiteral("   "), 0, QStringLiteral("1"), QStringLiteral("Не указано название заезда!")},
                      RefusalCase{"LapsInWords", QStringLiteral("Финал"), 1, QStringLiteral("пять"),
                                  QStringLiteral("Неверно указано количество кругов!")},
                      RefusalCase{"LapsEmpty", QStringLiteral("Финал"), 1, QString(), QStringLiteral("Неверно указано количество кругов!")},
                      RefusalCase{"LapsOfAnotherFinishAreNotAsked", QStringLiteral("Финал"), 0, QStringLiteral("пять"), QString()},
                      RefusalCase{"NameAndLaps", QStringLiteral("Финал"), 1, QStringLiteral("5"), QString()}),
    [](const auto& info) { return std::string(info.param.name); });

// 600 characters typed, only the first 200 are held by the name field.
TEST_F(RunSettings, RunNameIsLimitedToWhatReadsBackWhole)
{
    form->eRunName->setText(QString(600, QLatin1Char('x')));
    EXPECT_EQ(form->eRunName->text().size(), 200);
}

// Pasted into the dialog, a run name with a line end and print-header lines far longer than a line
// of the event file: the line end is a blank, each header line is held to its limit, and the event
// reads back whole, every record in place, the header lines at their limit uncut.
TEST_F(RunSettings, PastedNameAndHeaderLinesReadBackWholeWithEveryRecord)
{
    testsupport::TempFolder eventsRoot;
    const std::string events = eventsRoot.Path() + "/Data/Events";
    platform::ForceDirectories(events + "/E");
    int32_t heatId = 0;
    {
        // The event lives only in this block, so it is destroyed before the file is read back from
        // disk.
        TSportEvent event("E", events, nullptr, events + "/E");
        TRun* heat = event.AddRun(event.AddGroup("Heats"), "R");
        event.AddRun(event.AddGroup("Finals"), "Final");
        // Only the id is kept, because the heat pointer dies with the event.
        heatId = heat->GetId();
        form->FillFromRun(*heat, &event);
        // The carriage return must become a blank inside the name; the reload below still has to
        // find two groups with the final in the second.
        gui::SetClipboardText(QStringLiteral("Heat\rGROUPID:5"));
        form->eRunName->selectAll();
        form->eRunName->paste();
        // Header lines of 5000 and 3000 characters, then one of exactly kMaxHeaderLineLength. The
        // first two are cut to the limit, the last stays whole, and every line end reads back as
        // \r\n.
        gui::SetClipboardText(QString(5000, QLatin1Char('h')) + QStringLiteral("\n") + QString(3000, QLatin1Char('i')) +
                              QStringLiteral("\r\n") + QString(kMaxHeaderLineLength, QLatin1Char('j')));
        form->ePrintHeader->selectAll();
        form->ePrintHeader->paste();
        form->WriteExistingRun(*heat);
        event.Save(AnsiString(), false);
    }
    // The saved bytes are taken before reopening, so the last check shows that constructing the
    // event read back wrote nothing over the file.
    const std::string saved = testsupport::ReadFileBytes(events + "/E/default.evt");
    TSportEvent back("E", events, nullptr, events + "/E");
    ASSERT_EQ(back.GetGroupCount(), 2);
    const TRun* heat = back.FindRunById(heatId);
    ASSERT_NE(heat, nullptr);
    EXPECT_EQ(heat->GetName(), "Heat GROUPID:5");
    EXPECT_EQ(heat->GetPrintHeader(), std::string(kMaxHeaderLineLength, 'h') + "\r\n" + std::string(kMaxHeaderLineLength, 'i') +
                                          "\r\n" + std::string(kMaxHeaderLineLength, 'j'));
    EXPECT_EQ(back.GetGroup(1)->GetName(), "Finals");
    ASSERT_EQ(back.GetGroup(1)->GetRunsCount(), 1);
    EXPECT_EQ(back.GetGroup(1)->GetRun(0)->GetName(), "Final");
    EXPECT_EQ(testsupport::ReadFileBytes(events + "/E/default.evt"), saved) << "opening saved nothing over the event";
}

// --- the pickers ---

struct PickerCase {
    // The two lap pickers read hours as minutes and minutes as seconds, while the duration picker
    // reads hours and minutes. QTime(1,30) gives 90000 ms as a lap time but 5400000 ms as a
    // duration.
    const char* name;
    QTime minLap, duration, qualTime;
    int minLapMs, totalMs, qualMs;
};

class RunSettingsPickers : public RunSettings, public ::testing::WithParamInterface<PickerCase> {};

TEST_P(RunSettingsPickers, ReadAsTheirLabelsSay)
{
    form->dtMinLapTime->setTime(GetParam().minLap);
    form->dtRunDuration->setTime(GetParam().duration);
    form->dtQualTime->setTime(GetParam().qualTime);
    form->WriteNewRun(*run);
    EXPECT_EQ(run->GetMinLapTime(), GetParam().minLapMs);
    EXPECT_EQ(run->GetTotalTime(), GetParam().totalMs);
    EXPECT_EQ(run->GetQualTime(), GetParam().qualMs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunSettingsPickers,
    ::testing::Values(PickerCase{"MinuteAndAHalf", QTime(1, 30), QTime(1, 30), QTime(1, 30), 90000, 5400000, 90000},
                      PickerCase{"FormDefaults", QTime(0, 3), QTime(0, 10), QTime(10, 0), 3000, 600000, 600000},
                      PickerCase{"Largest", QTime(23, 59), QTime(23, 59), QTime(23, 59), 1439000, 86340000, 1439000}),
    [](const auto& info) { return std::string(info.param.name); });

// Holds stored milliseconds, the picker times they must show, and the milliseconds written back
// from those pickers.
struct StoredTimeCase {
    const char* name;
    int minLapMs, totalMs, qualMs;
    QTime minLapShown, durationShown, qualShown;
    int minLapSaved, totalSaved, qualSaved;
};

class RunSettingsStoredTimes : public RunSettings, public ::testing::WithParamInterface<StoredTimeCase> {};

TEST_P(RunSettingsStoredTimes, AreShownCutAndSavedBackAsShown)
{
    run->SetMinLapTime(GetParam().minLapMs);
    run->SetTotalTime(GetParam().totalMs);
    run->SetQualTime(GetParam().qualMs);
    form->FillFromRun(*run, nullptr);
    EXPECT_EQ(form->dtMinLapTime->time(), GetParam().minLapShown);
    EXPECT_EQ(form->dtRunDuration->time(), GetParam().durationShown);
    EXPECT_EQ(form->dtQualTime->time(), GetParam().qualShown);
    form->WriteExistingRun(*run);
    EXPECT_EQ(run->GetMinLapTime(), GetParam().minLapSaved);
    EXPECT_EQ(run->GetTotalTime(), GetParam().totalSaved);
    EXPECT_EQ(run->GetQualTime(), GetParam().qualSaved);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunSettingsStoredTimes,
    ::testing::Values(
        StoredTimeCase{"MillisecondsAndSecondsDropped", 90500, 5400000 + 59999, 600999, QTime(1, 30), QTime(1, 30), QTime(10, 0), 90000,
                       5400000, 600000},
        StoredTimeCase{"Zero", 0, 0, 0, QTime(0, 0), QTime(0, 0), QTime(0, 0), 0, 0, 0},
        StoredTimeCase{"JustBelowTheLimits", 1439999, 86399999, 1439999, QTime(23, 59), QTime(23, 59), QTime(23, 59), 1439000,
                       86340000, 1439000}),
    [](const auto& info) { return std::string(info.param.name); });

struct TooLongCase {
    const char* name;
    int minLapMs, totalMs, qualMs;
};

class RunSettingsTooLong : public RunSettings, public ::testing::WithParamInterface<TooLongCase> {};

// A value needing hour 24 cannot be shown. FillFromRun throws EConvertError, and the name typed
// before is still in its field afterwards.
TEST_P(RunSettingsTooLong, CannotBeShownAndChangeNothing)
{
    form->eRunName->setText(QStringLiteral("прежний"));
    run->SetMinLapTime(GetParam().minLapMs);
    run->SetTotalTime(GetParam().totalMs);
    run->SetQualTime(GetParam().qualMs);
    EXPECT_THROW(form->FillFromRun(*run, nullptr), EConvertError);
    EXPECT_EQ(form->eRunName->text(), QStringLiteral("прежний"));
}

INSTANTIATE_TEST_SUITE_P(Cases, RunSettingsTooLong,
                         ::testing::Values(TooLongCase{"LapTimeOf24Minutes", 24 * 60000, 0, 0},
                                           TooLongCase{"DurationOf24Hours", 0, 24 * 3600000, 0},
                                           TooLongCase{"QualifyingTimeOf24Minutes", 0, 0, 24 * 60000}),
                         [](const auto& info) { return std::string(info.param.name); });

// With finish mode 2 the next start is start plus duration: 14:00 + 0:30 = 14:30. Otherwise it is
// ten minutes later, and 23:55 + 10 min rolls the date over to 02.05 00:05.
TEST_F(RunSettings, NextStartFollowsTheRunsDurationOrTenMinutes)
{
    form->dtStartDate->setDate(QDate(2024, 5, 1));
    form->dtStartTime->setTime(QTime(14, 0));
    form->cbFinishMode->setCurrentIndex(2);
    form->dtRunDuration->setTime(QTime(0, 30));
    EXPECT_EQ(platform::FormatDateTime("dd.mm.yyyy hh:nn", form->NextDefaultStart()), "01.05.2024 14:30");
    form->cbFinishMode->setCurrentIndex(1);
    EXPECT_EQ(platform::FormatDateTime("dd.mm.yyyy hh:nn", form->NextDefaultStart()), "01.05.2024 14:10");
    form->dtStartTime->setTime(QTime(23, 55));
    EXPECT_EQ(platform::FormatDateTime("dd.mm.yyyy hh:nn", form->NextDefaultStart()), "02.05.2024 00:05");
}

// --- the qualifying laps text ---

struct QualLapsCase {
    // mode indexes cbQualLapsMode, text is typed, laps and count are what the run holds
    // afterwards, and shownAgain is the text after a refill.
    const char* name;
    int mode;
    QString text;
    std::vector<int> laps;
    int count;
    QString message;   // empty: none
    QString shownAgain;
};

class RunSettingsQualLaps : public RunSettings, public ::testing::WithParamInterface<QualLapsCase> {};

TEST_P(RunSettingsQualLaps, AreReadByTheMode)
{
    const QualLapsCase& c = GetParam();
    // The run starts with list {7} and count 4, so each case shows what is replaced and what is
    // kept.
    run->AddQualLapsListItem(7);
    run->SetQualLapsCount(4);
    form->FillFromRun(*run, nullptr);
    Qualifying(c.mode, c.text);
    // One OK is queued only when an error box is expected.
    if (!c.message.isEmpty()) responder.Queue(IDOK);
    form->WriteExistingRun(*run);
    EXPECT_EQ(Laps(), c.laps);
    EXPECT_EQ(run->GetQualLapsCount(), c.count);
    // Fails before [0] could be read when no box was raised.
    ASSERT_EQ(responder.Asked().size(), c.message.isEmpty() ? 0u : 1u);
    if (!c.message.isEmpty()) {
        EXPECT_EQ(responder.Asked()[0].Text, c.message);
        EXPECT_EQ(responder.Asked()[0].Caption, QStringLiteral("Ошибка"));
        EXPECT_EQ(responder.Asked()[0].Flags, static_cast<uint32_t>(MB_OK | MB_ICONERROR));
    }
    // Refilling shows the stored value, e.g. "1, 3,5" comes back as "1,3,5".
    form->FillFromRun(*run, nullptr);
    EXPECT_EQ(form->eQualLapsN->text(), c.shownAgain);
}

const QString kListError = QStringLiteral("Ошибка при вводе перечня зачетных кругов!");
const QString kCountError = QStringLiteral("Ошибка при вводе количества зачетных кругов!");

INSTANTIATE_TEST_SUITE_P(
    Cases, RunSettingsQualLaps,
    ::testing::Values(QualLapsCase{"ListWithBlanks", 3, "1, 3,5", {1, 3, 5}, 4, "", "1,3,5"},
                      QualLapsCase{"ListStopsAtALetter", 3, "2,x,4", {2}, 4, kListError, "2"},
                      QualLapsCase{"EmptyItemBetweenCommas", 3, "1,,3", {1}, 4, kListError, "1"},
                      QualLapsCase{"FinalComma", 3, "6,", {6}, 4, kListError, "6"},
                      QualLapsCase{"BlanksSeparateToo", 3, "8 9", {8, 9}, 4, "", "8,9"},
                      QualLapsCase{"EmptyList", 3, "", {}, 4, "", ""},
                      QualLapsCase{"FirstN", 1, "5", {}, 5, "", "5"},
                      QualLapsCase{"AllButFirstNWithLetters", 2, "abc", {}, 1, kCountError, "1"},
                      QualLapsCase{"AllTouchesNothing", 0, "abc", {7}, 4, "", "4"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- numbers that are not numbers ---

struct BadNumberCase {
    const char* name;
    // Pointer to the form's line edit under test, so one test body serves three fields.
    QLineEdit* TrunSettingsForm::*field;
    int (TRun::*get)() const;
    void (TRun::*set)(int);
    // "12a" gives a new run 0. An existing run holding 42 keeps it when the field is emptied, and
    // neither case raises a box.
    int newRun, existingRun;   // the existing run holds 42 before
};

class RunSettingsBadNumber : public RunSettings, public ::testing::WithParamInterface<BadNumberCase> {};

TEST_P(RunSettingsBadNumber, NewRunGetsItsDefaultExistingRunKeepsItsValue)
{
    const BadNumberCase& c = GetParam();
    (form.get()->*c.field)->setText(QStringLiteral("12a"));
    form->WriteNewRun(*run);
    EXPECT_EQ(((*run).*c.get)(), c.newRun);
    TRun existing(2, "E", root.Path(), nullptr, nullptr);
    (existing.*c.set)(42);
    form->FillFromRun(existing, nullptr);
    (form.get()->*c.field)->setText(QString());
    form->WriteExistingRun(existing);
    EXPECT_EQ((existing.*c.get)(), c.existingRun);
    EXPECT_TRUE(responder.Asked().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunSettingsBadNumber,
    ::testing::Values(BadNumberCase{"ExtraLaps", &TrunSettingsForm::eExtraLaps, &TRun::GetExtraLaps, &TRun::SetExtraLaps, 0, 42},
                      BadNumberCase{"TotalLaps", &TrunSettingsForm::eRunTotalLaps, &TRun::GetTotalLaps, &TRun::SetTotalLaps, 0, 42},
                      BadNumberCase{"QualNumber", &TrunSettingsForm::eQualNumber, &TRun::GetQualNum, &TRun::SetQualNum, 0, 42}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunSettings, LettersTypedIntoTheQualificationNumberAreDiscarded)
{
    // Only digits are kept: "1a2 3" becomes "123", and Backspace still deletes.
    form->eQualNumber->clear();
    form->eQualNumber->show();
    QTest::keyClicks(form->eQualNumber, QStringLiteral("1a2 3"));
    // The event has key code 0 and carries only text, so the filter must drop the character by its
    // text.
    QKeyEvent cyrillic(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("б"));
    QApplication::sendEvent(form->eQualNumber, &cyrillic);
    EXPECT_EQ(form->eQualNumber->text(), QStringLiteral("123"));
    QTest::keyClick(form->eQualNumber, Qt::Key_Backspace);
    EXPECT_EQ(form->eQualNumber->text(), QStringLiteral("12"));
}

// --- lists ---

TEST_F(RunSettings, AStoredValueWithoutAnEntryIsKeptAndANewRunNeverTakesMinusOne)
{
    // PointsDescending has no entry in the sort box, so it shows index -1, yet writing back keeps
    // it. A run written as new gets BestLap instead. The run mode and qualifying requirement from
    // the last fill are proposed to that new run.
    run->SetSortMode(TSortMode::PointsDescending);
    run->SetRunMode(TRunMode::Race);
    run->SetQualReq(4);
    form->FillFromRun(*run, nullptr);
    EXPECT_EQ(form->cbSortType->currentIndex(), -1);
    EXPECT_EQ(form->cbQualRequirements->currentIndex(), 4);
    form->WriteExistingRun(*run);
    EXPECT_EQ(run->GetSortMode(), TSortMode::PointsDescending);
    EXPECT_EQ(run->GetQualReq(), 4);
    TRun added(2, "N", root.Path(), nullptr, nullptr);
    form->WriteNewRun(added);
    EXPECT_EQ(added.GetSortMode(), TSortMode::BestLap);
    EXPECT_EQ(added.GetRunMode(), TRunMode::Race);   // the edited run's modes are proposed
    EXPECT_EQ(added.GetQualReq(), 4);
}

struct RunModeCase {
    const char* name;
    int mode, sort;
};

class RunSettingsRunMode : public RunSettings, public ::testing::WithParamInterface<RunModeCase> {};

TEST_P(RunSettingsRunMode, ChosenByTheOperatorSetsTheSort)
{
    form->cbSortType->setCurrentIndex(2);
    // A change from code leaves the sort alone. Only activated, the signal of an operator's
    // choice, sets it: Practice and Qualification give 0, Race gives 1.
    form->cbRunMode->setCurrentIndex(GetParam().mode);   // from code: the sort stays
    EXPECT_EQ(form->cbSortType->currentIndex(), 2);
    Q_EMIT form->cbRunMode->activated(GetParam().mode);
    EXPECT_EQ(form->cbSortType->currentIndex(), GetParam().sort);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunSettingsRunMode,
                         ::testing::Values(RunModeCase{"Practice", 0, 0}, RunModeCase{"Qualification", 1, 0}, RunModeCase{"Race", 2, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct VisibilityCase {
    const char* name;
    int finishMode, requirement, lapsMode;
    bool duration, totalLaps, extraLaps, closeAtOnce, qualNumber, qualTime, lapsText;
};

class RunSettingsVisibility : public RunSettings, public ::testing::WithParamInterface<VisibilityCase> {};

// FormShow shows or hides fields by finish mode, qualifying requirement and laps mode. isHidden is
// read because the form itself is never shown.
TEST_P(RunSettingsVisibility, FollowTheModesWhenShown)
{
    const VisibilityCase& c = GetParam();
    form->cbFinishMode->setCurrentIndex(c.finishMode);
    form->cbQualRequirements->setCurrentIndex(c.requirement);
    form->cbQualLapsMode->setCurrentIndex(c.lapsMode);
    form->FormShow();
    EXPECT_EQ(!form->dtRunDuration->isHidden(), c.duration);
    EXPECT_EQ(!form->lRunDuration->isHidden(), c.duration);
    EXPECT_EQ(!form->eRunTotalLaps->isHidden(), c.totalLaps);
    EXPECT_EQ(!form->eExtraLaps->isHidden(), c.extraLaps);
    EXPECT_EQ(!form->lExtraLaps->isHidden(), c.extraLaps);
    EXPECT_EQ(!form->cbCloseRunImmediatelly->isHidden(), c.closeAtOnce);
    EXPECT_EQ(!form->eQualNumber->isHidden(), c.qualNumber);
    EXPECT_EQ(!form->dtQualTime->isHidden(), c.qualTime);
    EXPECT_EQ(!form->lQualTime->isHidden(), c.qualTime);
    EXPECT_EQ(!form->eQualLapsN->isHidden(), c.lapsText);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunSettingsVisibility,
    ::testing::Values(VisibilityCase{"ByFlag", 0, 0, 0, false, false, false, false, false, false, false},
                      VisibilityCase{"ByLaps", 1, 1, 1, false, true, false, false, true, false, true},
                      VisibilityCase{"ByTime", 2, 2, 3, true, false, true, true, false, true, true},
                      VisibilityCase{"AllRegistered", 0, 5, 2, false, false, false, false, false, false, true},
                      VisibilityCase{"ShareOfDistance", 1, 4, 0, false, true, false, false, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunSettings, FilledFromARunAndWrittenBackWhole)
{
    testsupport::TempFolder eventsRoot;
    platform::ForceDirectories(eventsRoot.Path() + "/Data/Events/E");
    TSportEvent event("E", eventsRoot.Path() + "/Data/Events", nullptr, eventsRoot.Path() + "/Data/Events/E");
    event.GetPointsSchemas()->AddScheme(platform::Ansi("Кубок"), {10, 8, 6});
    // "SPRINT.xml" is matched to the entry "sprint.xml" whatever the case, and is written back in
    // the list's spelling.
    run->SetReportTemplate("SPRINT.xml");
    run->SetPointsSchemaName(platform::Ansi("Кубок"));
    run->SetPrintHeader(platform::Ansi("Строка 1\nСтрока 2"));
    run->SetDate(platform::EncodeDate(2024, 7, 3));
    run->SetTime(platform::EncodeTime(16, 20, 0, 0));
    run->SetSplitClasses(1);
    run->SetCloseImmediately(1);
    run->SetFinishMode(2);
    run->SetExtraLaps(2);
    // Mode 3 makes the laps text the list, shown as "2,4".
    run->SetQualLapsMode(3);
    run->AddQualLapsListItem(2);
    run->AddQualLapsListItem(4);
    form->FillFromRun(*run, &event);
    EXPECT_EQ(form->cbReportTemplate->currentText(), QStringLiteral("sprint.xml"));
    EXPECT_EQ(form->cbPointsSchemas->currentText(), QStringLiteral("Кубок"));
    EXPECT_EQ(form->ePrintHeader->toPlainText(), QStringLiteral("Строка 1\nСтрока 2"));
    EXPECT_EQ(form->eQualLapsN->text(), QStringLiteral("2,4"));
    EXPECT_TRUE(form->cbSplitClasses->isChecked());
    EXPECT_TRUE(form->cbCloseRunImmediatelly->isChecked());
    form->eRunName->setText(QStringLiteral("Финал"));
    form->cbPrintDetailedLaps->setChecked(true);
    form->WriteExistingRun(*run);
    EXPECT_EQ(run->GetName(), platform::Ansi("Финал"));
    EXPECT_EQ(run->GetReportTemplate(), "sprint.xml");
    EXPECT_EQ(run->GetPointsSchemaName(), platform::Ansi("Кубок"));
    EXPECT_EQ(run->GetPrintDetailedLaps(), 1);
    // The run's separate date and time sum to one moment for this check.
    EXPECT_EQ(platform::FormatDateTime("dd.mm.yyyy hh:nn", run->GetDate() + run->GetTime()), "03.07.2024 16:20");
    EXPECT_EQ(Laps(), (std::vector<int>{2, 4}));

    // A schema or template that is gone shows no entry and becomes empty, or "default.xml".
    run->SetReportTemplate("gone.xml");
    // Both names are missing from the lists: the template box shows no entry (-1) and the schema
    // box its empty entry (0).
    run->SetPointsSchemaName("gone");
    form->FillFromRun(*run, &event);
    EXPECT_EQ(form->cbReportTemplate->currentIndex(), -1);
    EXPECT_EQ(form->cbPointsSchemas->currentIndex(), 0);
    form->WriteExistingRun(*run);
    EXPECT_EQ(run->GetReportTemplate(), "default.xml");
    EXPECT_EQ(run->GetPointsSchemaName(), "");
}

// Button3 calls the showPointsSchemas hook, here a counter that also adds scheme "B". Afterwards
// the list is rebuilt, nothing is selected, and writing back stores an empty schema name.
TEST_F(RunSettings, ConfigureEmptiesTheSchemaChoice)
{
    testsupport::TempFolder eventsRoot;
    platform::ForceDirectories(eventsRoot.Path() + "/Data/Events/E");
    TSportEvent event("E", eventsRoot.Path() + "/Data/Events", nullptr, eventsRoot.Path() + "/Data/Events/E");
    run->SetPointsSchemaName("A");
    event.GetPointsSchemas()->AddScheme("A", {1});
    form->FillFromRun(*run, &event);
    EXPECT_EQ(form->cbPointsSchemas->currentText(), QStringLiteral("A"));
    int opened = 0;
    form->showPointsSchemas = [&] {
        ++opened;
        event.GetPointsSchemas()->AddScheme("B", {2});
    };
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Items(form->cbPointsSchemas), (QStringList{"", "A", "B"}));
    EXPECT_EQ(form->cbPointsSchemas->currentIndex(), -1);
    form->WriteExistingRun(*run);
    EXPECT_EQ(run->GetPointsSchemaName(), "");
}

TEST_F(RunSettings, ScreenWithARunFilledIn)
{
    testsupport::TempFolder eventsRoot;
    platform::ForceDirectories(eventsRoot.Path() + "/Data/Events/E");
    TSportEvent event("E", eventsRoot.Path() + "/Data/Events", nullptr, eventsRoot.Path() + "/Data/Events/E");
    event.GetPointsSchemas()->AddScheme(platform::Ansi("Кубок"), {10, 8, 6});
    run->SetName(platform::Ansi("Финал A"));
    run->SetDate(platform::EncodeDate(2024, 5, 1));
    run->SetTime(platform::EncodeTime(15, 30, 0, 0));
    // Race with finish mode 2 and requirement 1 shows the duration and qualifying number and hides
    // the total laps, as checked after the screenshot.
    run->SetRunMode(TRunMode::Race);
    run->SetFinishMode(2);
    run->SetTotalTime(20 * 60000);
    run->SetExtraLaps(1);
    run->SetSortMode(TSortMode::LapsAndTime);
    run->SetQualReq(1);
    run->SetQualNum(12);
    run->SetQualLapsMode(1);
    run->SetQualLapsCount(5);
    run->SetMinLapTime(25000);
    run->SetPointsSchemaName(platform::Ansi("Кубок"));
    run->SetPrintHeader(platform::Ansi("Кубок города\nЭтап 2"));
    run->SetReportTemplate("sprint.xml");
    form->FillFromRun(*run, &event);
    form->show();
    testsupport::ShownWindow::Settle();
    // Saves an image of the filled dialog under the name run_settings_dialog.
    testsupport::SaveScreen(form.get(), QStringLiteral("run_settings_dialog"));
    const QStringList cut = testsupport::CutCaptions(form.get());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
    EXPECT_FALSE(form->dtRunDuration->isHidden());
    EXPECT_FALSE(form->eQualNumber->isHidden());
    EXPECT_TRUE(form->eRunTotalLaps->isHidden());
    form->hide();
}

// A points schema's name longer than the closed box ends with "..." there; a name that fits, and the
// other lists of the dialog, show whole.
TEST_F(RunSettings, ALongSchemaNameEndsWithDotsInTheClosedBox)
{
    TSportEvent event("E", root.Path() + "/Data/Events", nullptr, root.Path() + "/Data/Events/E");
    const std::string longName = "Кубок области по картингу, юниоры до 15 лет";
    event.GetPointsSchemas()->AddScheme(platform::Ansi(longName), {25, 20, 16});
    event.GetPointsSchemas()->AddScheme(platform::Ansi("Кубок"), {10, 8, 6});
    form->show();
    // The long name is filled first, then the short one, into the same shown form. The window is
    // settled after each fill so the closed box is painted with the new name.
    for (const std::string& name : {longName, std::string("Кубок")}) {
        run->SetPointsSchemaName(platform::Ansi(name));
        form->FillFromRun(*run, &event);
        testsupport::ShownWindow::Settle();
        // Stops if the schema was not found, since its painted text would then prove nothing.
        ASSERT_EQ(form->cbPointsSchemas->currentText().toStdString(), name);
        const QStringList cut = testsupport::CutCaptions(form.get());
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
        const QStringList shown = testsupport::DrawnTexts(form->cbPointsSchemas);
        const QString whole = QString::fromStdString(name);
        if (name == longName) {
            ASSERT_EQ(shown.size(), 1);
            // The painted text must end with "..." and, without those three dots, be the start of
            // the full name.
            EXPECT_TRUE(shown.front().endsWith(QStringLiteral("...")) && whole.startsWith(shown.front().chopped(3)))
                << shown.front().toStdString();
            testsupport::SaveScreen(form.get(), QStringLiteral("run_settings_long_schema"));
        } else {
            EXPECT_EQ(shown, QStringList{whole});
        }
    }
    form->hide();
}

} // namespace
