// The run window during a 24-hour run (80 competitors), with 1,000 and with 40,000 passings held
// (40,000 make about 24 hours; the run is timed for 48 hours, so that it is still running however
// many passings the iterations add: at its end every later passing would come after the finish,
// which is another run window's work than the race's):
// - the run timer tick that saves the hits file (passings came, 2 s passed), window and all;
// - a drain of 1, 10 and 100 passings with the refresh that follows: the log and the results list
//   (offscreen, shown and painted), the RMonitor feed and the JSON results feed, each with a client.
// Each iteration is timed on the GUI thread from the message to the end of the events it caused; the
// figures are p50, p99 and the maximum, and at the end each 40,000 case is printed beside its 1,000
// case with their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <malloc.h>
#include <sys/resource.h>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "bench_figures.h"
#include "feeds/tresultssender.h"
#include "platform/clock.h"
#include "platform/gui/application.h"
#include "support/fake_run_event.h"
#include "support/rmonitor_client.h"
#include "support/tcp_client.h"
#include "timing/Frunform.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr int kCompetitors = 80;
constexpr int kIterations = 300;
constexpr int kFirstTransponder = 1001;
constexpr int64_t kStart = 1700000000000LL;
constexpr int kRunTime = 48 * 3600 * 1000;

// Passings as the retranslator hands them over; the window drains what is queued.
class QueuedController final : public ItamberloController {
public:
    void Queue(uint32_t id, uint64_t time) { hits.push_back({id, 0, time, 3700, 0}); }
    void SetRetranslator(const char*, uint16_t, TTextHandler) override {}
    int32_t GetHitCount() override { return static_cast<int32_t>(hits.size()); }
    int32_t GetHit(THitRecord* record) override
    {
        if (!record)
            return -2;
        if (hits.empty())
            return -1;
        *record = hits.front();
        hits.pop_front();
        return 0;
    }
    void SetCommand(TRetranslatorCommand, uint64_t) override {}
    void SetScoreboardCallback(TTextHandler) override {}
    void SetParameter(int32_t) override {}
    void SetRetranslatorEx(const char*, uint16_t, TTextCallback) override {}
    void SetTextCallback(TTextCallback) override {}
    void SendClockFrame() override {}
    int32_t GetHitEx(THitRecordEx*) override { return -1; }
    std::deque<THitRecord> hits;
};

// 80 competitors, each at its own pace around 2:50 a lap, so 40,000 passings make about 24 hours.
class RaceFeed {
public:
    RaceFeed()
    {
        for (int i = 0; i < kCompetitors; ++i)
            next_.push({kStart + 10000 + Pace(i), i});
    }
    int64_t Next(int32_t& transponder)
    {
        const auto [time, who] = next_.top();
        next_.pop();
        next_.push({time + Pace(who), who});
        transponder = kFirstTransponder + who;
        return time;
    }

private:
    static int64_t Pace(int who) { return 170000 + who * 211; }
    std::priority_queue<std::pair<int64_t, int>, std::vector<std::pair<int64_t, int>>, std::greater<>> next_;
};

// The run window timing one run of a 24-hour event, both feeds with a client each.
class TimedWindow {
public:
    explicit TimedWindow(int held)
    {
        char pattern[] = "/tmp/varnetik-window-XXXXXX";
        folder_ = mkdtemp(pattern);
        char empty[] = "/tmp/varnetik-nolibs-XXXXXX";
        noLibraries_ = mkdtemp(empty);
        for (int i = 0; i < kCompetitors; ++i)
            event_.Register({i + 1, i + 1, "Pilot " + std::to_string(i + 1), "Kart", -1}, kFirstTransponder + i);
        clock_.now_ms = kStart;
        previousClock_ = platform::SetClock(&clock_);
        run_ = std::make_unique<TRun>(1, "24 hours", folder_, &event_, nullptr);
        run_->SetSortMode(TSortMode::LapsAndTime);
        run_->SetFinishMode(2);
        run_->SetTotalTime(kRunTime);
        run_->GetLogCount();
        for (int i = 0; i < kCompetitors; ++i)
            run_->AddCompetitor(i + 1, "Pilot " + std::to_string(i + 1));
        run_->AddHit(kStart, 0, hfStartCmd | hfGreen, "Старт", 1, 0, 0, 0);
        int64_t last = kStart;
        for (int i = 0; i < held; ++i) {
            int32_t transponder = 0;
            last = feed_.Next(transponder);
            run_->AddHit(last, transponder, hfPassing, "", 1, 3700, 0, 0);
        }
        run_->CalculateResults();
        clock_.now_ms = last;

        TRunSessionSettings settings;
        settings.libraryFolder = noLibraries_;
        settings.rmonitorPort = 0;
        settings.resultsFeed = true;
        settings.resultsPort = 0;
        settings.resultsDiscoveryPort = 0;
        session_ = std::make_unique<TRunSession>(settings);
        form_ = std::make_unique<TrunForm>(*session_);
        form_->FormCreate(nullptr);
        form_->Session().Libraries().UseRetranslator(&controller_);
        results_ = form_->Session().ResultsFeed();
        form_->SetActiveRun(run_.get());
        form_->ShowRun(run_.get());
        form_->show();
        // The window's timers tick only where an iteration asks: the iterations bring passings far
        // faster than a race, and a tick in real time would land in a drain with minutes of race
        // to save and send.
        form_->updateRunTimer->SetEnabled(false);
        form_->Timer1->SetEnabled(false);
        form_->scBrightTimer->SetEnabled(false);
        Settle();

        while (form_->RMonitor().ListeningPort() == 0 || results_->ListeningPort() == 0)
            QCoreApplication::processEvents();
        rmonitor_ = std::make_unique<testsupport::RMonitorClient>(form_->RMonitor().ListeningPort());
        json_ = std::make_unique<testsupport::TcpTestClient>(results_->ListeningPort());
        // The JSON client asks for the columns a results board shows; the window answers each refresh.
        json_->Send(R"(["pos","num","name","laps_count","gap","diff","best_lap_time","last_lap_time_1"])");
        for (int i = 0; i < 50; ++i) {
            Settle();
            ReadClients();
        }
        // Memory that earlier cases freed goes back to the system: otherwise a case run after a
        // larger one takes its new passings into pages already touched, and compares unfairly with
        // one that has to grow (touching a new page is dear on some machines).
        malloc_trim(0);
    }
    ~TimedWindow()
    {
        rmonitor_.reset();
        json_.reset();
        form_->SetActiveRun(nullptr);
        form_->ShowRun(nullptr);
        form_.reset();
        session_.reset();
        results_ = nullptr;
        run_.reset();
        platform::SetClock(previousClock_);
        std::filesystem::remove_all(folder_);
        std::filesystem::remove_all(noLibraries_);
    }
    bool Ready() const { return rmonitor_->Connected() && json_->Connected(); }

    void QueuePassings(int count)
    {
        for (int i = 0; i < count; ++i) {
            int32_t transponder = 0;
            const int64_t time = feed_.Next(transponder);
            controller_.Queue(static_cast<uint32_t>(transponder), static_cast<uint64_t>(time));
            clock_.now_ms = std::max<int64_t>(clock_.now_ms.load(), time);
        }
    }
    // The drain message and every event it leads to on the GUI thread (painting the lists included).
    void Drain()
    {
        form_->Dispatch(WM_EXCHANGE_EVENT, xeHitsWaiting, 0);
        dispatchDone = SteadyClock::now();
        Settle();
    }
    SteadyClock::time_point dispatchDone;
    void Tick()
    {
        form_->updateRunTimer->OnTimer();
        Settle();
    }
    void Advance(int64_t ms) { clock_.now_ms += ms; }
    // What the clients read; not part of a timed iteration.
    void ReadClients()
    {
        rmonitor_->ReadWaiting();
        json_->ReadWaiting();
    }

private:
    static void Settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    std::string folder_;
    std::string noLibraries_;
    platform::ManualClock clock_;
    platform::Clock* previousClock_ = nullptr;
    testsupport::FakeRunEvent event_;
    RaceFeed feed_;
    std::unique_ptr<TRun> run_;
    QueuedController controller_;
    std::unique_ptr<TRunSession> session_;
    std::unique_ptr<TrunForm> form_;
    ResultsSender* results_ = nullptr;
    std::unique_ptr<testsupport::RMonitorClient> rmonitor_;
    std::unique_ptr<testsupport::TcpTestClient> json_;
};

double MsSince(SteadyClock::time_point from)
{
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - from).count();
}

// CPU time of the calling thread (the GUI thread), ms: what the wall clock shows less the time the
// machine gave to others.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Pages the process touched for the first time (minor faults) so far: memory new to the process is
// dear on some machines, and a drain should need it only for what it adds.
long PageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Arguments: passings held, passings a drain takes.
void BM_DrainAndRefresh(benchmark::State& state)
{
    TimedWindow window(static_cast<int>(state.range(0)));
    if (!window.Ready()) {
        state.SkipWithError("a feed client did not connect");
        return;
    }
    const int batch = static_cast<int>(state.range(1));
    std::vector<double> times;
    std::vector<double> cpu;
    std::vector<double> dispatch;
    long faults = 0;
    for (auto _ : state) {
        window.QueuePassings(batch);
        const auto from = SteadyClock::now();
        const double cpuFrom = ThreadCpuMs();
        const long faultsFrom = PageFaults();
        window.Drain();
        const double ms = MsSince(from);
        cpu.push_back(ThreadCpuMs() - cpuFrom);
        faults += PageFaults() - faultsFrom;
        times.push_back(ms);
        dispatch.push_back(std::chrono::duration<double, std::milli>(window.dispatchDone - from).count());
        state.SetIterationTime(ms / 1000.0);
        window.ReadClients();
    }
    benchfigures::SetPercentiles(state, times, cpu);
    state.counters["dispatch_p50_ms"] = benchfigures::Percentile(dispatch, 0.5);
    state.counters["faults_per_drain"] = static_cast<double>(faults) / static_cast<double>(state.iterations());
}

// The run timer's tick in which the hits file is saved: a passing came and 2 s have passed.
void BM_RunTimerTickWithSave(benchmark::State& state)
{
    TimedWindow window(static_cast<int>(state.range(0)));
    if (!window.Ready()) {
        state.SkipWithError("a feed client did not connect");
        return;
    }
    std::vector<double> times;
    std::vector<double> cpu;
    for (auto _ : state) {
        window.QueuePassings(1);
        window.Drain();
        window.Advance(2000);
        const auto from = SteadyClock::now();
        const double cpuFrom = ThreadCpuMs();
        window.Tick();
        const double ms = MsSince(from);
        cpu.push_back(ThreadCpuMs() - cpuFrom);
        times.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
        window.ReadClients();
    }
    benchfigures::SetPercentiles(state, times, cpu);
}

BENCHMARK(BM_RunTimerTickWithSave)->Args({1000})->Args({40000})->Iterations(kIterations)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrainAndRefresh)
    ->ArgsProduct({{1000, 40000}, {1, 10, 100}})
    ->Iterations(kIterations)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char home[] = "/tmp/varnetik-window-home-XXXXXX";
    const std::string homeFolder = mkdtemp(home);
    setenv("HOME", homeFolder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (homeFolder + "/.config").c_str(), 1);
    gui::TApplication application(argc, argv);
    // The program's writer of the hits files.
    platform::TBackgroundFileWriter writer;
    HitsFileWriter() = &writer;
    benchmark::Initialize(&argc, argv);
    benchfigures::RatioReporter reporter;
    reporter.RatioTarget("BM_DrainAndRefresh", 1.5);
    reporter.CounterLimit("BM_DrainAndRefresh", "p99_ms", 16.0);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    HitsFileWriter() = nullptr;
    std::filesystem::remove_all(homeFolder);
    return 0;
}
