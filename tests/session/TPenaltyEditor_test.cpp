// The penalty editor's arithmetic on a real run: steps, typed targets, refusals, Cancel, and results
// that always equal a fresh recalculation.
#include "session/TPenaltyEditor.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/TRun.h"
#include "engine/TRunCompetitor.h"
#include "support/clock.h"
#include "support/engine_run.h"

using testsupport::FeedLaps;
using testsupport::kStartEvent;
using testsupport::kStartTime;

namespace {

// Six competitors of a laps-and-time run, in results order by transponder: 1 to 4 with three laps
// (1 finishing its third lap at 1:20.000), 5 with one lap, 6 with no lap counted (only its first
// crossing).
class PenaltyRun : public ::testing::Test {
protected:
    // Feeds each transponder a first crossing and then its lap times after the start event, and
    // the fixture's totals follow from them: transponder 1 crosses at 5000 ms and laps 25000 three
    // times, 5000 + 75000 = 80000, and transponder 2 gets 5100 + 76000 = 81100.
    PenaltyRun()
    {
        // With laps-and-time sorting, 1 to 4 (3 laps each, totals 80000, 81100, 82200 and 83300)
        // rank before 5 (one lap) and 6 (none), which gives the row order the first test checks.
        run.run->SetSortMode(TSortMode::LapsAndTime);
        run.Show();
        run.Event(kStartTime, kStartEvent);
        FeedLaps(*run.run, 1, 5000, {25000, 25000, 25000});
        FeedLaps(*run.run, 2, 5100, {25000, 25000, 26000});
        FeedLaps(*run.run, 3, 5200, {25000, 25000, 27000});
        FeedLaps(*run.run, 4, 5300, {25000, 25000, 28000});
        FeedLaps(*run.run, 5, 5400, {40000});
        FeedLaps(*run.run, 6, 5500, {});
        // The results are sorted once here, so the rows stand in that order before any test reads
        // them.
        run.run->CalculateResults();
    }
    TRun& Run() { return *run.run; }
    // Returns the results row holding the transponder, or -1 when none does; the NoCompetitor case
    // opens the editor this way with transponder 0 on row -1.
    int RowOf(int transponder)
    {
        for (int i = 0; i < Run().GetCompetitorCount(); ++i)
            if (Run().GetCompetitor(i)->GetTransponder() == transponder) return i;
        return -1;
    }
    TRunCompetitor* ByTransponder(int transponder) { return Run().GetCompetitor(RowOf(transponder)); }
    // Opens the editor as the penalty command does, on the competitor of a results row.
    void Open(int transponder)
    {
        // The row goes to the editor together with the competitor, as the results list passes its
        // selected row.
        const int row = RowOf(transponder);
        editor.Open(&Run(), Run().GetCompetitor(row), row);
        editor.Show();
    }
    // Transponders in results order, with the texts the results list shows.
    std::vector<std::string> Results()
    {
        // Joining transponder, laps text, both time texts and the position penalty for each row
        // makes any change in order or shown text appear as a differing vector.
        std::vector<std::string> rows;
        for (int i = 0; i < Run().GetCompetitorCount(); ++i) {
            const TRunCompetitor* c = Run().GetCompetitor(i);
            rows.push_back(std::to_string(c->GetTransponder()) + " " + c->GetLapsText() + " " + c->GetTimeText(1) + " " +
                           c->GetTimeText(0) + " " + std::to_string(c->GetPositionPenalty()));
        }
        return rows;
    }
    // The results as a full replay of the run's hits gives them, penalties and all.
    std::vector<std::string> Fresh()
    {
        // Recalculate rewrites the results in place, so a caller must take its live Results()
        // before calling this.
        Run().Recalculate(false);
        return Results();
    }

    // A fixed clock one hour after the start.
    testsupport::ScopedClock clock{kStartTime + 3600000};
    testsupport::RunInFolder run;
    TPenaltyEditor editor;
};

TEST_F(PenaltyRun, TheRunIsWhatTheTablesExpect)
{
    // Checks the fixture values the case table is computed from: the row order, transponder 1's
    // total, laps and best lap, and that 6 has neither laps nor a best lap.
    ASSERT_EQ(Run().GetCompetitorCount(), 6);
    for (int t = 1; t <= 6; ++t) EXPECT_EQ(RowOf(t), t - 1);
    EXPECT_EQ(ByTransponder(1)->GetTotalTime(), 80000);
    EXPECT_EQ(ByTransponder(1)->GetLaps(), 3);
    EXPECT_EQ(ByTransponder(1)->GetBestLapTime(), 25000);
    EXPECT_EQ(ByTransponder(6)->GetLaps(), 0);
    EXPECT_EQ(ByTransponder(6)->GetBestLapTime(), 0);
}

struct PenaltyCase {
    const char* name;
    int transponder;
    std::function<bool(TPenaltyEditor&)> act;
    bool accepted;
    TPenalties after;   // laps, time, position, best lap (the stamp is checked apart)
};

class PenaltySteps : public PenaltyRun, public ::testing::WithParamInterface<PenaltyCase> {};

TEST_P(PenaltySteps, ChangeOrRefuseAndLeaveResultsAsAFreshRecalculation)
{
    const PenaltyCase& p = GetParam();
    Open(p.transponder);
    int changes = 0;
    // changed must fire exactly once for an accepted action and never for a refused one.
    editor.changed = [&] { ++changes; };
    const std::vector<std::string> before = Results();
    EXPECT_EQ(p.act(editor), p.accepted);
    TPenalties now = PenaltiesOf(ByTransponder(p.transponder));
    // Zeroing the stamp lets the rest of the struct be compared as a whole.
    now.stamp = 0;
    EXPECT_EQ(now, p.after);
    EXPECT_EQ(changes, p.accepted ? 1 : 0);
    // A refused action must leave every shown row as it was, not just this competitor's penalties.
    if (!p.accepted) {
        EXPECT_EQ(Results(), before);
    }
    // Taken before Fresh, which recalculates the run in place.
    const std::vector<std::string> shown = Results();
    EXPECT_EQ(shown, Fresh());
}

using E = TPenaltyEditor;
// The expected penalties follow from the fixture: a target of 5 laps for transponder 2 with 3 laps
// is +2; a target time of 00:01:30.500 for transponder 1 with its 80000 total is 90500 - 80000 =
// 10500; a best lap target of 24000 against 25000 is -1000; target place 4 for transponder 2 in
// place 2 is +2, 0 for transponder 3 goes to first (-2) and 99 to sixth of six (+3). A move to a
// lower place number is a negative position penalty. The case name becomes the test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, PenaltySteps,
    ::testing::Values(
        PenaltyCase{"LapsUp", 2, [](E& e) { return e.LapsUp(); }, true, {1, 0, 0, 0}},
        PenaltyCase{"LapsDown", 2, [](E& e) { return e.LapsDown(); }, true, {-1, 0, 0, 0}},
        PenaltyCase{"LapsDownWithNoLaps", 6, [](E& e) { return e.LapsDown(); }, false, {0, 0, 0, 0}},
        PenaltyCase{"TimeUp", 2, [](E& e) { return e.TimeUp(); }, true, {0, 1000, 0, 0}},
        PenaltyCase{"TimeDown", 2, [](E& e) { return e.TimeDown(); }, true, {0, -1000, 0, 0}},
        PenaltyCase{"PositionUp", 3, [](E& e) { return e.PositionUp(); }, true, {0, 0, -1, 0}},
        PenaltyCase{"PositionUpFromFirst", 1, [](E& e) { return e.PositionUp(); }, false, {0, 0, 0, 0}},
        PenaltyCase{"PositionDown", 3, [](E& e) { return e.PositionDown(); }, true, {0, 0, 1, 0}},
        PenaltyCase{"PositionDownFromLast", 6, [](E& e) { return e.PositionDown(); }, false, {0, 0, 0, 0}},
        PenaltyCase{"BestLapUp", 2, [](E& e) { return e.BestLapUp(); }, true, {0, 0, 0, 1000}},
        PenaltyCase{"BestLapDown", 2, [](E& e) { return e.BestLapDown(); }, true, {0, 0, 0, -1000}},
        PenaltyCase{"BestLapWithoutABestLap", 6, [](E& e) { return e.BestLapUp(); }, false, {0, 0, 0, 0}},
        PenaltyCase{"TargetLaps", 2, [](E& e) { return e.SetTargetLaps("5"); }, true, {2, 0, 0, 0}},
        PenaltyCase{"TargetLapsBelowZeroIsZero", 2, [](E& e) { return e.SetTargetLaps("-3"); }, true, {-3, 0, 0, 0}},
        PenaltyCase{"TargetLapsNotANumber", 2, [](E& e) { return e.SetTargetLaps("x"); }, false, {0, 0, 0, 0}},
        PenaltyCase{"TargetTime", 1, [](E& e) { return e.SetTargetTime("00:01:30.500"); }, true, {0, 10500, 0, 0}},
        PenaltyCase{"TargetTimeBlanksAreZeros", 1, [](E& e) { return e.SetTargetTime("  :01:3 .5  "); }, true, {0, 10500, 0, 0}},
        PenaltyCase{"TargetTimeZeroTotal", 1, [](E& e) { return e.SetTargetTime("00:00:00.000"); }, true, {0, -80000, 0, 0}},
        PenaltyCase{"TargetTimeIncomplete", 1, [](E& e) { return e.SetTargetTime("00:01"); }, false, {0, 0, 0, 0}},
        PenaltyCase{"TargetTimeNegativeField", 1, [](E& e) { return e.SetTargetTime("-1:01:30.500"); }, false, {0, 0, 0, 0}},
        PenaltyCase{"TargetBestLap", 1, [](E& e) { return e.SetTargetBestLap("00:00:24.000"); }, true, {0, 0, 0, -1000}},
        PenaltyCase{"TargetBestLapZero", 1, [](E& e) { return e.SetTargetBestLap("00:00:00.000"); }, false, {0, 0, 0, 0}},
        PenaltyCase{"TargetBestLapWithoutABestLap", 6, [](E& e) { return e.SetTargetBestLap("00:00:30.000"); }, false, {0, 0, 0, 0}},
        PenaltyCase{"TargetPosition", 2, [](E& e) { return e.SetTargetPosition("4"); }, true, {0, 0, 2, 0}},
        PenaltyCase{"TargetPositionZeroIsFirst", 3, [](E& e) { return e.SetTargetPosition("0"); }, true, {0, 0, -2, 0}},
        PenaltyCase{"TargetPositionBeyondTheField", 3, [](E& e) { return e.SetTargetPosition("99"); }, true, {0, 0, 3, 0}},
        PenaltyCase{"NoCompetitor", 0, [](E& e) { return e.LapsUp() || e.Reset() || e.SetTargetLaps("3"); }, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PenaltyRun, TextsShowTheTypedTimeAsAPlusPenalty)
{
    Open(1);
    // 10500 ms over the 80000 total is shown as "+10.500", without hour or minute fields.
    ASSERT_TRUE(editor.SetTargetTime("00:01:30.500"));
    const TPenaltyTexts t = editor.Texts();
    EXPECT_EQ(t.timePenalty, "+10.500");
    EXPECT_EQ(t.runTime, "00:01:20.000");
    EXPECT_EQ(t.targetTime, "00:01:30.500");
    EXPECT_EQ(t.runLaps, "3");
    EXPECT_EQ(t.lapsPenalty, "0");
    EXPECT_EQ(t.bestLapPenalty, "0.000");
    ASSERT_TRUE(editor.BestLapDown());
    // One step down takes the 25000 best lap to 24000, and one lap down takes the 3 laps to 2.
    ASSERT_TRUE(editor.LapsDown());
    EXPECT_EQ(editor.Texts().bestLapPenalty, "-01.000");
    EXPECT_EQ(editor.Texts().targetBestLap, "00:00:24.000");
    EXPECT_EQ(editor.Texts().lapsPenalty, "-1");
    EXPECT_EQ(editor.Texts().targetLaps, "2");
    // A target of 3680000 ms is 3600000 over the total, and the penalty text then shows the hour
    // and minute fields.
    ASSERT_TRUE(editor.SetTargetTime("01:01:20.000"));
    EXPECT_EQ(editor.Texts().timePenalty, "+1:00:00.000");
}

TEST_F(PenaltyRun, AnEarlierPositionPenaltyOpensWithThePlaceWithoutIt)
{
    // Transponder 3 given +2 earlier: it stands in row 5.
    ByTransponder(3)->SetPositionPenalty(2);
    // The target field holds the stamp that orders this penalty among others; CalculateResults
    // applies it, taking 3 from place 3 to place 5.
    ByTransponder(3)->SetPositionPenaltyTarget(1);
    Run().CalculateResults();
    ASSERT_EQ(RowOf(3), 4);
    Open(3);
    // The run place is the one without the penalty (3), and the target is where it stands now (5).
    EXPECT_EQ(editor.Texts().runPos, "3");
    EXPECT_EQ(editor.Texts().targetPos, "5");
    EXPECT_EQ(editor.Texts().posPenalty, "+2");
}

TEST_F(PenaltyRun, ATimePenaltyNeverTakesTheTotalBelowZero)
{
    Open(6);   // its total is its first crossing, 5.500
    // A 500 ms target against the 5500 total gives -5000.
    ASSERT_TRUE(editor.SetTargetTime("00:00:00.500"));
    EXPECT_EQ(ByTransponder(6)->GetTimePenalty(), -5000);
    // A further -1000 step from the 500 left would make the total negative, so it is refused.
    EXPECT_FALSE(editor.TimeDown());
    // A typed target of zero is accepted and takes the whole 5500 off; TimeDown then has nothing
    // left to take.
    ASSERT_TRUE(editor.SetTargetTime("00:00:00.000"));
    EXPECT_FALSE(editor.TimeDown());
    EXPECT_EQ(ByTransponder(6)->GetTimePenalty(), -5500);
    EXPECT_EQ(editor.Texts().timePenalty, "-05.500");
    EXPECT_EQ(Results(), Fresh());
}

TEST_F(PenaltyRun, ThePlaceFollowsTheLiveResults)
{
    Open(5);
    EXPECT_EQ(editor.Texts().runPos, "5");
    // Transponder 6 drives two fast laps while the dialog is open and passes 5.
    Run().AddHit(kStartTime + 100000, 6, hfPassing, "", 0, 0, 0, 0);
    Run().AddHit(kStartTime + 120000, 6, hfPassing, "", 0, 0, 0, 0);
    Run().CalculateResults();
    ASSERT_EQ(RowOf(5), 5);
    // Place() reads the competitor's current row, not the row the editor was opened on.
    EXPECT_EQ(editor.Place(), 6);
    EXPECT_EQ(editor.Texts().runPos, "6");
    // The limits of the position buttons go by the live place: 6th of 6 cannot go down.
    EXPECT_FALSE(editor.PositionDown());
    // From sixth, PositionUp moves 5 back to row 4, and the target shown is place 5.
    EXPECT_TRUE(editor.PositionUp());
    EXPECT_EQ(RowOf(5), 4);
    EXPECT_EQ(editor.Texts().targetPos, "5");
}

TEST_F(PenaltyRun, TheLaterPositionChangeAppliesAfterTheEarlierOne)
{
    Open(4);
    // Place 1 from place 4 is a -3 penalty with its own stamp.
    ASSERT_TRUE(editor.SetTargetPosition("1"));   // 4 to the front: 4 1 2 3 5 6
    Open(2);
    // Transponder 2 stands in place 3 after 4's move; the one place up counts from there, and its
    // newer stamp makes this change apply after 4's.
    ASSERT_TRUE(editor.PositionUp());             // then 2 up one place from where it was: 2 before 1
    // The position penalty target holds the stamp, so the larger value is the later change.
    EXPECT_GT(ByTransponder(2)->GetPositionPenaltyTarget(), ByTransponder(4)->GetPositionPenaltyTarget());
    std::vector<int> order;
    for (int i = 0; i < Run().GetCompetitorCount(); ++i) order.push_back(Run().GetCompetitor(i)->GetTransponder());
    EXPECT_EQ(order, (std::vector<int>{4, 2, 1, 3, 5, 6}));
    EXPECT_EQ(Results(), Fresh());
}

TEST_F(PenaltyRun, CancelRestoresAllItChangedWithTheStampAndTheOrder)
{
    // Two position penalties already stand: 2 moved down one (older), then 5 up two (newer).
    ByTransponder(2)->SetPositionPenalty(1);
    // Transponder 2's penalty carries the older stamp (1) and 5's the newer (2).
    ByTransponder(2)->SetPositionPenaltyTarget(1);
    ByTransponder(5)->SetPositionPenalty(-2);
    ByTransponder(5)->SetPositionPenaltyTarget(2);
    Run().CalculateResults();
    const std::vector<std::string> before = Results();
    // All the editor may change, the stamp included, is kept to compare after Restore.
    const TPenalties kept = PenaltiesOf(ByTransponder(2));

    Open(2);
    // The new stamp makes 2's penalty apply after 5's, so Restore must put the old stamp back for
    // the order to return.
    ASSERT_TRUE(editor.PositionUp());   // 2 now applies last, with a new stamp
    ASSERT_TRUE(editor.LapsUp());
    ASSERT_TRUE(editor.TimeUp());
    ASSERT_TRUE(editor.BestLapUp());
    // Reset and a further step mean Restore has to undo more than the last action.
    ASSERT_TRUE(editor.Reset());
    ASSERT_TRUE(editor.PositionDown());
    EXPECT_NE(ByTransponder(2)->GetPositionPenaltyTarget(), kept.stamp);
    EXPECT_NE(Results(), before);

    // Restore undoes every change since Open at once, and the restored results must also match a
    // full replay.
    editor.Restore();
    EXPECT_EQ(PenaltiesOf(ByTransponder(2)), kept);
    EXPECT_EQ(Results(), before);
    EXPECT_EQ(Results(), Fresh());
}

TEST_F(PenaltyRun, AForgottenRunOrCompetitorIsNotTouched)
{
    Open(2);
    // Once the competitor is forgotten, edits are refused, Restore has nothing to write back and
    // the texts are empty.
    editor.ForgetCompetitor(ByTransponder(2));
    EXPECT_FALSE(editor.LapsUp());
    editor.Restore();
    EXPECT_EQ(editor.Texts().runLaps, "");
    Open(2);
    // Forgetting the run drops the editor's run pointer, so TimeUp is refused and transponder 2
    // keeps no penalties at all.
    editor.Forget(&Run());
    EXPECT_EQ(editor.Run(), nullptr);
    EXPECT_FALSE(editor.TimeUp());
    EXPECT_EQ(PenaltiesOf(ByTransponder(2)), TPenalties{});
}

} // namespace
