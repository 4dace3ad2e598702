// A run as the whole program stores it: closed with its points in the event file, and read back as it
// was saved through every way an event is opened (a restart, "Загрузить гонку", a race archive taken
// out and brought in again).
#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/EventFolders.h"
#include "app/ProgramWindows.h"
#include "app/RunFormDock.h"
#include "app/TmainForm.h"
#include "app/TselectRaceForm.h"
#include "controls/TEditableListView.h"
#include "engine/TRun.h"
#include "model/TClassInfo.h"
#include "model/TCompetitorInfo.h"
#include "model/TGroup.h"
#include "model/TPointsSchemas.h"
#include "model/TSportEvent.h"
#include "platform/cformat.h"
#include "platform/gui/TPrinters.h"
#include "platform/gui/dialogs.h"
#include "platform/strings.h"
#include "quiet_run_form_dock.h"
#include "support/clock.h"
#include "support/qt/scripted_responder.h"
#include "support/qt/widget_harness.h"
#include "support/temp_folder.h"
#include "support/timing_event.h"
#include "timing/Frunform.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::ShownWindow;

constexpr int kF4 = 115, kF5 = 116, kF8 = 119, kF9 = 120;

// Four registered competitors; a qualification and a practice.
testsupport::TimingEventSetup FourCompetitors()
{
    testsupport::TimingEventSetup setup;
    setup.folderName = "{STORED}";
    setup.runNames = {"Квалификация", "Тренировка"};
    setup.competitors = {{7, "Иванов Иван", 4711}, {12, "Петров Петр", 4712}, {21, "Сидоров Сидор", 4713}, {33, "Козлов Олег", 4714}};
    return setup;
}

class ProgramRunStorage : public testing::Test {
protected:
    ~ProgramRunStorage() override { Stop(); }

    // The program's own windows, joined as the program joins them; the configuration opens the event.
    void Start()
    {
        windows = std::make_unique<app::TProgramWindows>(data.Root(), printers, QuietRunFormDock(noLibraries.Path()));
        windows->mainForm->show();
        ShownWindow::Settle();
    }
    void Stop() { windows.reset(); }
    TmainForm& Main() const { return *windows->mainForm; }
    TSportEvent* Event() const { return Main().CurrentEvent(); }
    TRun* Run(int row) const { return Event()->GetScheduleRun(row); }
    void ShowRow(int row)
    {
        Main().lvSchedule->SetItemIndex(row);
        Main().lvScheduleDblClick();
    }
    void Key(int key) { Main().actionExecute(key); }
    std::string EventFile() const { return ReadFileBytes(folder + "/default.evt"); }

    // Passings of every competitor, one round every 40 s from `from` ms on, the later competitors a
    // little slower each round.
    void Rounds(TRun* run, int64_t from, int rounds)
    {
        for (int round = 0; round < rounds; ++round)
            for (int i = 0; i < 4; ++i)
                run->AddHit(from + round * 40000 + i * 1500 + round * i * 300, 4711 + i, hfPassing, "", 1, 0, 0, 0);
    }
    // The shown run timed through the window: a warm-up with laps, a start, laps, the finish, the close.
    void TimeShownRun(TRun* run)
    {
        Key(kF4);
        Rounds(run, clock.clock.now_ms + 5000, 2);
        clock.clock.Advance(120000);
        Key(kF5);
        Rounds(run, clock.clock.now_ms + 20000, 3);
        clock.clock.Advance(200000);
        Key(kF8);
        clock.clock.Advance(6000);   // race events closer than 5 s are one event to the run
        Key(kF9);
    }

    // What the run section stores and what the hits give, of every run as the run window shows it.
    std::string Shown()
    {
        std::string out;
        for (int row = 0; row < Event()->GetScheduleCount(); ++row) {
            ShowRow(row);
            TRun* run = Run(row);
            out += run->GetName() + ":\n";
            for (int i = 0; i < run->GetCompetitorCount(); ++i) {
                const TRunCompetitor* c = run->GetCompetitor(i);
                out += platform::Format("  %d laps %d best %d penalties %d %d %d/%d %d points %.2f\n", c->GetRegistryId(),
                                        c->GetLaps(), c->GetBestLapTime(), c->GetLapsPenalty(), c->GetTimePenalty(),
                                        c->GetPositionPenalty(), c->GetPositionPenaltyTarget(), c->GetBestLapPenalty(),
                                        static_cast<double>(c->GetPoints()));
            }
            for (const TCommentItem& comment : run->Comments())
                out += platform::Format("  comment %u ", comment.key) + comment.text + "\n";
        }
        return out;
    }

    testsupport::ScopedClock clock;
    testsupport::TempDataRoot data;
    testsupport::TempFolder noLibraries;
    testsupport::TempFolder elsewhere;   // where archives are kept, off the data root
    testsupport::ScriptedResponder responder;
    TPrinters printers{std::vector<UnicodeString>{u"Printer"}};
    std::string folder = testsupport::MakeTimingEvent(data.Root(), FourCompetitors());
    std::unique_ptr<app::TProgramWindows> windows;
};

// The points a closed run gets from the schema it names are in the event file the close writes: a
// crash right after the close loses none of them.
TEST_F(ProgramRunStorage, AClosedRunsSchemaPointsAreInTheEventFileItsCloseWrites)
{
    testsupport::WriteConfigOpening(data.Root(), folder);
    Start();
    Event()->GetPointsSchemas()->AddScheme(platform::Ansi("Кубок"), {25, 18, 15, 12});
    Run(0)->SetPointsSchemaName(platform::Ansi("Кубок"));
    ShowRow(0);
    TimeShownRun(Run(0));
    ASSERT_EQ(Main().Session().ActiveRun(), nullptr) << "closed";

    TSportEvent onDisk(AnsiString(), data.Root() + "/Data/Events", nullptr, folder);
    const TRun* closed = onDisk.GetGroup(0)->GetRun(0);
    ASSERT_EQ(closed->GetCompetitorCount(), 4);
    std::vector<float> points;
    for (int i = 0; i < 4; ++i) points.push_back(closed->GetCompetitor(i)->GetPoints());
    EXPECT_EQ(points, (std::vector<float>{25, 18, 15, 12}));
}

// A qualification and a practice, both with a warm-up, penalties of every kind, class points and
// comments, come back through every way of opening the event as they were saved, and are saved again
// byte for byte.
TEST_F(ProgramRunStorage, ARunWithAWarmUpComesBackAsItWasSavedThroughEveryWayOfOpeningTheEvent)
{
    testsupport::WriteConfigOpening(data.Root(), folder);
    Start();
    TSportEvent* event = Event();
    TPointsSchemas* schemas = event->GetPointsSchemas();
    schemas->AddScheme(platform::Ansi("Класс"), {25, 18, 15, 12});
    const int32_t classId = event->AddClass(platform::Ansi("Карт"));
    event->FindClassById(classId)->SetPointsSchemeId(schemas->GetScheme(schemas->GetCount() - 1)->id);
    for (int i = 0; i < event->GetCompetitorCount(); ++i) event->GetCompetitor(i)->SetClassId(classId);

    TRun* qualification = Run(0);
    qualification->SetRunMode(TRunMode::Qualification);
    qualification->SetSortMode(TSortMode::BestLap);
    ShowRow(0);
    TimeShownRun(qualification);
    qualification->GetCompetitor(0)->SetTimePenalty(3000);
    qualification->GetCompetitor(1)->SetPositionPenalty(2);
    qualification->GetCompetitor(1)->SetPositionPenaltyTarget(1);
    qualification->GetCompetitor(3)->SetBestLapPenalty(700);
    qualification->CalculateResults();
    qualification->AssignClassPoints(classId);
    qualification->Comments().push_back({static_cast<uint32_t>(clock.clock.now_ms / 1000), platform::Ansi("№12: +2 места")});

    TRun* practice = Run(1);
    practice->SetRunMode(TRunMode::Practice);
    practice->SetSortMode(TSortMode::BestLap);
    ShowRow(1);
    TimeShownRun(practice);
    practice->GetCompetitor(0)->SetBestLapPenalty(2000);
    practice->CalculateResults();
    practice->AssignClassPoints(classId);
    practice->Comments().push_back({static_cast<uint32_t>(clock.clock.now_ms / 1000), platform::Ansi("Срезка")});
    event->Save(AnsiString(), false);

    const std::string saved = EventFile();
    const std::string shown = Shown();
    ASSERT_NE(shown.find(" 3000 "), std::string::npos) << shown;
    ASSERT_NE(shown.find(" 2/1 "), std::string::npos) << shown;
    ASSERT_NE(shown.find("points 25.00"), std::string::npos) << shown;
    const auto comesBackAsSaved = [&](const char* way) {
        SCOPED_TRACE(way);
        ASSERT_NE(Event(), nullptr);
        EXPECT_EQ(Event()->GetFolder(), folder);
        EXPECT_EQ(Shown(), shown);
        Event()->Save(AnsiString(), false);
        EXPECT_EQ(EventFile(), saved);
    };

    // The program started again: its configuration opens the event.
    Stop();
    Start();
    comesBackAsSaved("restart");

    // "Загрузить гонку", the event picked in the race picker.
    responder.Queue([&](const gui::TDialogRequest& request) {
        auto* picker = dynamic_cast<TselectRaceForm*>(request.Window);
        picker->FormShow();
        for (size_t i = 0; i < picker->races.size(); ++i)
            if (picker->races[i].folder == folder) picker->lvRacesList->SetItemIndex(static_cast<int>(i));
        return gui::TDialogAnswer{gui::mrOk, {}};
    });
    Main().mLoadEventClick();
    EXPECT_TRUE(responder.AllAnswered());
    comesBackAsSaved("Загрузить гонку");

    // Exported, and imported on a PC that does not have the event.
    responder.Queue(IDOK, QString::fromStdString(elsewhere.File("race")));
    Main().N2Click();
    testsupport::TimingEventSetup otherSetup;
    otherSetup.folderName = "{OTHER}";
    Main().OpenEvent(testsupport::MakeTimingEvent(data.Root(), otherSetup));
    app::DeleteTree(folder);
    responder.Queue(IDOK, QString::fromStdString(elsewhere.File("race.qr")));
    Main().N4Click();
    EXPECT_TRUE(responder.AllAnswered());
    comesBackAsSaved("race archive");
}

} // namespace
