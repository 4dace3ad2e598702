// The operator's corrections of a live session's runs, without widgets: manual passings on the
// replaceable clock, deletes, restores, excludes, hits dragged in time (with the filter on and
// passings arriving mid-drag), competitors dropped on the run. After every correction the run's
// results and log equal what a full recalculation of the same hits gives.
#include "session/TRunCorrections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "support/clock.h"
#include "support/engine_run.h"
#include "support/fake_run_event.h"
#include "support/quiet_session.h"
#include "session/TRunSession.h"

namespace {

using testsupport::kRedEvent;
using testsupport::kStartEvent;
using testsupport::kStartTime;
using testsupport::kYellowEvent;
using testsupport::TimedHit;

// A manual passing carries both the passing and the manual flag; tests mask with both to tell a
// hit recorded by hand.
constexpr uint32_t kManual = hfPassing | hfManual;

// The results in their order and every log row with what the engine derived for it.
std::string Results(TRun& run)
{
    // Prints each competitor's laps, total, best lap, state and place in results order, then every
    // log row with its time after the start, its flags and the lap, lap time and position the
    // engine derived, so two calls compare the whole run state as text.
    std::ostringstream out;
    for (int i = 0; i < run.GetCompetitorCount(); ++i) {
        const TRunCompetitor* c = run.GetCompetitor(i);
        out << "C" << c->GetTransponder() << " laps " << c->GetLaps() << " total " << c->GetTotalTime() << " best "
            << c->GetBestLapTime() << " state " << c->GetState() << " place " << c->GetPlace() << "\n";
    }
    for (int i = 0; i < run.GetLogCount(); ++i) {
        const TRunHit* h = run.GetLogHit(i);
        // Flags are written in hex, and the stream goes back to decimal before the lap fields.
        out << static_cast<int64_t>(h->time) - kStartTime << "/" << h->transponder << " flags " << std::hex << h->flags
            << std::dec << " lap " << h->lapNumber << " time " << h->lapTime << " pos " << h->position << "\n";
    }
    return out.str();
}

// What the corrections left equals a recalculation of the same hits from scratch.
void ExpectAsRecalculated(TRun& run, const std::string& what)
{
    // The live text is taken before Recalculate, which rewrites results and log in place.
    const std::string live = Results(run);
    run.Recalculate(false);
    EXPECT_EQ(live, Results(run)) << what;
}

// The times of the log rows, ms after the start.
std::vector<int64_t> LogTimes(TRun& run)
{
    std::vector<int64_t> times;
    // Reads through GetLogCount and GetLogHit, so with a log filter set only the filtered rows are
    // listed.
    for (int i = 0; i < run.GetLogCount(); ++i) times.push_back(static_cast<int64_t>(run.GetLogHit(i)->time) - kStartTime);
    return times;
}

class Corrections : public testing::Test {
protected:
    // The run gets the fake event, which supplies the registry; the session is quiet and feeds
    // results on free ports.
    Corrections() : run(26, &event), session(testsupport::QuietSession(std::string(), testsupport::ResultsFeed::kOnFreePorts)), corrections(session)
    {
        // Registry ids 1 to 3 with numbers 7, 12 and 21 carry transponders 4711 to 4713; the drop
        // test registers ids 4 to 9 later in order.
        event.Register({1, 7, "Ivanov Ivan", "Kart", -1}, 4711);
        event.Register({2, 12, "Petrov Petr", "Kart", -1}, 4712);
        event.Register({3, 21, "Sidorov Semen", "Kart", -1}, 4713);
        // Registering the session and the corrections with the notices lets them hear a run or
        // competitor going; the destructor removes them in reverse order.
        event.notices = &notices;
        notices.Add(&session);
        notices.Add(&corrections);
        run.Show();
    }
    ~Corrections() override
    {
        notices.Remove(&corrections);
        notices.Remove(&session);
    }
    void Timed(std::initializer_list<TimedHit> hits)
    {
        // Feeds the hits, sorts the results, then makes the run both the session's active and its
        // shown run.
        testsupport::FeedHits(*run.run, hits);
        run.run->CalculateResults();
        session.SetActiveRun(run.run.get());
        session.ShowRun(run.run.get());
    }
    TRunHit* Row(int row) { return run.run->GetLogHit(row); }

    // Fixed 300000 ms after the start, the click time the first manual passing test expects.
    testsupport::ScopedClock clock{kStartTime + 300000};
    testsupport::FakeRunEvent event;
    TEventNotices notices;
    testsupport::RunInFolder run;
    TRunSession session;
    TRunCorrections corrections;
};

TEST(TypedTransponder, OnlyAPositiveNumberThatIsNoReservedIdIsATransponder)
{
    struct Case {
        const char* typed;
        TTypedTransponder result;
        int32_t transponder;
    };
    // Covers blanks, a leading plus, non-digits, zero and negatives, the reserved ids 65534 and
    // 65535, the first value above them, the int32 limit and one past it, and a lone sign; every
    // refused entry leaves the output at 0.
    const Case cases[] = {{"", TTypedTransponder::kEmpty, 0},        {"   ", TTypedTransponder::kEmpty, 0},
                          {"4711", TTypedTransponder::kValid, 4711}, {" 12 ", TTypedTransponder::kValid, 12},
                          {"+7", TTypedTransponder::kValid, 7},      {"12a", TTypedTransponder::kInvalid, 0},
                          {"0", TTypedTransponder::kInvalid, 0},     {"-5", TTypedTransponder::kInvalid, 0},
                          {"65534", TTypedTransponder::kInvalid, 0}, {"65535", TTypedTransponder::kInvalid, 0},
                          {"65536", TTypedTransponder::kValid, 65536}, {"2147483647", TTypedTransponder::kValid, 2147483647},
                          {"2147483648", TTypedTransponder::kInvalid, 0}, {"99999999999999999999", TTypedTransponder::kInvalid, 0},
                          {"+", TTypedTransponder::kInvalid, 0}};
    for (const Case& c : cases) {
        int32_t transponder = 0;
        EXPECT_EQ(ReadTypedTransponder(c.typed, transponder), c.result) << '"' << c.typed << '"';
        EXPECT_EQ(transponder, c.transponder) << '"' << c.typed << '"';
    }
}

TEST_F(Corrections, AManualPassingConfirmed40SecondsLaterKeepsTheTimeOfTheClick)
{
    Timed({{0, 0, kStartEvent}, {10000, 4711}, {11000, 4712}, {70000, 4711}});
    const int64_t click = kStartTime + 300000;
    // BeginManualPassing fixes the passing time at the clock's value then; the 40 s wait before
    // RecordManualPassing must not change it.
    ASSERT_TRUE(corrections.BeginManualPassing());
    EXPECT_EQ(corrections.ManualPassingTime(), click);
    clock.clock.now_ms += 40000;
    ASSERT_EQ(corrections.RecordManualPassing(4712), TManualPassResult::kRecorded);
    TRunHit* last = Row(run.run->GetLogCount() - 1);
    EXPECT_EQ(static_cast<int64_t>(last->time), click);
    EXPECT_EQ(last->flags & kManual, kManual);
    EXPECT_EQ(last->transponder, 4712);
    ExpectAsRecalculated(*run.run, "after the manual passing");
    EXPECT_EQ(corrections.ManualPassingRun(), nullptr) << "nothing held after the command";
}

TEST_F(Corrections, TheListsOfAManualPassingOffTheLeadersLapAndAll)
{
    run.run->AddCompetitor(3, "Sidorov Semen");   // no passing yet
    // 4711 crosses at 10000, 70000 and 130000 (two laps), 4712 at 11000 and 135000 (one lap) and
    // competitor 3 not at all, so 4712 and 3 are off the leader's lap.
    Timed({{0, 0, kStartEvent}, {10000, 4711}, {11000, 4712}, {70000, 4711}, {130000, 4711}, {135000, 4712}});
    ASSERT_TRUE(corrections.BeginManualPassing());
    const std::vector<AnsiString> off = corrections.OffLeaderLines();
    const std::vector<AnsiString> all = corrections.AllLines();
    EXPECT_EQ(off, (std::vector<AnsiString>{"12 Petrov Petr", "21 Sidorov Semen"})) << "a lap down; no passing";
    EXPECT_EQ(all, (std::vector<AnsiString>{"7 Ivanov Ivan", "12 Petrov Petr", "21 Sidorov Semen"}));
    // The first argument picks the list (0 off-leader, 1 all) and the second its line; a line out
    // of range or -1 gives 0.
    EXPECT_EQ(corrections.ChosenTransponder(0, 0), 4712);
    EXPECT_EQ(corrections.ChosenTransponder(1, 0), 4711);
    EXPECT_EQ(corrections.ChosenTransponder(1, 5), 0) << "no such line";
    EXPECT_EQ(corrections.ChosenTransponder(0, -1), 0) << "no line selected";
}

TEST_F(Corrections, AManualPassingIsRefusedOrDroppedWhenTheRunChangedMeanwhile)
{
    Timed({{0, 0, kStartEvent}, {10000, 4711}, {11000, 4712}});
    struct Step {
        const char* what;
        std::function<void()> meanwhile;
        int32_t transponder;
        TManualPassResult result;
    };
    // Each step begins at 14000 ms; 4712 last passed at 11000, 3 s before, which the first step
    // shows is refused as a repeat within 5 s.
    const Step steps[] = {
        {"a repeat within 5 s of a passing", [] {}, 4712, TManualPassResult::kRepeated},
        {"nothing chosen", [] {}, 0, TManualPassResult::kNothing},
        {"the run was closed", [&] { session.sbStopClick(); }, 4712, TManualPassResult::kRunGone},
    };
    for (const Step& step : steps) {
        clock.clock.now_ms = kStartTime + 14000;
        // Reactivates the run in case an earlier step left none active.
        if (!session.ActiveRun()) session.SetActiveRun(run.run.get());
        ASSERT_TRUE(corrections.BeginManualPassing()) << step.what;
        // Counted after BeginManualPassing, so a refused passing can be shown to add no hit.
        const size_t hits = run.run->Hits().size();
        step.meanwhile();
        clock.clock.now_ms += 40000;
        EXPECT_EQ(corrections.RecordManualPassing(step.transponder), step.result) << step.what;
        if (step.result != TManualPassResult::kRunGone) {
            EXPECT_EQ(run.run->Hits().size(), hits) << step.what;
        }
    }
    // Three timed hits plus the close event from sbStopClick; none of the refused passings was
    // added.
    EXPECT_EQ(run.run->Hits().size(), 4u) << "only the close event came";
}

TEST_F(Corrections, ACompetitorThatGoesWhileTheDialogIsOpenIsNotReadAfter)
{
    run.run->AddCompetitor(3, "Sidorov Semen");
    Timed({{0, 0, kStartEvent}, {10000, 4711}});
    ASSERT_TRUE(corrections.BeginManualPassing());
    ASSERT_EQ(corrections.AllLines().size(), 2u);
    // Finds Sidorov's line in the all list without assuming its order.
    const int sidorov = corrections.ChosenTransponder(1, 1) == 4713 ? 1 : 0;
    ASSERT_EQ(corrections.ChosenTransponder(1, sidorov), 4713);
    // The removal is announced through the notices, after which the held line resolves to 0.
    ASSERT_EQ(run.run->RemoveCompetitor(3), 1);
    EXPECT_EQ(corrections.ChosenTransponder(1, sidorov), 0) << "let go of when announced";
}

TEST_F(Corrections, ARunThatGoesWhileTheDialogIsOpenGetsNothing)
{
    Timed({{0, 0, kStartEvent}, {10000, 4711}});
    ASSERT_TRUE(corrections.BeginManualPassing());
    // Announcing the run's removal empties what the manual passing held, so reading or recording
    // after it gets nothing.
    notices.RunAboutToGo(*run.run);
    EXPECT_EQ(corrections.ManualPassingRun(), nullptr);
    EXPECT_EQ(corrections.ChosenTransponder(1, 0), 0);
    EXPECT_EQ(corrections.RecordManualPassing(4711), TManualPassResult::kRunGone);
}

// Ten log rows; rows 2, 5 and 7 (a timed passing, a manual passing, an event) are selected.
TEST_F(Corrections, DeletingRows2And5And7Of10DeletesExactlyThoseHits)
{
    // Rows 2, 5 and 7 counted from 1 are indices 1, 4 and 6: 4711's passing at 10000, the manual
    // 4713 at 40000 and the red event at 72000.
    Timed({{0, 0, kStartEvent}, {10000, 4711}, {11000, 4712}, {30000, 0, kYellowEvent}});
    run.run->AddHit(kStartTime + 40000, 4713, kManual, "", 1, 0, 0, 0);
    testsupport::FeedHits(*run.run, {{70000, 4711}, {72000, 0, kRedEvent}, {75000, 4712}, {130000, 4711}, {140000, 4712}});
    run.run->CalculateResults();
    ASSERT_EQ(run.run->GetLogCount(), 10);
    TRunHit* second = Row(1);
    TRunHit* fifth = Row(4);
    TRunHit* seventh = Row(6);
    ASSERT_EQ(fifth->transponder, 4713);
    ASSERT_EQ(seventh->flags & kRedEvent, kRedEvent);
    std::vector<TRunHit*> others;
    for (int i = 0; i < 10; ++i)
        if (i != 1 && i != 4 && i != 6) others.push_back(Row(i));

    corrections.DeleteHits({second, fifth, seventh});

    // The timed passing stays as a flagged row while the manual passing and the event are removed,
    // so ten rows become eight.
    ASSERT_EQ(run.run->GetLogCount(), 8) << "the event and the manual passing leave the log";
    EXPECT_EQ(Row(1), second) << "a timed passing stays, flagged";
    EXPECT_TRUE(second->Has(hfDeleted));
    EXPECT_EQ(LogTimes(*run.run), (std::vector<int64_t>{0, 10000, 11000, 30000, 70000, 75000, 130000, 140000}));
    for (TRunHit* hit : others) EXPECT_FALSE(hit->Has(hfDeleted)) << hit->time - kStartTime;
    ExpectAsRecalculated(*run.run, "after the deletes");
}

TEST_F(Corrections, RestoreAndIncludeUndoDeleteExcludeAndATooShortLap)
{
    // With a 30 s minimum lap, 4711's passing at 90000, 20 s after its 70000 lap, is ignored.
    run.run->SetMinLapTime(30000);
    Timed({{0, 0, kStartEvent}, {10000, 4711}, {11000, 4712}, {70000, 4711}, {75000, 4712}, {90000, 4711},
           {130000, 4711}, {140000, 4712}});
    // Index 5 is the 90000 passing of 4711.
    TRunHit* tooShort = Row(5);
    ASSERT_TRUE(tooShort->Has(hfIgnored)) << "20 s after the last lap, under the minimum";
    const std::string asTimed = Results(*run.run);
    // Index 3 is 4711's 70000 passing, which the steps delete, restore, exclude and include in
    // turn.
    TRunHit* passing = Row(3);
    struct Step {
        const char* what;
        std::function<void()> correct;
        uint32_t flagsOn;
    };
    const Step steps[] = {
        {"deleted", [&] { corrections.DeleteHits({passing}); }, hfDeleted},
        {"restored", [&] { corrections.UndeleteHit(passing); }, 0},
        {"excluded", [&] { corrections.SetHitExcluded(passing, true); }, hfExcluded},
        {"included", [&] { corrections.SetHitExcluded(passing, false); }, 0},
    };
    for (const Step& step : steps) {
        step.correct();
        EXPECT_EQ(passing->flags & (hfDeleted | hfExcluded), step.flagsOn) << step.what;
        ExpectAsRecalculated(*run.run, step.what);
        // Once no flag is left, the run must read exactly as first timed.
        if (step.flagsOn == 0) {
            EXPECT_EQ(Results(*run.run), asTimed) << step.what << ": as timed";
        }
    }
    const int lapsBefore = run.run->FindCompetitorByRegistryId(1)->GetLaps();
    // Undeleting an ignored hit clears hfIgnored, so 4711 counts 10000, 70000, 90000 and 130000:
    // three laps instead of two.
    corrections.UndeleteHit(tooShort);
    EXPECT_FALSE(tooShort->Has(hfIgnored));
    EXPECT_EQ(run.run->FindCompetitorByRegistryId(1)->GetLaps(), lapsBefore + 1) << "the too short lap counts";
    ExpectAsRecalculated(*run.run, "a too short lap restored");
}

// The start was pressed late: it is the tenth row, after nine passings.
class DraggedStart : public Corrections {
protected:
    void SetUp() override
    {
        // Nine passings come before the start event at 150000, so the start is index 9, the last
        // row.
        Timed({{10000, 4711}, {11000, 4712}, {20000, 4713}, {70000, 4711}, {72000, 4712}, {80000, 4713},
               {130000, 4711}, {135000, 4712}, {142000, 4713}, {150000, 0, kStartEvent}});
        ASSERT_EQ(run.run->GetLogCount(), 10);
        start = Row(9);
        ASSERT_TRUE(start->Has(hfStartCmd));
    }
    // The mouse walks up the log from the start's row to the target row, a row at a time.
    void WalkTo(int target)
    {
        // Every DragOver from row 8 up to the target must be accepted for WalkTo to pass.
        ASSERT_TRUE(corrections.BeginDrag(9));
        for (int row = 8; row >= target; --row) ASSERT_TRUE(corrections.DragOver(row));
    }
    TRunHit* start = nullptr;
};

TEST_F(DraggedStart, FromRow10ToRow4ItTakesTheTimeOfRow3Plus1Ms)
{
    // Index 2 is 4713's passing at 20000; dragged over index 3, the start becomes 20001.
    const int64_t row3 = static_cast<int64_t>(Row(2)->time);
    WalkTo(3);
    EXPECT_EQ(static_cast<int64_t>(start->time), row3 + 1);
    EXPECT_EQ(Row(3), start) << "it stands in row 4 already while dragged";
    EXPECT_EQ(corrections.Drop(), 3);
    // The start now stands between 20000 and 70000, and no other time changed.
    EXPECT_EQ(LogTimes(*run.run), (std::vector<int64_t>{10000, 11000, 20000, 20001, 70000, 72000, 80000, 130000, 135000, 142000}));
    EXPECT_GT(run.run->FindCompetitorByRegistryId(1)->GetLaps(), 0) << "laps counted from the moved start";
    ExpectAsRecalculated(*run.run, "start dropped on row 4");
}

TEST_F(DraggedStart, OntoRow1ItTakesTheTimeOfRow1Minus1Ms)
{
    const int64_t row1 = static_cast<int64_t>(Row(0)->time);
    WalkTo(0);
    // Over the first row the start goes 1 ms before it: 10000 - 1 = 9999.
    EXPECT_EQ(static_cast<int64_t>(start->time), row1 - 1);
    EXPECT_EQ(corrections.Drop(), 0);
    EXPECT_EQ(Row(0), start);
    ExpectAsRecalculated(*run.run, "start dropped on row 1");
    // And back down below a passing: 1 ms after the row it is dropped on.
    ASSERT_TRUE(corrections.BeginDrag(0));
    ASSERT_TRUE(corrections.DragOver(2));
    // Dragged from row 0 over row 2, it lands behind 10000 and 11000, at 11000 + 1; Row(1) is the
    // 11000 passing by then.
    EXPECT_EQ(static_cast<int64_t>(start->time), static_cast<int64_t>(Row(1)->time) + 1);
    EXPECT_EQ(corrections.Drop(), 2);
    ExpectAsRecalculated(*run.run, "start dropped below");
}

TEST_F(DraggedStart, ACancelledDragPutsTheHitBackAndLeavesTheRunAsBefore)
{
    const std::string before = Results(*run.run);
    const uint64_t time = start->time;
    WalkTo(2);
    ASSERT_NE(start->time, time);
    // EndDrag without Drop cancels: time, row and results return as they were.
    corrections.EndDrag();
    EXPECT_EQ(start->time, time);
    EXPECT_EQ(Row(9), start);
    EXPECT_EQ(Results(*run.run), before);
    ExpectAsRecalculated(*run.run, "after the cancelled drag");
}

TEST_F(DraggedStart, PassingsAndEventsStayWhereTheyAre)
{
    // A run-time-over event and a manual passing are added at the end so each kind of hit can be
    // tried.
    run.run->AddHit(kStartTime + 160000, 0, hfTimeOver, "", 1, 0, 0, 0);
    run.run->AddHit(kStartTime + 170000, 4711, kManual, "", 1, 0, 0, 0);
    const int count = run.run->GetLogCount();
    struct Case {
        const char* what;
        int row;
        bool movable;
    };
    // Only a manual passing and the start can be dragged; for the others DragOver refuses and the
    // time stays.
    const Case cases[] = {{"a timed passing", 4, false}, {"the run-time-over event", count - 2, false},
                          {"a manual passing", count - 1, true}, {"the start", 9, true}};
    for (const Case& c : cases) {
        TRunHit* hit = Row(c.row);
        const uint64_t time = hit->time;
        ASSERT_TRUE(corrections.BeginDrag(c.row)) << c.what;
        EXPECT_EQ(corrections.DragOver(1), c.movable) << c.what;
        if (!c.movable) {
            EXPECT_EQ(hit->time, time) << c.what;
        }
        corrections.EndDrag();
        // EndDrag also puts a moved hit back.
        EXPECT_EQ(hit->time, time) << c.what << ": put back";
    }
}

TEST_F(DraggedStart, WithTheFilterOnRowsAreTheFilteredRows)
{
    // Filtering on 4712 leaves its passings at 11000, 72000 and 135000 and the start.
    run.run->SetLogFilter(4712);
    ASSERT_EQ(run.run->GetLogCount(), 4) << "4712's three passings and the start";
    const int64_t firstOf4712 = static_cast<int64_t>(Row(0)->time);
    ASSERT_TRUE(corrections.BeginDrag(3));
    ASSERT_TRUE(corrections.DragOver(1));
    // The time is computed from the filtered row above, 11000 + 1, not from the whole log's
    // neighbour.
    EXPECT_EQ(static_cast<int64_t>(start->time), firstOf4712 + 1) << "1 ms after the filtered row above";
    EXPECT_EQ(Row(1), start);
    EXPECT_EQ(corrections.Drop(), 1);
    const std::vector<TRunHit*>& whole = run.run->GetRunLog();
    // The move is made in the whole log as well, which stays sorted by time.
    EXPECT_TRUE(std::is_sorted(whole.begin(), whole.end(), CompareHitsByTime)) << "the whole log in time order";
    EXPECT_EQ(LogTimes(*run.run), (std::vector<int64_t>{11000, 11001, 72000, 135000}));
    run.run->SetLogFilter(-1);
    // The filter is cleared before the check so Results and the recalculation see every row.
    ExpectAsRecalculated(*run.run, "dropped with the filter on");
}

TEST_F(DraggedStart, PassingsArrivingMidDragDoNotMoveAnotherHit)
{
    ASSERT_TRUE(corrections.BeginDrag(9));
    ASSERT_TRUE(corrections.DragOver(6));
    std::vector<std::pair<TRunHit*, uint64_t>> passings;
    // One at the end and one late passing that slips in above the dragged start.
    passings.push_back({run.run->AddHit(kStartTime + 190000, 4711, hfPassing, "", 1, 0, 0, 0), kStartTime + 190000});
    passings.push_back({run.run->AddHit(kStartTime + 50000, 4713, hfPassing, "", 1, 0, 0, 0), kStartTime + 50000});
    run.run->CalculateResults();
    // Every other hit's time is recorded after the arrivals, so the next DragOver can be checked
    // to move only the start.
    for (int i = 0; i < run.run->GetLogCount(); ++i)
        if (Row(i) != start) passings.push_back({Row(i), Row(i)->time});
    ASSERT_TRUE(corrections.DragOver(3));
    EXPECT_EQ(corrections.DraggedHit(), start);
    // Row(2) is read after the move, with the 50000 passing already in the log; the start takes
    // its time plus 1 ms.
    EXPECT_EQ(static_cast<int64_t>(start->time), static_cast<int64_t>(Row(2)->time) + 1);
    for (const auto& [hit, time] : passings) EXPECT_EQ(hit->time, time) << "a passing kept its time";
    EXPECT_EQ(corrections.Drop(), 3);
    ExpectAsRecalculated(*run.run, "passings arrived mid-drag");
}

TEST_F(DraggedStart, ADragWhoseRunGoesEndsWithoutTouchingIt)
{
    ASSERT_TRUE(corrections.BeginDrag(9));
    ASSERT_TRUE(corrections.DragOver(5));
    // Once the run is announced gone the drag holds nothing: DragOver is refused, Drop returns -1
    // and EndDrag has nothing to put back.
    notices.RunAboutToGo(*run.run);
    EXPECT_EQ(corrections.DraggedHit(), nullptr);
    EXPECT_FALSE(corrections.DragOver(2));
    EXPECT_EQ(corrections.Drop(), -1);
    corrections.EndDrag();
}

TEST_F(Corrections, DroppedCompetitorsNeverShareATransponder)
{
    // The passing of 4799 makes the run create a competitor for it, so the run starts with two.
    Timed({{0, 0, kStartEvent}, {10000, 4711}, {20000, 4799}});   // 4799 is nobody's yet
    ASSERT_EQ(run.run->GetCompetitorCount(), 2);
    ASSERT_NE(run.run->FindCompetitorByRegistryId(1), nullptr);
    // Ids 4 to 9 set up the rules: 4 shares Ivanov's 4711, 5 and 6 both have 0, 7 owns 4799, and 8
    // and 9 share 4755.
    event.Register({4, 33, "Kuznetsov", "Kart", -1}, 4711);   // Ivanov's transponder
    event.Register({5, 44, "Orlov", "Kart", -1}, 0);
    event.Register({6, 55, "Belov", "Kart", -1}, 0);
    event.Register({7, 66, "Popov", "Kart", -1}, 4799);
    event.Register({8, 77, "Zaitsev", "Kart", -1}, 4755);
    event.Register({9, 88, "Volkov", "Kart", -1}, 4755);
    struct Case {
        const char* what;
        std::vector<int32_t> ids;
        TRunCorrections::TDropResult result;
        int competitors;
    };
    // Transponder 0 does not count as shared, a competitor already in the run is refreshed rather
    // than added, and id 7 takes the place of the competitor made for 4799, so the count stays 4;
    // a refused drop adds nobody.
    const Case cases[] = {
        {"two dragged with one transponder", {8, 9}, TRunCorrections::TDropResult::kSharedTransponder, 2},
        {"one with the transponder of a competitor in the run", {4}, TRunCorrections::TDropResult::kSharedTransponder, 2},
        {"two with transponder 0", {5, 6}, TRunCorrections::TDropResult::kAdded, 4},
        {"the competitor already in the run, refreshed", {1}, TRunCorrections::TDropResult::kAdded, 4},
        {"taking over the competitor made for its transponder", {7}, TRunCorrections::TDropResult::kAdded, 4},
    };
    for (const Case& c : cases) {
        const int saves = event.saves;
        std::vector<AnsiString> names;
        // Names are read at registry index id - 1, which holds because ids were registered in
        // order 1 to 9.
        for (int32_t id : c.ids) names.push_back(event.registry[static_cast<size_t>(id - 1)].name);
        EXPECT_EQ(corrections.DropCompetitors(c.ids, names), c.result) << c.what;
        EXPECT_EQ(run.run->GetCompetitorCount(), c.competitors) << c.what;
        // The event is saved once for each accepted drop and never for a refused one.
        EXPECT_EQ(event.saves, saves + (c.result == TRunCorrections::TDropResult::kAdded ? 1 : 0)) << c.what;
        ExpectAsRecalculated(*run.run, c.what);
    }
    // Ivanov keeps his one crossing at 10000 after being refreshed: no laps, state 2.
    EXPECT_EQ(run.run->FindCompetitorByRegistryId(1)->GetLaps(), 0) << "Ivanov keeps his passing";
    EXPECT_EQ(run.run->FindCompetitorByRegistryId(1)->GetState(), 2);
    ASSERT_NE(run.run->FindCompetitorByRegistryId(7), nullptr);
    EXPECT_EQ(run.run->FindCompetitorByRegistryId(7)->GetState(), 2) << "Popov took over the passing of 4799";
    // The refused id 4 never entered the run.
    EXPECT_EQ(run.run->FindCompetitorByRegistryId(4), nullptr);
}

} // namespace
