// The pilots table without widgets: the run columns of a rebuild, the cell texts, the clipboard texts.
#include "app/PilotsTable.h"

#include <gtest/gtest.h>

#include "engine/TRun.h"
#include "engine/TRunCompetitor.h"
#include "model/TGroup.h"
#include "model/TSportEvent.h"
#include "platform/datetime.h"
#include "platform/strings.h"
#include "support/engine_run.h"
#include "support/event_fixture.h"
#include "support/texts.h"

using namespace testsupport;

namespace {

// Base time from the test support; the fixture's clock stays an hour after it.
constexpr int64_t T0 = testsupport::kStartTime;

class PilotsTableTest : public EventTest {
protected:
    PilotsTableTest() : EventTest("G") {}

    // Adds a run to the given group or to the fixture's own, sets its mode, date and start hour,
    // and records its start hit at T0.
    TRun* Run(const char* utf8Name, TRunMode mode, int hour = 10, Dravik::TGroup* in = nullptr)
    {
        TRun* run = event->AddRun(in ? in : group, A(utf8Name));
        run->SetRunMode(mode);
        run->SetDate(platform::EncodeDate(2024, 5, 1));
        run->SetTime(platform::EncodeTime(hour, 0, 0, 0));
        run->GetLogCount();
        run->AddHit(T0, 0, kStartEvent, "", 0, 0, 0, 0);
        return run;
    }
    // Seats the pilot on the competitor of a transponder that drives these laps after a first crossing.
    TRunCompetitor* Seat(TRun* run, int32_t pilot, int32_t transponder, std::vector<int32_t> laps, int32_t penalty = 0,
                         float points = 0)
    {
        // The first crossing is at 5 s plus the transponder number in ms, so different
        // transponders never cross at the same moment: transponder 11 crosses at T0 + 5011.
        int64_t t = T0 + 5000 + transponder;
        run->AddHit(t, transponder, hfPassing, "", 0, 0, 0, 0);
        for (int32_t lap : laps) run->AddHit(t += lap, transponder, hfPassing, "", 0, 0, 0, 0);
        // The results are recalculated so the transponder has a competitor to seat the pilot on.
        run->CalculateResults();
        TRunCompetitor* seat = nullptr;
        for (int i = 0; i < run->GetCompetitorCount(); ++i)
            if (run->GetCompetitor(i)->GetTransponder() == transponder) seat = run->GetCompetitor(i);
        if (!seat) throw std::runtime_error("no competitor");
        seat->freeCompetitorId = pilot;
        // The penalty is added to the best lap: laps of 61000 and 65000 with 1000 show 1:02.000.
        seat->SetBestLapPenalty(penalty);
        seat->SetPoints(points);
        return seat;
    }
    TFreeCompetitor* Pilot(int index) { return event->GetFreeCompetitor(index); }
    // Column captions as the sheet shows them: the first word of each column's run name.
    std::vector<std::string> Captions(const TPilotsTable& table)
    {
        std::vector<std::string> out;
        for (const TRun* run : table.columnRuns) out.push_back(U8(TPilotsTable::FirstWord(run->GetName())));
        return out;
    }

    ScopedClock clock{T0 + 3600 * 1000};
    TPilotsTable table;
};

} // namespace

struct ColumnCase {
    const char* name;
    std::vector<std::pair<const char*, int>> runs;   // name and start hour, each seating pilot 1
    std::vector<std::string> captions;
};

class RunColumns : public PilotsTableTest, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(RunColumns, OneColumnPerFirstWordOrderedByTheStartOfItsFirstRun)
{
    event->AddFreeCompetitor(A("Пилот"));
    int32_t transponder = 10;
    // Each run seats pilot 1 on a new transponder (11, 12, ...) with one 60 s lap.
    for (const auto& [name, hour] : GetParam().runs) Seat(Run(name, TRunMode::Practice, hour), 1, ++transponder, {60000});
    Run("Никто 1", TRunMode::Practice, 1);   // nobody seated: no column
    table.Rebuild(event.get());
    EXPECT_EQ(Captions(table), GetParam().captions);
    // The rebuild makes fewer columns than runs but leaves the pilot's run list whole.
    EXPECT_EQ(Pilot(0)->runs.size(), GetParam().runs.size()) << "the pilot keeps every run";
}

// KindsByStart: "Финал" at 9 comes before "Квалификация" at 10. FirstCollected: the kind is placed
// by "Квалификация 2" at 12, the first of its runs added, after "Финал" at 11, although
// "Квалификация 1" starts at 8. "Финал" and "Финал A" share a kind, while "финал" and "Финал" do
// not.
INSTANTIATE_TEST_SUITE_P(Cases, RunColumns,
    ::testing::Values(
        ColumnCase{"KindsByStartNotByName", {{"Квалификация 1", 10}, {"Квалификация 2", 11}, {"Финал", 9}}, {"Финал", "Квалификация"}},
        ColumnCase{"FirstCollectedRunStandsForItsKind", {{"Квалификация 2", 12}, {"Финал", 11}, {"Квалификация 1", 8}},
                   {"Финал", "Квалификация"}},
        ColumnCase{"NameWithoutBlankSharesTheKind", {{"Финал", 10}, {"Финал A", 9}}, {"Финал"}},
        ColumnCase{"KindsAreCaseSensitive", {{"финал 1", 10}, {"Финал 2", 9}}, {"Финал", "финал"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PilotsTableTest, RebuildWithoutAnEventOrPilotsLeavesNoColumns)
{
    event->AddFreeCompetitor(A("Пилот"));
    Seat(Run("Заезд 1", TRunMode::Practice), 1, 11, {60000});
    table.Rebuild(event.get());
    ASSERT_EQ(table.columnRuns.size(), 1u);
    // No event clears the columns.
    table.Rebuild(nullptr);
    EXPECT_TRUE(table.columnRuns.empty());
    // With no pilots left there are no columns, although the run still exists.
    event->DeleteFreeCompetitor(0);
    table.Rebuild(event.get());
    EXPECT_TRUE(table.columnRuns.empty());
}

struct CellCase {
    const char* name;
    TRunMode mode;
    // Per run of the kind, in the pilot's order: laps, best-lap penalty, points.
    struct Drive {
        std::vector<int32_t> laps;
        int32_t penalty;
        float points;
    };
    std::vector<Drive> drives;
    const char* text;
    float rivalPoints = 0;   // the points of the rival in each run
};

class Cells : public PilotsTableTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(Cells, ShowTheResultTheColumnsRunAsksFor)
{
    const CellCase& c = GetParam();
    event->AddFreeCompetitor(A("Пилот"));
    // The runs are named "Заезд 9", "Заезд 10" and so on; they share a first word, so they make a
    // single column.
    int hour = 9;
    for (const CellCase::Drive& d : c.drives) {
        TRun* run = Run(("Заезд " + std::to_string(hour)).c_str(), c.mode, hour);
        // A rival ahead on the line, so that positions are not all 1.
        Seat(run, -1, 99, {59000, 59000, 59000}, 0, c.rivalPoints);
        // The pilot's transponder is 10 plus the hour, so it never clashes with the rival's 99.
        Seat(run, 1, 10 + hour, d.laps, d.penalty, d.points);
        run->CalculateResults();
        ++hour;
    }
    table.Rebuild(event.get());
    ASSERT_EQ(table.columnRuns.size(), 1u);
    EXPECT_EQ(U8(TPilotsTable::GetPilotRunCell(*Pilot(0), table.columnRuns[0])), c.text);
}

// Qualification keeps the better of 62000 and 61500. A race with no points shows position 2,
// behind the rival. Race points add up, 10 + 8.5 = 18.5; the run without a lap still adds its 6,
// but the 4 after it does not count, giving 16. A race where only the rival has points leaves the
// cell empty.
INSTANTIATE_TEST_SUITE_P(Cases, Cells,
    ::testing::Values(
        CellCase{"PracticeBestLapWithPenalty", TRunMode::Practice, {{{61000, 65000}, 1000, 0}}, "1:02.000"},
        CellCase{"QualificationTakesTheBetterRun", TRunMode::Qualification, {{{62000}, 0, 0}, {{61500}, 0, 0}}, "1:01.500"},
        CellCase{"PracticeWithoutALapIsEmptyEvenWithLapsLater", TRunMode::Practice, {{{}, 0, 0}, {{60000}, 0, 0}}, ""},
        CellCase{"RaceWithoutPointsShowsThePosition", TRunMode::Race, {{{60000}, 0, 0}}, "2"},
        CellCase{"RaceWithPointsSumsThemOverTheKind", TRunMode::Race, {{{60000}, 0, 10}, {{60000}, 0, 8.5f}}, "18.5"},
        CellCase{"RaceWithPointsStopsAfterTheFirstRunWithoutALap", TRunMode::Race, {{{60000}, 0, 10}, {{}, 0, 6}, {{60000}, 0, 4}}, "16"},
        CellCase{"RaceWithoutPointsForThePilotIsEmpty", TRunMode::Race, {{{60000}, 0, 0}, {{60000}, 0, 0}}, "", 25}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PilotsTableTest, PilotInNoRunOfTheKindHasAnEmptyCell)
{
    event->AddFreeCompetitor(A("Первый"));
    event->AddFreeCompetitor(A("Второй"));
    Seat(Run("Заезд 1", TRunMode::Practice), 1, 11, {60000});
    Seat(Run("Финал", TRunMode::Practice, 11), 2, 12, {60000});
    table.Rebuild(event.get());
    ASSERT_EQ(Captions(table), (std::vector<std::string>{"Заезд", "Финал"}));
    // Only the "Заезд" column holds the first pilot's run, with a 60 s lap.
    EXPECT_EQ(U8(TPilotsTable::GetPilotRunCell(*Pilot(0), table.columnRuns[0])), "1:00.000");
    EXPECT_EQ(U8(TPilotsTable::GetPilotRunCell(*Pilot(0), table.columnRuns[1])), "");
    EXPECT_EQ(U8(TPilotsTable::GetPilotRunCell(*Pilot(1), table.columnRuns[0])), "");
}

struct PasteCase {
    const char* name;
    std::u16string text;
    std::vector<std::u16string> names;
};

class Paste : public ::testing::TestWithParam<PasteCase> {};

TEST_P(Paste, GivesOneTrimmedNameALine)
{
    // PastedNames splits on CR LF, LF or CR, trims blanks and tabs, turns inner tabs into blanks,
    // skips blank lines, cuts names to 200 characters and returns nothing for a single line.
    EXPECT_EQ(TPilotsTable::PastedNames(GetParam().text), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(Cases, Paste,
    ::testing::Values(PasteCase{"CrLf", u"Иванов\r\nПетров\r\n", {u"Иванов", u"Петров"}},
                      PasteCase{"Lf", u"Иванов\nПетров", {u"Иванов", u"Петров"}},
                      PasteCase{"Cr", u"Иванов\rПетров\r", {u"Иванов", u"Петров"}},
                      PasteCase{"TrailingBreakMakesNoLine", u"Иванов\nПетров\n", {u"Иванов", u"Петров"}},
                      // One name alone is no list: it adds nobody.
                      PasteCase{"OneLine", u"Иванов", {}},
                      PasteCase{"OneLineWithItsBreak", u"Иванов\r\n", {}},
                      PasteCase{"OneLineAndAnEmptyOneIsTwoLines", u"Иванов\r\n\r\n", {u"Иванов"}},
                      // A longer name would not read back whole from the registry file.
                      PasteCase{"LongNamesAreCut", std::u16string(600, u'я') + u"\r\nПетров", {std::u16string(200, u'я'), u"Петров"}},
                      PasteCase{"BlankLinesAreSkipped", u"\r\nИванов\r\n\r\n  \t \r\nПетров\n\n", {u"Иванов", u"Петров"}},
                      PasteCase{"NamesAreTrimmed", u"  Иванов Иван \t\r\n\tПетров", {u"Иванов Иван", u"Петров"}},
                      PasteCase{"TabInsideBecomesABlank", u"Иванов\tИван\r\nПетров", {u"Иванов Иван", u"Петров"}},
                      PasteCase{"Nothing", u"", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClipboardTable, CaptionsEachWithATabThenRowsJoinedByTabs)
{
    // Each caption is followed by a tab, while row cells are only joined by tabs; every line ends
    // with CR LF, and with no rows only the header remains.
    EXPECT_EQ(TPilotsTable::ClipboardTable({u"#", u"ФИО", u"Заезд"}, {{u"1", u"Иванов", u"1:00.000"}, {u"2", u"Петров", u""}}),
              u"#\tФИО\tЗаезд\t\r\n1\tИванов\t1:00.000\r\n2\tПетров\t\r\n");
    EXPECT_EQ(TPilotsTable::ClipboardTable({u"#", u"ФИО"}, {}), u"#\tФИО\t\r\n");
    // A tab, CR or LF inside a cell each becomes a blank, so "\r\n" turns into two blanks.
    EXPECT_EQ(TPilotsTable::ClipboardTable({u"#", u"ФИО"}, {{u"1", u"Ива\tнов\r\nИван"}}), u"#\tФИО\t\r\n1\tИва нов  Иван\r\n")
        << "a cell never splits the table";
}
