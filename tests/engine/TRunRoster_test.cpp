// Run roster and hit editing: seating (with the takeover by transponder), refreshing and removing
// competitors; deleting, restoring and excluding hits; and that nothing a run keeps ever points at
// a competitor or hit that these operations destroyed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/RunLogCells.h"
#include "support/engine_run.h"
#include "support/fake_run_event.h"
#include "support/run_references.h"

using namespace testsupport;

namespace {

constexpr int64_t T0 = kStartTime;
// Converts the seconds that Passing takes into milliseconds of hit time.
constexpr int64_t S = 1000;

// Table cases are named in words in the test listing.
constexpr auto CaseName = [](const auto& info) { return std::string(info.param.name); };

// Adds a passing at T0 plus the given seconds, with hfPassing plus any extra flags, on the given
// loop. It returns the new hit so tests can aim edits at it.
TRunHit* Passing(RunInFolder& r, int64_t seconds, int32_t transponder, uint16_t loop = 0, uint32_t extra = 0)
{
    return r.run->AddHit(T0 + seconds * S, transponder, hfPassing | extra, "", 1, 0, loop, 0);
}

// Returns the first competitor in list order holding the transponder, or null; when two
// competitors hold it, the earlier one wins.
TRunCompetitor* WithTransponder(TRun& run, int32_t transponder)
{
    for (TRunCompetitor* c : run.Competitors()) {
        if (c->GetTransponder() == transponder)
            return c;
    }
    return nullptr;
}

// Position in the run's competitor list, or -1 when the competitor is not in it.
int IndexOf(TRun& run, const TRunCompetitor* competitor)
{
    const TPointerView<TRunCompetitor> list = run.Competitors();
    auto it = std::find(list.begin(), list.end(), competitor);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// Index in the log as currently shown, so the result depends on SetLogFilter; -1 when the hit is
// not shown.
int ShownIndexOf(TRun& run, const TRunHit* hit)
{
    for (int i = 0; i < run.GetLogCount(); ++i) {
        if (run.GetLogHit(i) == hit)
            return i;
    }
    return -1;
}

// Registry ids in grid order, with 0 for an empty grid place.
std::vector<int> GridIds(TRun& run)
{
    std::vector<int> ids;
    for (const TRunCompetitor* c : run.StartingGrid())
        ids.push_back(c ? c->GetRegistryId() : 0);
    return ids;
}

// Nothing the run keeps names a competitor or hit that it has freed.
void ExpectNothingDangling(TRun& run, const char* after)
{
    // FirstDanglingReference returns an empty string when it finds nothing, otherwise a
    // description such as "standings of hit 2". after names the step in the failure message.
    EXPECT_EQ(testsupport::FirstDanglingReference(run), "") << "after: " << after;
}

// Reads everything that the run window, the results lists and the reports read.
void FormatEverything(TRun& run)
{
    // Builds every text and colour the displays read. It covers each shown hit and its standings,
    // and each competitor reached through the list, the laps and best-lap orders, the class
    // groups, the grid and the leader. A pointer left at a freed object in any of these is
    // therefore read here.
    std::string all;
    for (int i = 0; i < run.GetLogCount(); ++i) {
        const TRunHit* h = run.GetLogHit(i);
        for (int column : std::initializer_list<int>{rlcPosition, rlcNumber, rlcName, rlcLapTime, rlcLap, rlcClockTime, rlcVoltage, rlcTransponder,
                           -1, -2, -3}) {
            all += HitColumnText(*h, column);
            // Both colours start with all bits set before each call.
            uint32_t background = 0xFFFFFFFF, text = 0xFFFFFFFF;
            HitColumnColors(*h, column, background, text);
        }
        for (const TRunHit* entry : h->standings)
            all += entry->GetNumberText() + entry->GetPositionText();
    }
    auto competitorTexts = [&](const TRunCompetitor* c) {
        all += c->GetName() + c->GetNumberText() + c->GetLapsText() + c->GetBestLapText() + c->GetPointsText()
               + c->GetPitStopsText();
        // Sort modes 0 to 2, each with the gap flag both ways.
        for (int mode : {0, 1, 2}) {
            all += c->GetTimeText(mode) + c->GetGapText(TSortMode{mode}, false) + c->GetGapText(TSortMode{mode}, true);
            all += std::to_string(c->GetGapToReference(TSortMode{mode}));
        }
        for (int n = 0; n < 4; ++n)
            all += c->GetQualLapTimeText(n);
        // A null lap entry is written as "-" and not read.
        for (const TRunHit* h : c->lapHits)
            all += h ? HitLapText(*h) : "-";
        all += std::to_string(c->GetSumOfLapTimes()) + std::to_string(c->GetLastLapTime());
    };
    for (const TRunCompetitor* c : run.Competitors())
        competitorTexts(c);
    for (const TRunCompetitor* c : run.GetLapsOrder())
        competitorTexts(c);
    for (const TRunCompetitor* c : run.GetBestLapOrder())
        competitorTexts(c);
    for (const TClassResults& group : run.GetClassGroups()) {
        for (const TRunCompetitor* c : group.competitors)
            competitorTexts(c);
    }
    for (const TRunCompetitor* c : run.StartingGrid()) {
        if (c)
            competitorTexts(c);
    }
    if (const TRunCompetitor* leader = run.GetLeader())
        competitorTexts(leader);
    EXPECT_FALSE(all.empty());
}

// ---- seating ----

enum class Holder { Nobody, Unknown, Registered };

// holder sets who holds transponder 7 before the seat; recordTransponder is the transponder in the
// seated competitor's record.
struct TakeoverCase {
    const char* name;
    Holder holder;               // who holds transponder 7 before the seat
    int32_t recordTransponder;   // transponder in the record of the competitor seated
    bool takesOver;
};

class Takeover : public testing::TestWithParam<TakeoverCase> {};

// Competitor 1 (transponder 11) is seated. For Registered, record 5 with transponder 7 is seated
// too; for Unknown, transponder 7 only passes, so the run holds it without a record. Record 3 then
// takes over the holder only when its record carries 7 and someone holds 7.
TEST_P(Takeover, SeatingARegisteredCompetitor)
{
    const TakeoverCase& c = GetParam();
    ScopedClock clock;
    FakeRunEvent event;
    event.Register({1, 101, "First", "Kart", 1}, 11);
    RunInFolder r(26, &event);
    r.Show();
    r.run->AddCompetitor(1, "First");
    if (c.holder == Holder::Registered) {
        event.Register({5, 105, "Holder", "Kart", 1}, 7);
        r.run->AddCompetitor(5, "Holder");
    }
    r.Event(T0, kStartEvent);
    FeedLaps(*r.run, 11, 10000, {60000, 60000, 60000});
    if (c.holder != Holder::Nobody)
        FeedLaps(*r.run, 7, 12000, {58000, 61000});
    r.run->CalculateResults();
    // The grid is filled with the whole list, so the test can check that a takeover hands the
    // holder's grid place on.
    r.run->StartingGrid().assign(r.run->Competitors().begin(), r.run->Competitors().end());

    // Registered only now: had it been known at the first passing, the run would have used it.
    event.Register({3, 103, "Record name", "Buggy", 2}, c.recordTransponder);
    const int countBefore = r.run->GetCompetitorCount();
    const TRunCompetitor* holder = WithTransponder(*r.run, 7);
    const int holderIndex = IndexOf(*r.run, holder);
    // Index and laps are read before the seat. After a takeover the test compares against these
    // and does not read the holder again.
    const int holderLaps = holder ? holder->GetLaps() : 0;

    // The name passed here wins over the record's "Record name", while the number, model and
    // transponder come from the record.
    TAddedCompetitor added = r.run->AddCompetitor(3, "Newcomer");
    ASSERT_TRUE(added.IsPlaced());
    ExpectNothingDangling(*r.run, "seat");
    EXPECT_EQ(added->GetRegistryId(), 3);
    EXPECT_EQ(added->GetName(), "Newcomer");
    EXPECT_EQ(added->GetNumber(), 103);
    EXPECT_EQ(added->GetModel(), "Buggy");
    EXPECT_EQ(added->GetTransponder(), c.recordTransponder);
    if (c.takesOver) {
        EXPECT_EQ(r.run->GetCompetitorCount(), countBefore);
        EXPECT_EQ(IndexOf(*r.run, added.Get()), holderIndex);
        EXPECT_EQ(added->GetStartPosition(), 0);
        EXPECT_EQ(added->GetLaps(), holderLaps);
        // After a takeover, every hit of transponder 7 points at the newcomer and shows its number
        // 103.
        for (const TRunHit* h : r.run->Hits()) {
            if (h->transponder == 7) {
                EXPECT_EQ(h->competitor, added.Get());
                EXPECT_EQ(h->GetNumber(), 103);
            }
        }
        // The grid place of the holder went to the newcomer.
        EXPECT_EQ(std::count(r.run->StartingGrid().begin(), r.run->StartingGrid().end(), added.Get()), 1);
    } else {
        EXPECT_EQ(r.run->GetCompetitorCount(), countBefore + 1);
        EXPECT_EQ(r.run->Competitors().back(), added.Get());
        // Appended with the next grid number: the count before the seat plus one.
        EXPECT_EQ(added->GetStartPosition(), countBefore + 1);
        EXPECT_EQ(added->GetLaps(), 0);
        if (holder) {
            EXPECT_EQ(WithTransponder(*r.run, 7), holder);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Holders, Takeover,
    testing::Values(TakeoverCase{"UnknownCompetitorOfTheTransponder", Holder::Unknown, 7, true},
                    TakeoverCase{"RegisteredCompetitorOfTheTransponder", Holder::Registered, 7, true},
                    TakeoverCase{"NobodyHoldsTheTransponder", Holder::Nobody, 7, false},
                    TakeoverCase{"RecordWithoutTransponderTakesNothingOver", Holder::Unknown, 0, false}),
    CaseName);

enum class RecordChange { Nothing, NewTransponder, Deleted };

// gridAfter lists registry ids in grid order after the second seat.
struct RefreshCase {
    const char* name;
    int32_t transponder;   // of the seated competitor and its record
    RecordChange change;
    bool sameObject;
    std::vector<int> gridAfter;
};

class Refresh : public testing::TestWithParam<RefreshCase> {};

// Record 3 is seated first and takes grid position 1. Unless its transponder is 0 it gets two
// laps, and it also gets a 5 s penalty. Its record then changes to number 130, and per case its
// transponder changes or the record is deleted, before id 3 is seated again as "Renamed".
TEST_P(Refresh, SeatingAnIdTheRunHoldsAgain)
{
    const RefreshCase& c = GetParam();
    ScopedClock clock;
    FakeRunEvent event;
    event.Register({3, 103, "Third", "Kart", 1}, c.transponder);
    event.Register({1, 101, "First", "Kart", 1}, 11);
    RunInFolder r(26, &event);
    r.Show();
    TRunCompetitor* seated = r.run->AddCompetitor(3, "Third").Get();
    r.run->AddCompetitor(1, "First");
    EXPECT_EQ(seated->GetStartPosition(), 1);
    r.Event(T0, kStartEvent);
    if (c.transponder != 0)
        FeedLaps(*r.run, c.transponder, 10000, {60000, 60000});
    FeedLaps(*r.run, 11, 11000, {60000});
    r.run->CalculateResults();
    seated->SetTimePenalty(5000);
    r.run->StartingGrid() = {seated, WithTransponder(*r.run, 11)};

    // Index 0 is record 3, the first one registered. transponders is erased alongside registry, so
    // both stay indexed alike.
    event.registry[0].number = 130;
    if (c.change == RecordChange::NewTransponder)
        event.transponders[0] = 9;
    if (c.change == RecordChange::Deleted) {
        event.registry.erase(event.registry.begin());
        event.transponders.erase(event.transponders.begin());
    }
    const int countBefore = r.run->GetCompetitorCount();
    TAddedCompetitor again = r.run->AddCompetitor(3, "Renamed");
    ExpectNothingDangling(*r.run, "refresh");
    EXPECT_EQ(GridIds(*r.run), c.gridAfter);

    if (c.change == RecordChange::Deleted) {
        // Not in the run: the caller owns it, and the run's competitor of that id is gone.
        ASSERT_FALSE(again.IsPlaced());
        // The run loses one competitor, and the grid keeps only competitor 1.
        EXPECT_EQ(r.run->GetCompetitorCount(), countBefore - 1);
        EXPECT_EQ(r.run->FindCompetitorByRegistryId(3), nullptr);
        EXPECT_EQ(again->GetRegistryId(), 3);
        EXPECT_EQ(again->GetName(), "");
        EXPECT_EQ(again->GetNumber(), 0);
        EXPECT_EQ(again->GetTransponder(), 0);
        return;
    }
    ASSERT_TRUE(again.IsPlaced());
    EXPECT_EQ(again->GetName(), "Renamed");
    EXPECT_EQ(again->GetNumber(), 130);
    EXPECT_EQ(r.run->GetCompetitorCount(), countBefore);
    // Same transponder: the same object, keeping its penalty, two laps and grid position, only
    // renamed and renumbered.
    if (c.sameObject) {
        EXPECT_EQ(again.Get(), seated);
        EXPECT_EQ(again->GetTimePenalty(), 5000);
        EXPECT_EQ(again->GetLaps(), 2);
        EXPECT_EQ(again->GetStartPosition(), 1);
        return;
    }
    // Rebuilt from nothing, at the end of the list, keeping its grid start position.
    EXPECT_EQ(r.run->Competitors().back(), again.Get());
    EXPECT_EQ(again->GetTimePenalty(), 0);
    EXPECT_EQ(again->GetStartPosition(), 1);
    EXPECT_EQ(again->GetLaps(), 0);
    // The penalty set on the rebuilt object shows whether the next seat rebuilds it again.
    again->SetTimePenalty(5000);
    // With transponder 9 now in both the record and the competitor, this seat keeps the object;
    // with transponder 0 it rebuilds it again.
    TAddedCompetitor third = r.run->AddCompetitor(3, "Renamed");
    EXPECT_EQ(third->GetTimePenalty(), c.transponder == 0 ? 0 : 5000) << "rebuilt only while the record has no transponder";
    ExpectNothingDangling(*r.run, "third seat");
}

// An unchanged transponder keeps the object, a new transponder or none rebuilds it, and a deleted
// record takes it out, leaving grid {1}.
INSTANTIATE_TEST_SUITE_P(
    Records, Refresh,
    testing::Values(RefreshCase{"SameTransponderKeepsTheCompetitor", 7, RecordChange::Nothing, true, {3, 1}},
                    RefreshCase{"NewTransponderRebuildsIt", 7, RecordChange::NewTransponder, false, {3, 1}},
                    RefreshCase{"NoTransponderRebuildsItOnEveryCall", 0, RecordChange::Nothing, false, {3, 1}},
                    RefreshCase{"DeletedRecordTakesItOutOfTheRun", 7, RecordChange::Deleted, false, {1}}),
    CaseName);

// Run settings made before seating are copied into each competitor, and grid positions follow
// seating order.
TEST(Roster, SeatingIntoAnEmptyRunNumbersTheGridInOrder)
{
    ScopedClock clock;
    FakeRunEvent event;
    event.Register({1, 101, "A", "", 1}, 11);
    // Record B has transponder 0 and is still seated.
    event.Register({2, 102, "B", "", 1}, 0);
    RunInFolder r(26, &event);
    r.run->SetInvertDirection(1);
    r.run->SetSectorCount(3);
    r.run->SetQualLapsMode(1);
    r.run->SetQualLapsCount(2);
    EXPECT_EQ(r.run->AddCompetitor(1, "A")->GetStartPosition(), 1);
    TRunCompetitor* b = r.run->AddCompetitor(2, "B").Get();
    EXPECT_EQ(b->GetStartPosition(), 2);
    EXPECT_EQ(b->directionInverted, 1);
    EXPECT_EQ(b->sectorCount, 3);
    EXPECT_EQ(b->qualMode, 1);
    EXPECT_EQ(b->qualCount, 2);
    EXPECT_EQ(r.run->GetCompetitorCount(), 2);
}

// An id without a record yields a competitor the run does not hold. TakeUnplaced hands it over
// once, and Get keeps returning the same pointer afterwards.
TEST(Roster, CompetitorOfAnIdWithoutRecordBelongsToTheCaller)
{
    ScopedClock clock;
    FakeRunEvent event;
    RunInFolder r(26, &event);
    {
        // Dropped unused: freed with the result (the leak checker of the test build would see it).
        r.run->AddCompetitor(42, "Nobody");
    }
    TAddedCompetitor added = r.run->AddCompetitor(42, "Nobody");
    EXPECT_FALSE(added.IsPlaced());
    EXPECT_EQ(r.run->GetCompetitorCount(), 0);
    std::unique_ptr<TRunCompetitor> mine = added.TakeUnplaced();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine.get(), added.Get());
    EXPECT_FALSE(added.IsPlaced());
    EXPECT_EQ(added.TakeUnplaced(), nullptr);
    // A run without an event has no records either.
    RunInFolder bare;
    EXPECT_FALSE(bare.run->AddCompetitor(1, "X").IsPlaced());
}

struct RemoveCase {
    const char* name;
    uint16_t loop;   // of its only passing; 0xFF for none
    // left is both the return value of RemoveCompetitor(3) and the count that remains.
    int left;
};

class Remove : public testing::TestWithParam<RemoveCase> {};

// Competitor 1 laps on transponder 11. Competitor 3 gets either no passing, one pit-loop passing
// or one track passing at 20 s, and only the first two let it leave.
TEST_P(Remove, OnlyACompetitorWithoutPassingLeaves)
{
    ScopedClock clock;
    FakeRunEvent event;
    event.Register({3, 103, "Third", "", 1}, 33);
    event.Register({1, 101, "First", "", 1}, 11);
    RunInFolder r(26, &event);
    r.Show();
    r.run->AddCompetitor(3, "Third");
    r.run->AddCompetitor(1, "First");
    r.Event(T0, kStartEvent);
    FeedLaps(*r.run, 11, 10000, {60000});
    if (GetParam().loop != 0xFF)
        Passing(r, 20, 33, GetParam().loop);
    r.run->CalculateResults();
    // Class gaps and a full grid are set so the removal has references and grid places to clear.
    r.run->ComputeAllClassGaps();
    r.run->StartingGrid().assign(r.run->Competitors().begin(), r.run->Competitors().end());

    // RemoveCompetitor returns the count left; the unknown id 99 removes nothing and returns the
    // same count.
    EXPECT_EQ(r.run->RemoveCompetitor(3), GetParam().left);
    EXPECT_EQ(r.run->GetCompetitorCount(), GetParam().left);
    ExpectNothingDangling(*r.run, "remove");
    // The grid shrinks together with the list.
    EXPECT_EQ(r.run->StartingGrid().size(), static_cast<size_t>(GetParam().left));
    EXPECT_EQ(r.run->RemoveCompetitor(99), GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(Passings, Remove,
                         testing::Values(RemoveCase{"NoPassingYet", 0xFF, 1},
                                         RemoveCase{"OnlyAPitPassingKeepsStateZero", 0x40, 1},
                                         RemoveCase{"OnTrack", 0, 2}),
                         CaseName);

// ---- hit editing ----

enum class Target { LapOnePassing, ManualPassing, YellowEvent, IgnoredPassing };
enum class Edit { DeleteShown, DeleteFromLog, Exclude, Undelete };

struct HitEditCase {
    const char* name;
    Target target;
    Edit edit;
    int filter;            // log filter transponder, -1 off
    uint8_t excluded;      // argument of an exclude
    bool stays;            // the hit is still in the hit list afterwards
    uint32_t flagsAfter;   // of those tested below, the ones it carries afterwards
    int laps;              // of transponder 11 afterwards
    int bestLap;
    bool savesHitsFile;
    bool restorable;       // undelete (after a delete) or include (after an exclude) brings back 4 laps, best 55 s
};

// The flags the edits set or clear; flagsAfter is compared after masking with these.
constexpr uint32_t kEditFlags = hfDeleted | hfExcluded | hfIgnored;

class HitEdit : public testing::TestWithParam<HitEditCase> {};

// Transponder 11: laps of 55, 65 and 60 s, an ignored passing 10 s after the third, and a manual
// fourth lap of 60 s; transponder 22 alongside; a yellow flag in between.
TEST_P(HitEdit, DeleteRestoreAndExclude)
{
    // Each case runs one edit on one target, then checks the hit list, the flags, the laps and
    // whether the hits file was saved. A full recalculation must agree, and restorable cases are
    // then undone.
    const HitEditCase& c = GetParam();
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    // Minimum lap of 30 s; the passing at 200 s, 10 s after the one at 190 s, is the one the run
    // flags ignored.
    r.run->SetMinLapTime(30000);
    r.Event(T0, kStartEvent);
    Passing(r, 10, 11);
    Passing(r, 12, 22);
    TRunHit* lapOne = Passing(r, 65, 11);
    Passing(r, 75, 22);
    TRunHit* yellow = r.Event(T0 + 100 * S, kYellowEvent);
    Passing(r, 130, 11);
    Passing(r, 140, 22);
    Passing(r, 190, 11);
    TRunHit* ignored = Passing(r, 200, 11);
    TRunHit* manual = Passing(r, 250, 11, 0, hfManual);
    // Transponder 11 crosses at 10, 65, 130, 190 and 250 s, giving laps of 55, 65, 60 and 60 s:
    // four laps, best 55 s. The first crossing gives no lap in this run.
    r.run->CalculateResults();
    ASSERT_TRUE(ignored->Has(hfIgnored));
    TRunCompetitor* eleven = WithTransponder(*r.run, 11);
    ASSERT_EQ(eleven->GetLaps(), 4);
    ASSERT_EQ(eleven->GetBestLapTime(), 55000);

    TRunHit* target = c.target == Target::LapOnePassing   ? lapOne
                      : c.target == Target::ManualPassing ? manual
                      : c.target == Target::YellowEvent   ? yellow
                                                          : ignored;
    // Taken before the filter is set, so it indexes the unfiltered run log that DeleteHit takes.
    // shownIndex below indexes the filtered log that DeleteShownHit, SetHitExcluded and
    // UndeleteHit take.
    const int runLogIndex = ShownIndexOf(*r.run, target);
    if (c.filter != -1)
        r.run->SetLogFilter(c.filter);
    const int shownIndex = ShownIndexOf(*r.run, target);
    ASSERT_GE(shownIndex, 0);
    const size_t hitsBefore = r.run->Hits().size();
    const int shownBefore = r.run->GetLogCount();
    // Removed so that the check after the edit shows whether the edit saved the hits file.
    std::filesystem::remove(r.run->GetHitsFileName());

    switch (c.edit) {
    case Edit::DeleteShown: r.run->DeleteShownHit(shownIndex); break;
    case Edit::DeleteFromLog: r.run->DeleteHit(static_cast<unsigned>(runLogIndex)); break;
    case Edit::Exclude: r.run->SetHitExcluded(shownIndex, c.excluded); break;
    case Edit::Undelete: r.run->UndeleteHit(shownIndex); break;
    }

    ExpectNothingDangling(*r.run, "edit");
    EXPECT_EQ(std::filesystem::exists(r.run->GetHitsFileName()), c.savesHitsFile);
    const auto& hits = r.run->Hits();
    const bool stays = std::find(hits.begin(), hits.end(), target) != hits.end();
    ASSERT_EQ(stays, c.stays);
    EXPECT_EQ(hits.size(), hitsBefore - (c.stays ? 0 : 1));
    EXPECT_EQ(r.run->GetLogCount(), shownBefore - (c.stays ? 0 : 1));
    // A removal renumbers the hits, so each hit's index equals its position in the list.
    for (size_t i = 0; i < hits.size(); ++i)
        EXPECT_EQ(hits[i]->index, static_cast<int32_t>(i)) << "positions follow the hit list";
    if (c.stays) {
        EXPECT_EQ(target->flags & kEditFlags, c.flagsAfter);
    }
    if (c.target == Target::YellowEvent && !c.stays) {
        for (const TRunHit* h : hits)
            EXPECT_FALSE(h->Has(hfYellow)) << "the yellow state went with its command";
    }
    EXPECT_EQ(eleven->GetLaps(), c.laps);
    EXPECT_EQ(eleven->GetBestLapTime(), c.bestLap);

    // A full recalculation agrees with what the edit left.
    r.run->Recalculate(false);
    ExpectNothingDangling(*r.run, "recalculate");
    EXPECT_EQ(eleven->GetLaps(), c.laps);
    EXPECT_EQ(eleven->GetBestLapTime(), c.bestLap);

    if (c.restorable) {
        const int index = ShownIndexOf(*r.run, target);
        if (c.edit == Edit::Exclude)
            r.run->SetHitExcluded(index, 0);
        else
            r.run->UndeleteHit(index);
        EXPECT_EQ(target->flags & kEditFlags, 0u);
        EXPECT_EQ(eleven->GetLaps(), 4);
        EXPECT_EQ(eleven->GetBestLapTime(), 55000);
    }
}

// Deleting the 65 s passing merges two laps: crossings at 10, 130, 190 and 250 s give 120, 60 and
// 60 s, so 3 laps with best 60 s. Restoring the ignored passing at 200 s splits the last lap into
// 10 and 50 s: 5 laps, best 10 s. Excluding keeps 4 laps but drops the 55 s lap from the best. An
// exclude argument of 2 sets no flag but still saves.
INSTANTIATE_TEST_SUITE_P(
    Edits, HitEdit,
    testing::Values(
        HitEditCase{"DeletedPassingStaysFlagged", Target::LapOnePassing, Edit::DeleteShown, -1, 0, true, hfDeleted, 3, 60000, false, true},
        HitEditCase{"DeletedManualPassingLeaves", Target::ManualPassing, Edit::DeleteShown, -1, 0, false, 0, 3, 55000, false, false},
        HitEditCase{"DeletedEventLeaves", Target::YellowEvent, Edit::DeleteShown, -1, 0, false, 0, 4, 55000, false, false},
        HitEditCase{"PassingDeletedFromTheLogIsGoneForGood", Target::LapOnePassing, Edit::DeleteFromLog, -1, 0, false, 0, 3, 60000, false, false},
        HitEditCase{"EventDeletedFromTheLogLeaves", Target::YellowEvent, Edit::DeleteFromLog, -1, 0, false, 0, 4, 55000, false, false},
        HitEditCase{"ExcludedPassingKeepsItsLapButNotTheBest", Target::LapOnePassing, Edit::Exclude, -1, 1, true, hfExcluded, 4, 60000, true, true},
        HitEditCase{"ExcludeReadsOnlyBitZero", Target::LapOnePassing, Edit::Exclude, -1, 2, true, 0, 4, 55000, true, false},
        HitEditCase{"ExcludedEventChangesNoFlagButSaves", Target::YellowEvent, Edit::Exclude, -1, 1, true, 0, 4, 55000, true, false},
        HitEditCase{"RestoredIgnoredPassingCounts", Target::IgnoredPassing, Edit::Undelete, -1, 0, true, 0, 5, 10000, false, false},
        HitEditCase{"RestoringAnUntouchedHitDoesNothing", Target::LapOnePassing, Edit::Undelete, -1, 0, true, 0, 4, 55000, false, false},
        HitEditCase{"FilteredDeletedPassingStaysFlagged", Target::LapOnePassing, Edit::DeleteShown, 11, 0, true, hfDeleted, 3, 60000, false, true},
        HitEditCase{"FilteredDeletedManualPassingLeavesBothLogs", Target::ManualPassing, Edit::DeleteShown, 11, 0, false, 0, 3, 55000, false, false},
        HitEditCase{"FilteredDeletedEventLeavesBothLogs", Target::YellowEvent, Edit::DeleteShown, 22, 0, false, 0, 4, 55000, false, false},
        HitEditCase{"DeletedFromTheLogLeavesTheFilteredLogToo", Target::LapOnePassing, Edit::DeleteFromLog, 11, 0, false, 0, 3, 60000, false, false}),
    CaseName);

// A is seated with record transponder 7, and the twin is seated directly with transponder 7.
// Refreshing B makes the twin take the passings of 7 as well, so both competitors hold the same
// passings.
TEST(HitEditing, APassingTwoCompetitorsTookLeavesNeitherWhenDeleted)
{
    ScopedClock clock;
    FakeRunEvent event;
    event.Register({1, 101, "A", "", 1}, 7);
    event.Register({2, 102, "B", "", 1}, 7);
    RunInFolder r(26, &event);
    r.Show();
    r.run->AddCompetitor(1, "A");
    // A run read from an event file may hold two competitors of one transponder.
    TRunCompetitor* twin = r.run->SeatCompetitor(std::make_unique<TRunCompetitor>(2));
    twin->SetTransponder(7);
    r.Event(T0, kStartEvent);
    FeedLaps(*r.run, 7, 10000, {60000, 60000});
    r.run->AddCompetitor(2, "B");   // refreshed: takes the passings of 7 as well
    ASSERT_EQ(twin->GetLaps(), 2);
    // The last log entry is the last passing of transponder 7.
    r.run->DeleteHit(static_cast<unsigned>(r.run->GetLogCount() - 1));
    ExpectNothingDangling(*r.run, "delete");
    r.run->Recalculate(false);
    // Recalculating and reading everything after the delete reaches both holders of the removed
    // passing.
    FormatEverything(*r.run);
}

// The hit list holds the start event and one passing flagged deleted. Index -1 and the shown
// count, one past the end, are given to each of the four edits; nothing changes and no hits file
// is written.
TEST(HitEditing, IndexesOutsideTheirListChangeNothing)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.Event(T0, kStartEvent);
    Passing(r, 10, 11)->flags |= hfDeleted;
    r.run->SetLogFilter(11);
    const int shown = r.run->GetLogCount();
    std::filesystem::remove(r.run->GetHitsFileName());
    for (int index : {-1, shown}) {
        r.run->DeleteShownHit(index);
        r.run->SetHitExcluded(index, 1);
        r.run->UndeleteHit(index);
        r.run->DeleteHit(static_cast<unsigned>(index));
    }
    EXPECT_EQ(r.run->Hits().size(), 2u);
    EXPECT_TRUE(r.run->Hits()[1]->Has(hfDeleted));
    EXPECT_FALSE(r.run->Hits()[1]->Has(hfExcluded));
    EXPECT_FALSE(std::filesystem::exists(r.run->GetHitsFileName()));
}

// A plain hfGreen or hfFinished event does not count as a start or finish hit; only kStartEvent
// and kFinishEvent are found.
TEST(HitEditing, StartAndFinishAreFoundByTheirCommandsOnly)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    EXPECT_EQ(r.run->HasStartHit(), 0);
    EXPECT_EQ(r.run->HasFinishHit(), 0);
    r.Event(T0, hfGreen);
    r.Event(T0 + 10 * S, hfFinished);
    EXPECT_EQ(r.run->HasStartHit(), 0);
    EXPECT_EQ(r.run->HasFinishHit(), 0);
    r.Event(T0 + 20 * S, kStartEvent);
    EXPECT_EQ(r.run->HasStartHit(), 1);
    EXPECT_EQ(r.run->HasFinishHit(), 0);
    r.Event(T0 + 30 * S, kFinishEvent);
    EXPECT_EQ(r.run->HasFinishHit(), 1);
}

// ---- all together, in the middle of a run ----

TEST(RosterMidRun, RemovingCompetitorsAndHitsThenRecalculatingSortingAndFormattingEverything)
{
    ScopedClock clock;
    FakeRunEvent event;
    // Four records over classes 10 and 20; record 5 has no transponder.
    event.Register({1, 101, "Sector Man", "Kart", 10}, 11);
    event.Register({2, 102, "Pit Man", "Kart", 10}, 22);
    event.Register({3, 103, "Pit Only", "Buggy", 20}, 33);
    event.Register({5, 105, "No Transponder", "Buggy", 20}, 0);
    RunInFolder r(26, &event);
    r.Show();
    for (int id : {1, 2, 3, 5})
        r.run->AddCompetitor(id, "seated");
    r.run->SetQualLapsMode(1);
    r.run->SetQualLapsCount(3);
    r.run->SetSplitClasses(1);

    r.Event(T0 - 60 * S, kWarmUpEvent);
    r.Event(T0, kStartEvent);
    Passing(r, 5, 33, 0x40);   // into the pit lane only: still no passing that counts
    for (int lap = 0; lap < 6; ++lap) {
        const int64_t at = 10 + lap * 60;
        Passing(r, at, 11);
        Passing(r, at + 20, 11, 0x10);
        Passing(r, at + 40, 11, 0x20);
        Passing(r, at + 2, 22);
        Passing(r, at + 3, 77);   // unknown until it is registered below
        if (lap == 2) {
            Passing(r, at + 30, 22, 0x40);
            Passing(r, at + 45, 22, 0x50);
        }
    }
    r.Event(T0 + 200 * S, kYellowEvent);
    Passing(r, 395, 11, 0, hfManual);
    r.run->CalculateResults();
    r.run->ComputeAllClassGaps();
    r.run->StartingGrid().assign(r.run->Competitors().begin(), r.run->Competitors().end());
    // An empty grid place at the end, which every reader of the grid must skip.
    r.run->StartingGrid().push_back(nullptr);
    r.run->SetLogFilter(11);
    ExpectNothingDangling(*r.run, "set-up");
    // Five competitors: the four records plus the run's own competitor for the unknown transponder
    // 77.
    ASSERT_EQ(r.run->GetCompetitorCount(), 5);

    // The roster changes.
    EXPECT_EQ(r.run->RemoveCompetitor(3), 4);
    ExpectNothingDangling(*r.run, "remove the pit-only competitor");
    // Registering 77 under record 7 lets the next seat take over the unknown competitor.
    event.Register({7, 107, "Late Entry", "Kart", 10}, 77);
    r.run->AddCompetitor(7, "Late Entry");
    ExpectNothingDangling(*r.run, "take over the unknown transponder");
    // Record 5 has no transponder, so each seat rebuilds its competitor.
    r.run->AddCompetitor(5, "Rebuilt");
    ExpectNothingDangling(*r.run, "rebuild a competitor without transponder");
    // Index 1 is record 2; changing its transponder from 22 to 23 makes the next seat rebuild it.
    event.transponders[1] = 23;
    r.run->AddCompetitor(2, "New Transponder");
    ExpectNothingDangling(*r.run, "rebuild a competitor with a new transponder");
    // Competitor 3 still has its record after the removal, so it is seated again.
    EXPECT_TRUE(r.run->AddCompetitor(3, "Gone").IsPlaced());
    // Index 2 is record 3, the third registered. With the record gone, the next seat removes
    // competitor 3 from the run and returns it unplaced.
    event.registry.erase(event.registry.begin() + 2);
    event.transponders.erase(event.transponders.begin() + 2);
    EXPECT_FALSE(r.run->AddCompetitor(3, "Gone").IsPlaced());
    ExpectNothingDangling(*r.run, "drop a competitor whose record is gone");

    // The hit edits: the manual passing that completed the last counted lap, from the run log;
    // then the timed passing that completes the last lap now, the yellow flag and the start, from
    // the filtered log.
    TRunCompetitor* eleven = WithTransponder(*r.run, 11);
    ASSERT_NE(eleven, nullptr);
    // The manual passing at 395 s closes the last counted lap.
    TRunHit* lastLap = eleven->lapHits.back();
    ASSERT_TRUE(lastLap && lastLap->Has(hfManual));
    r.run->SetLogFilter(-1);
    const int lastLapInRunLog = ShownIndexOf(*r.run, lastLap);
    r.run->SetLogFilter(11);
    // DeleteHit takes the unfiltered run-log index even while the filter is on.
    r.run->DeleteHit(static_cast<unsigned>(lastLapInRunLog));
    ExpectNothingDangling(*r.run, "delete the last counted lap from the run log");
    ASSERT_NE(eleven->lapHits.back(), nullptr);
    // After that delete, the timed passing that now closes the last lap is deleted through the
    // filtered log.
    r.run->DeleteShownHit(ShownIndexOf(*r.run, eleven->lapHits.back()));
    ExpectNothingDangling(*r.run, "delete the new last lap from the shown log");
    for (uint32_t command : {hfYellowCmd, hfStartCmd}) {
        // Keeps the last shown event that carries the command.
        int index = -1;
        for (int i = 0; i < r.run->GetLogCount(); ++i) {
            if (r.run->GetLogHit(i)->Has(command))
                index = i;
        }
        // The filtered log also shows events, which this assertion relies on.
        ASSERT_GE(index, 0);
        r.run->DeleteShownHit(index);
        ExpectNothingDangling(*r.run, "delete a shown event");
    }
    // Shown indexes 2 and 3 of the filtered log, whatever hits sit there at this point.
    r.run->SetHitExcluded(2, 1);
    r.run->UndeleteHit(3);
    ExpectNothingDangling(*r.run, "exclude and restore shown passings");

    // The run goes on.
    Passing(r, 420, 11);
    Passing(r, 421, 23);
    Passing(r, 423, 77);
    r.Event(T0 + 430 * S, kFinishEvent);
    Passing(r, 480, 11);
    ExpectNothingDangling(*r.run, "live intake after the edits");

    // Recalculate, sort every way, format everything.
    r.run->Recalculate(true);
    ExpectNothingDangling(*r.run, "recalculate");
    // Every split setting, sort modes 0 to 4 and the tie-break keys 0, name and number. For each,
    // gaps are computed and then cleared, with everything read in both states.
    for (int split : {1, 0}) {
        r.run->SetSplitClasses(split);
        for (int mode = 0; mode <= 4; ++mode) {
            r.run->SetSortMode(TSortMode{mode});
            for (int key : std::initializer_list<int>{0, rlcName, rlcNumber}) {
                TieBreakKey tieBreak(key);
                r.run->SortByColumn(key);
                r.run->ComputeAllClassGaps();
                FormatEverything(*r.run);
                r.run->ClearGaps();
                FormatEverything(*r.run);
            }
        }
    }
    r.run->SetLogFilter(-1);
    FormatEverything(*r.run);
    ExpectNothingDangling(*r.run, "the end");

    // What was saved reads back into a run that agrees.
    RunInFolder copy(26, &event);
    std::filesystem::copy_file(r.run->GetHitsFileName(), copy.run->GetHitsFileName());
    for (const TRunCompetitor* c : r.run->Competitors())
        copy.run->AddCompetitor(c->GetRegistryId(), c->GetName());
    copy.Show();
    copy.run->Recalculate(false);
    EXPECT_EQ(copy.run->Hits().size(), r.run->Hits().size());
    ASSERT_NE(WithTransponder(*copy.run, 11), nullptr);
    EXPECT_EQ(WithTransponder(*copy.run, 11)->GetLaps(), WithTransponder(*r.run, 11)->GetLaps());
    FormatEverything(*copy.run);
}

// ---- the reference check itself ----

// A check that never fails proves nothing: each case plants one reference to an object the run
// does not hold and expects the check to name it.
struct PlantedCase {
    const char* name;
    // plant puts one reference into the run; found is the description the check must return.
    void (*plant)(TRun& run, TRunHit& foreignHit, TRunCompetitor& foreignCompetitor);
    const char* found;
};

class Planted : public testing::TestWithParam<PlantedCase> {};

// The run is checked clean first, so the description returned afterwards can only come from the
// planted reference. The foreign objects live on the test's stack until the check is done.
TEST_P(Planted, TheCheckNamesAReferenceToAnObjectTheRunDoesNotHold)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.Event(T0, kStartEvent);
    FeedLaps(*r.run, 7, 10000, {60000});
    r.run->CalculateResults();
    ASSERT_EQ(testsupport::FirstDanglingReference(*r.run), "");

    TRunHit foreignHit(static_cast<uint64_t>(T0));
    TRunCompetitor foreignCompetitor(99);
    GetParam().plant(*r.run, foreignHit, foreignCompetitor);
    EXPECT_EQ(testsupport::FirstDanglingReference(*r.run), GetParam().found);
}

// Hit numbers in the descriptions are indexes into the hit list, while grid places count from 1:
// the pointer planted at grid index 1, after a null place, is reported as place 2.
INSTANTIATE_TEST_SUITE_P(
    References, Planted,
    testing::Values(
        PlantedCase{"StandingsEntry", [](TRun& run, TRunHit& hit, TRunCompetitor&) { run.Hits()[2]->standings.Append(&hit); },
                    "standings of hit 2"},
        PlantedCase{"HitsCompetitor", [](TRun& run, TRunHit&, TRunCompetitor& c) { run.Hits()[1]->competitor = &c; },
                    "competitor of hit 1"},
        PlantedCase{"LapList", [](TRun& run, TRunHit& hit, TRunCompetitor&) { run.GetCompetitor(0)->lapHits.push_back(&hit); },
                    "lap list of transponder 7"},
        PlantedCase{"GapReference", [](TRun& run, TRunHit&, TRunCompetitor& c) { run.GetCompetitor(0)->SetReference(&c); },
                    "gap reference of transponder 7"},
        PlantedCase{"GridPlace",
                    [](TRun& run, TRunHit&, TRunCompetitor& c) {
                        run.StartingGrid() = {nullptr, &c};
                    },
                    "starting grid place 2"}),
    CaseName);

} // namespace
