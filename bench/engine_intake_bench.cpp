// Live intake as the run window drives it: every passing goes through TRun::AddHit, then the run's
// results are calculated and the class gaps computed. The cost per passing must stay flat however
// many hits the run already holds, the every-1000th save of the hits file included: the run writes
// again only the new lines of the file's text and the program's writer thread writes the file.
// A race-control event, which every competitor takes, is timed the same way.
// At the end the program prints each case with 40,000 hits held beside the case with 1,000.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <queue>
#include <string>

#include "bench_figures.h"
#include "engine/TRun.h"

namespace {

constexpr int kCompetitors = 100;
constexpr int64_t kStart = 1700000000000LL;

// Passings of 100 competitors, each at its own pace (so the field spreads over the laps), in time
// order but for a wobble of up to half a second that puts a passing behind its neighbours now and then.
class RaceFeed {
public:
    RaceFeed()
    {
        for (int i = 0; i < kCompetitors; ++i)
            next_.push({kStart + Pace(i + 1), i + 1});
    }
    int64_t NextTime(int32_t& transponder)
    {
        const auto [time, who] = next_.top();
        next_.pop();
        next_.push({time + Pace(who), who});
        transponder = who;
        const int64_t wobble = static_cast<int64_t>((n_++ * 7919) % 500);
        return time + wobble;
    }

private:
    static int64_t Pace(int who) { return 60000 + who * 37; }
    std::priority_queue<std::pair<int64_t, int>, std::vector<std::pair<int64_t, int>>, std::greater<>> next_;
    uint64_t n_ = 0;
};

struct LiveRun {
    explicit LiveRun(int held)
    {
        char pattern[] = "/tmp/varnetik-bench-XXXXXX";
        folder = mkdtemp(pattern);
        run = std::make_unique<TRun>(1, "Bench", folder, nullptr, nullptr);
        run->SetSortMode(TSortMode::LapsAndTime);
        run->GetLogCount();
        run->AddHit(kStart, 0, hfStartCmd | hfGreen, "Start", 0, 0, 0, 0);
        for (int i = 0; i < held; ++i)
            Take(false);
        run->CalculateResults();
    }
    ~LiveRun()
    {
        run.reset();
        std::filesystem::remove_all(folder);
    }
    void Take(bool calculate, int save = 1)
    {
        int32_t transponder = 0;
        const int64_t time = feed.NextTime(transponder);
        run->AddHit(time, transponder, hfPassing, "", save, 3300, 0, 0);
        if (calculate) {
            run->CalculateResults();
            run->ComputeAllClassGaps();
        }
    }
    std::string folder;
    std::unique_ptr<TRun> run;
    RaceFeed feed;
};

// Exactly as the run window does it, with the hits file saved on every 1000th passing.
void BM_LivePassing(benchmark::State& state)
{
    LiveRun live(static_cast<int>(state.range(0)));
    for (auto _ : state)
        live.Take(true);
    state.SetItemsProcessed(state.iterations());
    state.counters["hits_held_at_end"] = static_cast<double>(live.run->Hits().size());
}

// The engine alone: the same passings without the periodic hits-file rewrite.
void BM_LivePassingWithoutSaves(benchmark::State& state)
{
    LiveRun live(static_cast<int>(state.range(0)));
    for (auto _ : state)
        live.Take(true, 0);
    state.SetItemsProcessed(state.iterations());
    state.counters["hits_held_at_end"] = static_cast<double>(live.run->Hits().size());
}

// A race-control event (a yellow flag) as the run window records it: every competitor takes it into
// its rows, then the results are calculated.
void BM_RaceControlEvent(benchmark::State& state)
{
    LiveRun live(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const int64_t now = static_cast<int64_t>(live.run->Hits().back()->time) + 1000;
        live.run->AddHit(now, 0, hfYellowCmd | hfYellow, "Yellow", 1, 0, 0, 0);
        live.run->CalculateResults();
        live.run->ComputeAllClassGaps();
    }
}

BENCHMARK(BM_LivePassing)->Arg(1000)->Arg(40000)->Unit(benchmark::kMicrosecond)->Iterations(5000);
BENCHMARK(BM_LivePassingWithoutSaves)->Arg(1000)->Arg(40000)->Unit(benchmark::kMicrosecond)->Iterations(5000);
BENCHMARK(BM_RaceControlEvent)->Arg(1000)->Arg(40000)->Unit(benchmark::kMicrosecond)->Iterations(50);

} // namespace

int main(int argc, char** argv)
{
    // The program's writer of the hits files.
    platform::TBackgroundFileWriter writer;
    HitsFileWriter() = &writer;
    benchmark::Initialize(&argc, argv);
    benchfigures::RatioReporter reporter;
    reporter.RatioTarget("BM_LivePassing", 1.2);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    HitsFileWriter() = nullptr;
    return 0;
}
