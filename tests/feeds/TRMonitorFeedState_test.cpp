#include "feeds/TRMonitorFeedState.h"

#include <gtest/gtest.h>

#include "support/clock.h"

namespace {

class TRMonitorFeedStateTest : public testing::Test {
protected:
    TRMonitorFeedStateTest() { scoped_.clock.local_offset_seconds = 3 * 3600; }

    // Three competitors in the tables, the batch of their start taken.
    void StartThree()
    {
        // TakeCommit empties the queue, so a test starting here begins with no queued lines, no
        // change marks and rows 1012, 1007, 1099.
        state_.StartRun(3, "Race 1");
        state_.AddCompetitor(12, "Petrov Ivan", 1012, 0, 0);
        state_.AddCompetitor(7, "Sidorov Oleg", 1007, 0, 0);
        state_.AddCompetitor(99, "Novikov Pavel", 1099, 0, 0);
        state_.Commit();
        TRMonitorBatch batch;
        ASSERT_TRUE(state_.TakeCommit(batch));
    }

    std::vector<int32_t> RaceOrder() const
    {
        std::vector<int32_t> out;
        // Transponders in race-table order, which is position order.
        for (const TCompetitor& row : state_.RaceTable()) out.push_back(row.transponder);
        return out;
    }
    std::vector<int32_t> RaceChanged() const
    {
        std::vector<int32_t> out;
        for (const TCompetitor& row : state_.RaceTable()) out.push_back(row.changed);
        return out;
    }

    testsupport::ScopedClock scoped_{1772892309000LL};   // 07.03.2026 14:05:09
    platform::ManualClock& clock_ = scoped_.clock;
    TRMonitorFeedState state_;
};

TEST_F(TRMonitorFeedStateTest, ScriptedRunQueuesRecordsInOrder)
{
    state_.StartRun(3, "Race 1");
    state_.AddCompetitor(12, "Petrov Ivan", 1012, 0, 0);
    state_.AddCompetitor(7, "Sidorov Oleg Petrovich", 1007, 0, 0);
    // 1012 is already on row 0 with 0 laps and time 0, so neither position call changes or queues
    // anything.
    state_.SetPracticePosition(0, 1012, 0, 0);
    state_.SetRacePosition(0, 1012, 0, 0);
    state_.Commit();
    // A known competitor gets only the passing record: $JX with a label, $J without.
    state_.AddPassingEx(12, "Petrov Ivan", 1012, 21500, 21500, "S1");
    state_.AddPassing(12, "Petrov Ivan", 1012, 61000, 61000);
    state_.AddPassingEx(7, "Sidorov Oleg", 1007, 0, 70000, "PITIN");
    // A passing from a transponder not yet announced first queues its $A, then the passing, and
    // adds it to both tables.
    state_.AddPassing(99, "Novikov Pavel", 1099, 65000, 65000);   // not announced yet
    state_.AddPassingEx(5, "Orlov", 1005, 0, 80000, "PITOUT");     // not announced yet
    state_.SetRacePosition(1, 1099, 1, 65000);
    state_.SetHeartbeat(9, -1, 65, 0);
    // The new full name is split as usual, so the third word is dropped and the $A repeats Oleg
    // Sidorov.
    state_.UpdateCompetitor(1007, "Sidorov Oleg Ivanovich");

    // AddCompetitor queues its $A followed by a $J with zero times; the name is split
    // last-name-first.
    const RMonitorLineQueue expected = {
        "$I,\"17:05:09\",\"07 Mar 2026\"\r\n",
        "$B,3,\"Race 1\"\r\n",
        "$A,\"12\",\"12\",1012,\"Ivan\",\"Petrov\",\" \",0\r\n",
        "$J,\"12\",\"00:00:00.000\",\"00:00:00.000\"\r\n",
        "$A,\"7\",\"7\",1007,\"Oleg\",\"Sidorov\",\" \",0\r\n",
        "$J,\"7\",\"00:00:00.000\",\"00:00:00.000\"\r\n",
        "$JX,\"12\",\"00:00:21.500\",\"00:00:21.500\",\"S1\"\r\n",
        "$J,\"12\",\"00:01:01.000\",\"00:01:01.000\"\r\n",
        "$JX,\"7\",\"00:00:00.000\",\"00:01:10.000\",\"PITIN\"\r\n",
        "$A,\"99\",\"99\",1099,\"Pavel\",\"Novikov\",\" \",0\r\n",
        "$J,\"99\",\"00:01:05.000\",\"00:01:05.000\"\r\n",
        "$A,\"5\",\"5\",1005,\"Orlov\",\"\",\" \",0\r\n",
        "$JX,\"5\",\"00:00:00.000\",\"00:01:20.000\",\"PITOUT\"\r\n",
        "$A,\"7\",\"7\",1007,\"Oleg\",\"Sidorov\",\" \",0\r\n",
    };
    EXPECT_EQ(state_.QueuedLines(), expected);

    // Rows in the order they came, the one moved to row 1 among them; the new rows carry their times.
    EXPECT_EQ(RaceOrder(), (std::vector<int32_t>{1012, 1099, 1007, 1005}));
    EXPECT_EQ(state_.RaceTable()[1].laps, 1);
    EXPECT_EQ(state_.RaceTable()[3].totalTime, 80000);
    // The PITOUT passing sets the total time to 80000 but gives no lap time.
    EXPECT_EQ(state_.RaceTable()[3].lastLapTime, 0);
    EXPECT_EQ(state_.PracticeTable().size(), 4u);

    TRMonitorHeartbeat heartbeat;
    // A heartbeat is handed over once; the second take finds nothing.
    ASSERT_TRUE(state_.TakeHeartbeat(heartbeat));
    EXPECT_EQ(heartbeat.lapsToGo, 9);
    EXPECT_EQ(heartbeat.timeToGo, -1);
    EXPECT_FALSE(state_.TakeHeartbeat(heartbeat));

    TRMonitorBatch batch;
    ASSERT_TRUE(state_.TakeCommit(batch));
    EXPECT_EQ(batch.lines, expected);
    EXPECT_TRUE(state_.QueuedLines().empty());
    // The batch carries the marks as they were at commit, while the live tables are reset to
    // unmarked.
    for (const TCompetitor& row : batch.raceTable) EXPECT_EQ(row.changed, 1);
    for (const TCompetitor& row : state_.RaceTable()) EXPECT_EQ(row.changed, 0);
    for (const TCompetitor& row : state_.PracticeTable()) EXPECT_EQ(row.changed, 0);
    // Nothing new was committed, so there is nothing to take.
    EXPECT_FALSE(state_.TakeCommit(batch));
}

TEST_F(TRMonitorFeedStateTest, KnownCompetitorGetsOnlyItsLastLap)
{
    state_.AddCompetitor(12, "Petrov Ivan", 1012, 0, 0);
    state_.AddCompetitor(12, "Petrov Ivan", 1012, 0, 0);
    // The transponder is already known, so this updates the existing row's last lap without a new
    // row, record or number; the total time stays 0.
    state_.AddCompetitor(31, "Other Twin", 1012, 45000, 90000);   // same transponder, another competitor
    ASSERT_EQ(state_.QueuedLines().size(), 2u);   // one $A, one $J
    ASSERT_EQ(state_.RaceTable().size(), 1u);
    EXPECT_EQ(state_.RaceTable()[0].number, 12);
    EXPECT_EQ(state_.RaceTable()[0].lastLapTime, 45000);
    EXPECT_EQ(state_.RaceTable()[0].totalTime, 0);
    EXPECT_EQ(state_.PracticeTable()[0].lastLapTime, 45000);
}

TEST_F(TRMonitorFeedStateTest, PositionChangeSwapsRowsAndMarksBoth)
{
    StartThree();
    state_.SetRacePosition(0, 1099, 5, 300000);
    // Moving 1099 from row 2 to row 0 swaps it with 1012, and both swapped rows are marked while
    // 1007 is not.
    EXPECT_EQ(RaceOrder(), (std::vector<int32_t>{1099, 1007, 1012}));
    EXPECT_EQ(RaceChanged(), (std::vector<int32_t>{1, 0, 1}));
    EXPECT_EQ(state_.RaceTable()[0].laps, 5);
    EXPECT_EQ(state_.RaceTable()[0].totalTime, 300000);
    EXPECT_EQ(state_.RaceTable()[2].laps, 0);
    // The practice table is a table of its own.
    EXPECT_EQ(state_.PracticeTable()[0].transponder, 1012);
    // Position changes queue no records; they only reorder and mark rows.
    EXPECT_TRUE(state_.QueuedLines().empty());

    state_.SetPracticePosition(2, 1012, 4, 59123);
    // In the practice table 1012 moves from row 0 to row 2, swapping with 1099, and takes the best
    // lap number and time.
    EXPECT_EQ(state_.PracticeTable()[2].transponder, 1012);
    EXPECT_EQ(state_.PracticeTable()[2].bestLapNumber, 4);
    EXPECT_EQ(state_.PracticeTable()[2].bestLapTime, 59123);
    EXPECT_EQ(state_.PracticeTable()[0].transponder, 1099);
    EXPECT_EQ(state_.PracticeTable()[0].changed, 1);
}

TEST_F(TRMonitorFeedStateTest, PositionChangesNothingWhenNothingChanges)
{
    StartThree();
    state_.SetRacePosition(1, 1007, 0, 0);      // same row, same values
    // Row 3 is past the end of a three-row table, -1 is before the start and 4444 is unknown, so
    // each of these calls is ignored.
    state_.SetRacePosition(3, 1007, 1, 1000);   // past the end
    state_.SetRacePosition(-1, 1007, 1, 1000);
    state_.SetRacePosition(0, 4444, 1, 1000);   // unknown transponder
    state_.UpdateCompetitor(4444, "Nobody Here");
    EXPECT_EQ(RaceOrder(), (std::vector<int32_t>{1012, 1007, 1099}));
    EXPECT_EQ(RaceChanged(), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_TRUE(state_.QueuedLines().empty());

    // Same row but new laps and time: only that row is marked.
    state_.SetRacePosition(1, 1007, 1, 61000);   // new values on the same row
    EXPECT_EQ(RaceChanged(), (std::vector<int32_t>{0, 1, 0}));
}

TEST_F(TRMonitorFeedStateTest, StartRunCutsTheNameAndEmptiesOnlyTheTables)
{
    StartThree();
    state_.SetHeartbeat(3, 100, 20, 1);
    state_.QueueLine("$J,\"1\",\"00:00:01.000\",\"00:00:01.000\"\r\n");
    const std::string name45 = "Qualification group B, second session 12345";
    state_.StartRun(4, name45 + "XY");
    EXPECT_EQ(state_.RunId(), 4);
    // The name keeps only its first 40 characters.
    EXPECT_EQ(state_.RunName(), name45.substr(0, 40));
    EXPECT_TRUE(state_.RaceTable().empty());
    EXPECT_TRUE(state_.PracticeTable().empty());
    ASSERT_EQ(state_.QueuedLines().size(), 3u);
    // The run name keeps its comma; on the wire it is a blank.
    EXPECT_EQ(state_.QueuedLines()[2], "$B,4,\"Qualification group B  second session 12\"\r\n");
    EXPECT_EQ(state_.Heartbeat().lapsToGo, 3);
}

TEST_F(TRMonitorFeedStateTest, UpdateCompetitorSendsTheNewNameAndKeepsItForLaterClients)
{
    StartThree();
    state_.UpdateCompetitor(1007, "Oleg");
    ASSERT_EQ(state_.QueuedLines().size(), 1u);
    // A single word becomes the first name and leaves the last name empty.
    EXPECT_EQ(state_.QueuedLines()[0], "$A,\"7\",\"7\",1007,\"Oleg\",\"\",\" \",0\r\n");
    for (const auto* table : {&state_.RaceTable(), &state_.PracticeTable()}) {
        EXPECT_EQ((*table)[1].firstName, "Oleg");
        EXPECT_EQ((*table)[1].lastName, "");
        // Row 1 is 1007 in both tables, because StartThree put it there and nothing moved it.
        EXPECT_EQ((*table)[1].changed, 0) << "a new name moves no row";
    }
}

// A client that joins during a run is greeted with the run as the connected clients were last sent
// it: every competitor's name and both tables in position order, the best laps with them. It is
// sent no passing: a client counting $J records would take each for a crossing made as it joined.
TEST_F(TRMonitorFeedStateTest, GreetingHoldsTheRunAsLastCommittedAndRepeatsNoPassing)
{
    const std::tm now = rmonitor::LocalTimeNow();
    // Before any run the greeting is the clock record and a $B for run 0 with an empty name.
    EXPECT_EQ(state_.Greeting(now), (RMonitorLineQueue{"$I,\"17:05:09\",\"07 Mar 2026\"\r\n", "$B,0,\"\"\r\n"}));

    state_.StartRun(3, "Race 1, heat 2");
    state_.AddCompetitor(12, "Petrov Ivan", 1012, 0, 0);
    state_.AddCompetitor(33, "Doe, Jr. Jane", 1003, 0, 0);
    state_.AddPassingEx(5, "Orlov", 1005, 0, 20000, "PITOUT");   // announced, but no passing of its own
    state_.AddPassing(33, "Doe, Jr. Jane", 1003, 61000, 61000);
    state_.AddPassing(12, "Petrov Ivan", 1012, 62500, 62500);
    state_.AddPassing(33, "Doe, Jr. Jane", 1003, 59000, 120000);
    // 1003 was added after 1012, so putting it on row 0 swaps the two.
    state_.SetRacePosition(0, 1003, 2, 120000);
    state_.SetRacePosition(1, 1012, 1, 62500);
    state_.SetPracticePosition(0, 1003, 2, 59000);
    state_.SetPracticePosition(1, 1012, 1, 62500);
    state_.UpdateCompetitor(1012, "Petrov Ivan-Jr");
    state_.Commit();
    TRMonitorBatch batch;
    ASSERT_TRUE(state_.TakeCommit(batch));

    // Order of the greeting: $I, $B, one $A per race-table row, then one $G per race row and one
    // $H per practice row, positions counted from 1.
    const RMonitorLineQueue greeting = {
        "$I,\"17:05:09\",\"07 Mar 2026\"\r\n",
        "$B,3,\"Race 1  heat 2\"\r\n",
        "$A,\"33\",\"33\",1003,\"Jr.\",\"Doe \",\" \",0\r\n",
        "$A,\"12\",\"12\",1012,\"Ivan-Jr\",\"Petrov\",\" \",0\r\n",
        "$A,\"5\",\"5\",1005,\"Orlov\",\"\",\" \",0\r\n",
        "$G,1,\"33\",2,\"00:02:00.000\"\r\n",
        "$G,2,\"12\",1,\"00:01:02.500\"\r\n",
        "$G,3,\"5\",0,\"00:00:20.000\"\r\n",
        "$H,1,\"33\",2,\"00:00:59.000\"\r\n",
        "$H,2,\"12\",1,\"00:01:02.500\"\r\n",
        "$H,3,\"5\",0,\"00:00:00.000\"\r\n",
    };
    EXPECT_EQ(state_.Greeting(now), greeting);

    // Not committed yet: the new client gets it with the others in the same cycle, so the greeting
    // leaves it out (a passing greeted and then sent again would count twice).
    state_.AddPassing(12, "Petrov Ivan", 1012, 58000, 120500);
    state_.SetRacePosition(1, 1012, 2, 120500);
    state_.SetPracticePosition(0, 1012, 2, 58000);
    state_.Commit();
    // Commit has closed the batch, but until TakeCommit hands it over the greeting keeps the state
    // taken before.
    EXPECT_EQ(state_.Greeting(now), greeting);

    ASSERT_TRUE(state_.TakeCommit(batch));
    RMonitorLineQueue next = greeting;
    // After the take, 1012's $G shows 2 laps and 120500 ms, and the practice swap puts 1012 first
    // with 58000 ms.
    next[6] = "$G,2,\"12\",2,\"00:02:00.500\"\r\n";
    next[8] = "$H,1,\"12\",2,\"00:00:58.000\"\r\n";
    next[9] = "$H,2,\"33\",2,\"00:00:59.000\"\r\n";
    EXPECT_EQ(state_.Greeting(now), next);

    // A new run starts empty.
    state_.StartRun(4, "Final");
    state_.Commit();
    ASSERT_TRUE(state_.TakeCommit(batch));
    // StartRun emptied the tables, so the greeting holds no competitors.
    EXPECT_EQ(state_.Greeting(now), (RMonitorLineQueue{"$I,\"17:05:09\",\"07 Mar 2026\"\r\n", "$B,4,\"Final\"\r\n"}));
}

TEST_F(TRMonitorFeedStateTest, SerialSettingsWaitForTheFirstCall)
{
    UnicodeString port, baud;
    // Nothing has been set, so there is nothing to take.
    EXPECT_FALSE(state_.TakeSerialSettings(port, baud));
    state_.SetSerialPort("COM3", "19200");
    ASSERT_TRUE(state_.TakeSerialSettings(port, baud));
    EXPECT_EQ(port, u"COM3");
    EXPECT_EQ(baud, u"19200");
    // The settings are handed over once; a second take finds nothing.
    EXPECT_FALSE(state_.TakeSerialSettings(port, baud));
}

} // namespace
