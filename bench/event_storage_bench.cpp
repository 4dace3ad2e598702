// A 24-hour event as the program opens it: 80 registered competitors and 40,000 passings in one
// run. Measures reading the event and registry files, reading the run's hits file with the replay
// that rebuilds every lap, a replay of the hits in memory, the results, and saving it all again.
// Peak resident memory of the process is reported with each measurement.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/TRun.h"
#include "model/TCompetitorInfo.h"
#include "model/TGroup.h"
#include "model/TSportEvent.h"
#include "platform/cformat.h"
#include "platform/textfile.h"

namespace {

constexpr int kCompetitors = 80;
constexpr int kPassings = 40000;
constexpr int64_t kStart = 1720162800000LL;
constexpr int64_t kDayMs = 24LL * 3600 * 1000;

double CpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

double PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;   // kilobytes on Linux
}

// The event folder, made once: registry, one group with one run, and the run's hits file with a start,
// 500 laps of each competitor spread over 24 hours at paces a little apart, and the finish.
class EventFolder {
public:
    EventFolder()
    {
        char pattern[] = "/tmp/varnetik-bench-event-XXXXXX";
        root_ = mkdtemp(pattern);
        folder_ = root_ + "/E";
        {
            TSportEvent event("24 h", root_, nullptr, folder_);
            const int32_t cls = event.AddClass("Endurance");
            for (int i = 0; i < kCompetitors; ++i) {
                event.AddCompetitor();
                TCompetitorInfo* c = event.GetCompetitor(i);
                c->SetNumber(i + 1);
                c->SetName(platform::Cp1251ToUtf16(platform::Format("Team %d", i + 1)));
                c->SetClassId(cls);
                c->SetTransponder(1000 + i);
            }
            TRun* run = event.AddRun(event.AddGroup("Race"), "24 hours");
            run->SetRunMode(TRunMode::Race);
            run->SetSortMode(TSortMode::LapsAndTime);
            run->SetTotalTime(static_cast<int32_t>(kDayMs));
            runId_ = run->GetId();
            WriteHitsFile(run->GetHitsFileName());
            event.Save(std::string(), false);
        }
        // Read once, so the run section holds every competitor as a saved event does.
        auto event = Open();
        FirstRun(*event)->GetLogCount();
    }
    ~EventFolder() { std::filesystem::remove_all(root_); }

    std::unique_ptr<TSportEvent> Open() const { return std::make_unique<TSportEvent>("24 h", root_, nullptr, folder_); }
    static TRun* FirstRun(TSportEvent& event) { return event.GetGroup(0)->GetRun(0); }

private:
    static void WriteHitsFile(const std::string& path)
    {
        platform::TextWriter file;
        auto line = [&file](uint32_t flags, int64_t time, int32_t transponder) {
            file.Printf("HIT:%d,%lld,-1,0,-1,%d,0,0", static_cast<int32_t>(flags), static_cast<long long>(time), transponder);
            file.PutByte('\0');
            file.PutByte('\0');
            file.Write(",3900,0\n");
        };
        // Paces differ by 30 ms a competitor, so the field spreads and laps one another; the file
        // is in time order, as the run writes it.
        const int laps = kPassings / kCompetitors;
        const int64_t lapMs = kDayMs / (laps + 1) - kCompetitors * 30;
        std::vector<std::pair<int64_t, int32_t>> passings;
        for (int lap = 1; lap <= laps; ++lap)
            for (int i = 0; i < kCompetitors; ++i)
                passings.emplace_back(kStart + lap * (lapMs + i * 30) + i * 7, 1000 + i);
        std::sort(passings.begin(), passings.end());
        line(hfStartCmd | hfGreen, kStart, 0);
        for (const auto& [time, transponder] : passings) line(hfPassing, time, transponder);
        line(hfFinishCmd | hfFinished, kStart + kDayMs, 0);
        file.Save(path);
    }

    std::string root_;
    std::string folder_;
    int32_t runId_ = 0;
};

const EventFolder& Folder()
{
    static const EventFolder folder;
    return folder;
}

// The event and registry files: what opening the event reads before any run is shown.
void BM_OpenEventFiles(benchmark::State& state)
{
    const EventFolder& folder = Folder();
    for (auto _ : state) {
        auto event = folder.Open();
        benchmark::DoNotOptimize(event.get());
        state.PauseTiming();
        event.reset();   // saves the files again, as closing an event does
        state.ResumeTiming();
    }
    state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_OpenEventFiles)->Unit(benchmark::kMillisecond);

// First show of the run: the hits file is read and every passing replayed into the lap rows,
// then the results are calculated.
void BM_LoadHitsAndReplay(benchmark::State& state)
{
    const EventFolder& folder = Folder();
    for (auto _ : state) {
        state.PauseTiming();
        auto event = folder.Open();
        TRun* run = EventFolder::FirstRun(*event);
        state.ResumeTiming();
        const int logged = run->GetLogCount();
        benchmark::DoNotOptimize(logged);
        state.PauseTiming();
        if (static_cast<int>(run->Hits().size()) != kPassings + 2)
            state.SkipWithError("not every passing was read");
        event.reset();
        state.ResumeTiming();
    }
    state.counters["passings"] = kPassings;
    state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_LoadHitsAndReplay)->Unit(benchmark::kMillisecond);

// A replay of the hits in memory (as after an edit), then the results. Shown beside the first
// replay of the same run (reading the hits file and replaying it, timed once before), both in CPU
// time of the process: the operator who corrects a passing waits for the one as for the other.
void BM_ReplayAndResults(benchmark::State& state)
{
    auto event = Folder().Open();
    TRun* run = EventFolder::FirstRun(*event);
    const double loadStart = CpuMs();
    run->GetLogCount();
    const double firstReplayMs = CpuMs() - loadStart;
    double recalculationMs = 0;
    for (auto _ : state) {
        const double start = CpuMs();
        run->Recalculate(false);
        run->CalculateResults();
        benchmark::DoNotOptimize(run->GetLeader());
        recalculationMs += CpuMs() - start;
    }
    recalculationMs /= static_cast<double>(state.iterations());
    state.counters["first_replay_ms"] = firstReplayMs;
    state.counters["recalc_ms"] = recalculationMs;
    state.counters["recalc_to_first_replay"] = recalculationMs / firstReplayMs;
    state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_ReplayAndResults)->Unit(benchmark::kMillisecond);

void BM_Results(benchmark::State& state)
{
    auto event = Folder().Open();
    TRun* run = EventFolder::FirstRun(*event);
    run->GetLogCount();
    for (auto _ : state) {
        run->CalculateResults();
        run->ComputeAllClassGaps();
        benchmark::DoNotOptimize(run->GetLeader());
    }
}
BENCHMARK(BM_Results)->Unit(benchmark::kMillisecond);

// Saving the event (event and registry files) and the run's hits file.
void BM_SaveEventAndHits(benchmark::State& state)
{
    auto event = Folder().Open();
    TRun* run = EventFolder::FirstRun(*event);
    run->GetLogCount();
    for (auto _ : state) {
        event->Save(std::string(), false);
        run->SaveHitsFile();
    }
}
BENCHMARK(BM_SaveEventAndHits)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
