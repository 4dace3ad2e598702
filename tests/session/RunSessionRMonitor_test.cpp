// A whole race through the live run's session, read by two RMonitor scoreboards on real TCP clients:
// one that watched from before the start and one that joins during the race.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "session_fixture.h"
#include "support/rmonitor_client.h"

namespace {

using testsupport::kStartEvent;
using testsupport::kStartTime;
using testsupport::RMonitorBoard;
using testsupport::RMonitorClient;

class RaceOnTwoScoreboards : public SessionFixture {
protected:
    RaceOnTwoScoreboards() : feed(logic.RMonitor())
    {
        event.Register({1, 7, "Ivanov Ivan", "Kart", -1}, 4711);
        event.Register({2, 12, "Petrov Petr", "Kart", -1}, 4712);
        event.Register({3, 33, "Doe, Jr. Jane", "Kart", -1}, 4713);
        for (const auto& [id, name] : {std::pair{1, "Ivanov Ivan"}, {2, "Petrov Petr"}, {3, "Doe, Jr. Jane"}})
            run.run->AddCompetitor(id, name);
        run.Show();
        logic.Libraries().UseRetranslator(&retranslator);
        EXPECT_TRUE(feed.Pass());
    }
    ~RaceOnTwoScoreboards() override { logic.Stop(); }

    std::unique_ptr<RMonitorClient> Join()
    {
        auto client = std::make_unique<RMonitorClient>(feed.ListeningPort());
        EXPECT_TRUE(client->Connected());
        EXPECT_TRUE(feed.WaitConnection(testsupport::kSafetyTimeoutMs));
        return client;
    }
    // One cycle of the feed; each board takes what its client received.
    void Cycle()
    {
        ASSERT_TRUE(feed.Pass());
        for (auto& [client, board] : boards) board.Take(client->ReadWaiting());
    }

    TRMonitorThread& feed;
    std::vector<std::pair<std::unique_ptr<RMonitorClient>, RMonitorBoard>> boards;
};

TEST_F(RaceOnTwoScoreboards, AScoreboardThatJoinsDuringTheRaceShowsWhatTheOtherShows)
{
    boards.emplace_back(Join(), RMonitorBoard());
    Cycle();
    run.Event(kStartTime, kStartEvent);
    logic.SetActiveRun(run.run.get());
    logic.ShowRun(run.run.get());
    Cycle();

    // Five laps each after the first crossing; every round of three passings is one drain.
    const std::vector<std::vector<int64_t>> laps = {
        {10000, 62000, 61500, 63000, 60500, 62500},
        {11000, 61000, 63500, 60000, 62000, 61800},
        {12000, 64000, 59500, 62200, 61000, 63000},
    };
    std::vector<int64_t> at = {kStartTime, kStartTime, kStartTime};
    for (size_t round = 0; round < laps[0].size(); ++round) {
        for (size_t i = 0; i < laps.size(); ++i) {
            at[i] += laps[i][round];
            retranslator.Queue(static_cast<uint32_t>(4711 + i), static_cast<uint64_t>(at[i]));
        }
        logic.OnTimingMessage(xeHitsWaiting, 0);
        // The late board comes with a drain committed and not yet sent.
        if (round == 2) boards.emplace_back(Join(), RMonitorBoard());
        Cycle();
    }

    const RMonitorBoard& early = boards[0].second;
    const RMonitorBoard& late = boards[1].second;
    EXPECT_TRUE(early.rejected.empty()) << early.rejected.front();
    EXPECT_TRUE(late.rejected.empty()) << late.rejected.front();
    EXPECT_EQ(late.runId, 26);
    ASSERT_EQ(late.competitors.size(), 3u);
    EXPECT_EQ(late.competitors, early.competitors);
    std::vector<int> positions, bestLapPlaces;
    for (const auto& [number, competitor] : late.competitors) {
        EXPECT_FALSE(competitor.firstName.empty()) << number;
        EXPECT_EQ(competitor.laps, 5) << number;
        EXPECT_NE(competitor.bestLapNumber, 0) << number;
        positions.push_back(competitor.position);
        bestLapPlaces.push_back(competitor.practicePosition);
    }
    std::sort(positions.begin(), positions.end());
    std::sort(bestLapPlaces.begin(), bestLapPlaces.end());
    EXPECT_EQ(positions, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(bestLapPlaces, (std::vector<int>{1, 2, 3}));
    // A name with a comma stays one field on the wire; the run keeps it as typed.
    EXPECT_EQ(late.competitors.at("33").firstName, "Jr.");
    EXPECT_EQ(late.competitors.at("33").lastName, "Doe ");
    EXPECT_EQ(late.competitors.at("33").bestLapTime, "00:00:59.500");
    bool keptAsTyped = false;
    for (int i = 0; i < run.run->GetCompetitorCount(); ++i)
        keptAsTyped = keptAsTyped || run.run->GetCompetitor(i)->GetName() == "Doe, Jr. Jane";
    EXPECT_TRUE(keptAsTyped);
}

} // namespace
