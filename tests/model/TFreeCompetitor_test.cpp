// Free competitors (pilots): ids, list edits, and the result rule behind their sort.
#include "model/TFreeCompetitor.h"

#include <gtest/gtest.h>

#include "engine/TRun.h"
#include "model/TGroup.h"
#include "platform/strings.h"
#include "support/engine_run.h"
#include "support/event_fixture.h"
#include "support/texts.h"

using namespace testsupport;


namespace {

// Every hit time in these tests is an offset from this start time.
constexpr int64_t T0 = testsupport::kStartTime;

// Each test gets an event holding group "G". Run, Seat and Pilot build the runs, seat pilots on
// them and make free competitors that are not in the event's list.
class PilotsTest : public EventTest {
protected:
    PilotsTest() : EventTest("G") {}

    TRun* Run(const char* utf8Name, TRunMode mode)
    {
        TRun* run = event->AddRun(group, A(utf8Name));
        run->SetRunMode(mode);
        run->GetLogCount(); // hits in memory, as the run window has them
        // Each run opens with a start hit at T0, before any passing that Seat adds.
        run->AddHit(T0, 0, kStartEvent, "", 0, 0, 0, 0);
        return run;
    }

    // Seats pilot on a run competitor of run that drives the given laps (ms each) after a first crossing.
    TRunCompetitor* Seat(TRun* run, int32_t pilot, int32_t transponder, std::vector<int32_t> laps, int32_t bestLapPenalty = 0)
    {
        // The first crossing is offset by the transponder, so each seat crosses at its own time.
        // With transponder 11 and laps {61000, 65000}, the passings fall at T0+5011, T0+66011 and
        // T0+131011.
        int64_t t = T0 + 5000 + transponder;
        run->AddHit(t, transponder, hfPassing, "", 0, 0, 0, 0);
        for (int32_t lap : laps) {
            t += lap;
            run->AddHit(t, transponder, hfPassing, "", 0, 0, 0, 0);
        }
        // Results are recalculated before the lookup so that a run competitor exists for the new
        // transponder.
        run->CalculateResults();
        TRunCompetitor* c = nullptr;
        // If several competitors share the transponder, the last one wins.
        for (int i = 0; i < run->GetCompetitorCount(); ++i)
            if (run->GetCompetitor(i)->GetTransponder() == transponder) c = run->GetCompetitor(i);
        // The check does not stop the test, so a missing seat leaves Seat returning null.
        EXPECT_NE(c, nullptr);
        if (c) {
            // The link to the pilot and the penalty are set after CalculateResults, straight on
            // the competitor found.
            c->freeCompetitorId = pilot;
            c->SetBestLapPenalty(bestLapPenalty);
        }
        return c;
    }

    // The pilot has the name "P" and is never added to the event. Its runs list alone decides
    // which runs count.
    TFreeCompetitor Pilot(int32_t id, std::vector<TRun*> runs)
    {
        return TFreeCompetitor{id, "P", std::move(runs)};
    }

    // The clock stays at one hour after T0 for the whole life of the fixture.
    ScopedClock clock{T0 + 3600 * 1000};
};

} // namespace

// The first new pilot gets id 1 and the default name. Ids keep rising after a delete: A, B and C
// take 2, 3 and 4, and the next new pilot takes 5.
TEST_F(PilotsTest, NewPilotsTakeRisingIdsFromOne)
{
    event->NewFreeCompetitor();
    ASSERT_EQ(event->GetFreeCompetitorCount(), 1);
    EXPECT_EQ(event->GetFreeCompetitor(0)->id, 1);
    EXPECT_EQ(event->GetFreeCompetitor(0)->name, A("Новый участник"));
    event->DeleteFreeCompetitor(0);
    for (const char* name : {"A", "B", "C"}) event->AddFreeCompetitor(name);
    event->NewFreeCompetitor();
    std::vector<int32_t> ids;
    for (int i = 0; i < event->GetFreeCompetitorCount(); ++i) ids.push_back(event->GetFreeCompetitor(i)->id);
    EXPECT_EQ(ids, (std::vector<int32_t>{2, 3, 4, 5}));
    EXPECT_EQ(files.saves, 1); // only the group's
}

// For indexes outside the list, DeleteFreeCompetitor returns the index it was given and removes
// nothing. SetFreeCompetitorName changes nothing, and GetFreeCompetitor returns null.
TEST_F(PilotsTest, EditsOutsideTheListDoNothing)
{
    event->AddFreeCompetitor("A");
    event->AddFreeCompetitor("B");
    EXPECT_EQ(event->DeleteFreeCompetitor(-1), -1);
    EXPECT_EQ(event->DeleteFreeCompetitor(2), 2);
    event->SetFreeCompetitorName(2, "X");
    event->SetFreeCompetitorName(-1, "X");
    EXPECT_EQ(event->GetFreeCompetitorCount(), 2);
    EXPECT_EQ(event->GetFreeCompetitor(2), nullptr);
    event->SetFreeCompetitorName(1, "B2");
    EXPECT_EQ(event->DeleteFreeCompetitor(0), 0);
    ASSERT_EQ(event->GetFreeCompetitorCount(), 1);
    EXPECT_EQ(event->GetFreeCompetitor(0)->name, "B2");
}

// Sort mode 1 orders names by their bytes: the empty name comes first and upper case comes before
// lower case. Modes 0 and -3 leave the order as it is.
TEST_F(PilotsTest, SortByNameIsByteOrder)
{
    for (const char* name : {"б", "Я", "b", "B", "", "Bb"}) event->AddFreeCompetitor(A(name));
    event->SortFreeCompetitors(1, nullptr);
    std::vector<AnsiString> names;
    for (int i = 0; i < event->GetFreeCompetitorCount(); ++i) names.push_back(event->GetFreeCompetitor(i)->name);
    EXPECT_EQ(names, (std::vector<AnsiString>{"", "B", "Bb", "b", A("Я"), A("б")}));
    event->SortFreeCompetitors(0, nullptr);
    event->SortFreeCompetitors(-3, nullptr);
    EXPECT_EQ(event->GetFreeCompetitor(0)->name, "");
    EXPECT_EQ(event->GetFreeCompetitor(5)->name, A("б"));
}

TEST_F(PilotsTest, PracticeResultIsTheBestLapOfTheSeriesWithItsPenalty)
{
    TRun* t1 = Run("Тренировка 1", TRunMode::Practice);
    TRun* t2 = Run("Тренировка 2", TRunMode::Practice);
    TRun* other = Run("Квалификация 1", TRunMode::Practice);
    Seat(t1, 7, 11, {61000, 65000}, 1000);
    Seat(t2, 7, 12, {60500});
    Seat(other, 7, 13, {50000});
    // The series is the runs whose name shares t1's first word, so "Квалификация 1" and its 50000
    // lap do not count. The best lap in t1 is 61000, which gives 62000 with its penalty; t2 gives
    // 60500 with none, so 60500 wins.
    EXPECT_EQ(GetFreeCompetitorResult(Pilot(7, {t1, t2, other}), t1), 60500);
    EXPECT_EQ(GetFreeCompetitorResult(Pilot(7, {t1}), t1), 62000);
    // The test reads the bare best lap while the value kept carries its penalty.
    EXPECT_EQ(GetFreeCompetitorResult(Pilot(7, {t2, t1}), t1), 60500);
    EXPECT_EQ(GetFreeCompetitorResult(Pilot(8, {t1, t2}), t1), 0); // seated nowhere
}

TEST_F(PilotsTest, PenaltyKeptWhileTheBareLapDecides)
{
    TRun* t2 = Run("Тренировка 2", TRunMode::Practice);
    TRun* t1 = Run("Тренировка 1", TRunMode::Practice);
    // Bare laps are 60800 in t2 and 60000 in t1. t1 wins on the bare lap, yet the result is 61000
    // with its penalty, above t2's 60800.
    Seat(t2, 3, 21, {60800});
    Seat(t1, 3, 22, {60000}, 1000);
    EXPECT_EQ(GetFreeCompetitorResult(Pilot(3, {t2, t1}), t1), 61000);
}

TEST_F(PilotsTest, ARunWithoutLapsWipesTheResult)
{
    TRun* t1 = Run("Тренировка 1", TRunMode::Practice);
    TRun* t2 = Run("Тренировка 2", TRunMode::Practice);
    Seat(t1, 1, 31, {60000});
    Seat(t2, 1, 32, {}); // crossed the line once, no lap
    Seat(t1, 2, 33, {70000});
    // The fixture's event starts with no pilots, so "no laps" takes id 1 and "slow" takes id 2,
    // matching the seats above.
    event->AddFreeCompetitor("no laps");
    event->AddFreeCompetitor("slow");
    event->GetFreeCompetitor(0)->runs = {t1, t2};
    event->GetFreeCompetitor(1)->runs = {t1};
    // Pilot 1 has a 60000 lap in t1, but t2 has no lap for it, so the result falls to 0.
    EXPECT_EQ(GetFreeCompetitorResult(*event->GetFreeCompetitor(0), t1), 0);
    // Sort mode 2 ranks pilots by their result in t1. The 0 result goes after slow's 70000.
    event->SortFreeCompetitors(2, t1);
    EXPECT_EQ(event->GetFreeCompetitor(0)->name, "slow");
    EXPECT_EQ(event->GetFreeCompetitor(1)->name, "no laps");
}

TEST_F(PilotsTest, RaceWithPointsSortsMostPointsFirst)
{
    TRun* race = Run("Финал", TRunMode::Race);
    Seat(race, 1, 41, {})->SetPoints(18);
    Seat(race, 2, 42, {})->SetPoints(0);
    Seat(race, 3, 43, {})->SetPoints(25);
    // Each name is the points of the seat whose id matches the pilot's position in the list.
    for (const char* n : {"18", "0", "25"}) event->AddFreeCompetitor(n);
    for (int i = 0; i < 3; ++i) event->GetFreeCompetitor(i)->runs = {race};
    ASSERT_TRUE(race->HasPoints());
    EXPECT_EQ(GetFreeCompetitorResult(*event->GetFreeCompetitor(2), race), 25);
    event->SortFreeCompetitors(2, race);
    EXPECT_EQ(event->GetFreeCompetitor(0)->name, "25");
    EXPECT_EQ(event->GetFreeCompetitor(1)->name, "18");
    EXPECT_EQ(event->GetFreeCompetitor(2)->name, "0");
}

TEST_F(PilotsTest, SeriesIsTheFirstWordOfTheRunName)
{
    TRun* final1 = Run("Финал", TRunMode::Practice);
    TRun* final2 = Run("Финал 2", TRunMode::Practice);
    TRun* finals = Run("Финалы", TRunMode::Practice);
    Seat(final2, 1, 51, {59000});
    Seat(finals, 1, 52, {50000});
    // The first words "Финал" and "Финалы" differ, so final1's series holds only final2. final1
    // seats no one, yet its result comes from final2.
    EXPECT_EQ(GetFreeCompetitorResult(Pilot(1, {final2, finals}), final1), 59000);
    EXPECT_EQ(GetFreeCompetitorResult(Pilot(1, {final2, finals}), finals), 50000);
}

TEST_F(PilotsTest, RaceWithoutPointsKeepsTheBestPosition)
{
    TRun* heat1 = Run("Заезд 1", TRunMode::Race);
    TRun* heat2 = Run("Заезд 2", TRunMode::Race);
    Seat(heat1, 9, 61, {60000, 60000});
    // With equal lap counts, pilot 1's faster laps finish first in heat 1.
    Seat(heat1, 1, 62, {50000, 50000}); // pilot 9 is second in heat 1
    Seat(heat2, 9, 63, {60000, 60000}); // and alone, first, in heat 2
    ASSERT_FALSE(heat1->HasPoints());
    EXPECT_EQ(GetFreeCompetitorResult(Pilot(9, {heat1}), heat1), 2);
    // Without points the result is a position, and the lowest one in the series is kept: 2 in heat
    // 1 and 1 in heat 2 give 1.
    EXPECT_EQ(GetFreeCompetitorResult(Pilot(9, {heat1, heat2}), heat1), 1);
}

TEST_F(PilotsTest, DeletedRunsLeaveThePilotsRunsLists)
{
    TRun* t1 = Run("Тренировка 1", TRunMode::Practice);
    TRun* t2 = Run("Тренировка 2", TRunMode::Practice);
    // `group` now points at "H", so Run adds t3 there; kept still holds "G" for the run delete
    // below.
    Dravik::TGroup* kept = group;
    group = event->AddGroup("H");
    TRun* t3 = Run("Тренировка 3", TRunMode::Practice);
    Seat(t1, 1, 11, {61000});
    Seat(t2, 1, 12, {60500});
    Seat(t3, 1, 13, {60000});
    event->AddFreeCompetitor("P");
    TFreeCompetitor* pilot = event->GetFreeCompetitor(0);
    pilot->runs = {t1, t2, t3};
    ASSERT_EQ(GetFreeCompetitorResult(*pilot, t1), 60000);

    // The results table reads the lists before the next recalculation fills them again.
    event->DeleteGroup(group);
    // Deleting group "H" takes t3 out of the runs list, so the best drops from 60000 to t2's
    // 60500, and then to t1's 61000 once t2 is gone.
    EXPECT_EQ(pilot->runs, (std::vector<TRun*>{t1, t2}));
    EXPECT_EQ(GetFreeCompetitorResult(*pilot, t1), 60500);
    kept->DeleteRun(t2);
    EXPECT_EQ(pilot->runs, (std::vector<TRun*>{t1}));
    EXPECT_EQ(GetFreeCompetitorResult(*pilot, t1), 61000);
}

TEST_F(PilotsTest, RemovedPilotLeavesEmptySeatsSoItsIdComingBackInheritsNothing)
{
    TRun* t1 = Run("Тренировка 1", TRunMode::Practice);
    TRun* t2 = Run("Тренировка 2", TRunMode::Practice);
    event->AddFreeCompetitor(A("Первый"));   // id 1
    event->AddFreeCompetitor(A("Второй"));   // id 2, the largest id: it comes back after a reload
    TRunCompetitor* kept = Seat(t1, 1, 11, {60000});
    kept->SetName(A("Первый"));
    for (TRun* run : {t1, t2}) Seat(run, 2, 12, {61000})->SetName(A("Второй"));
    // The argument is an index, so this removes "Второй", whose id is 2.
    event->DeleteFreeCompetitor(1);

    for (TRun* run : {t1, t2}) {
        for (int i = 0; i < run->GetCompetitorCount(); ++i) {
            const TRunCompetitor* c = run->GetCompetitor(i);
            // Every seat of pilot 2, in both runs, loses its id and its name. Pilot 1's seat keeps
            // both.
            EXPECT_NE(c->freeCompetitorId, 2);
            if (c->GetTransponder() == 12) {
                EXPECT_EQ(c->GetName(), "") << "an empty seat";
            }
        }
    }
    EXPECT_EQ(kept->freeCompetitorId, 1);
    EXPECT_EQ(kept->GetName(), A("Первый"));

    // After a reload the next pilot gets id 2 again (the next id follows the largest one read).
    EXPECT_EQ(GetFreeCompetitorResult(Pilot(2, {t1, t2}), t1), 0);
    EXPECT_EQ(GetFreeCompetitorResult(Pilot(1, {t1, t2}), t1), 60000);
}
