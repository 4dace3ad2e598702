// The road of one passing, end to end: a hit frame leaves the simulated retranslator over UDP, the
// real libtamberlo.so link thread takes it and posts its message, the run window drains it into the
// active run on the GUI thread and commits the RMonitor records, the RMonitor feed thread sends them,
// and a TCP client reads the competitor's "$G" record. Each iteration is one passing; the time of each
// is measured from the send to the record and reported as p50 and p99 beside the floor that the two
// threads' pauses set (the link sleeps 10 ms a pass, the feed 20 ms a cycle).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_figures.h"
#include "platform/gui/application.h"
#include "platform/paths.h"
#include "support/fake_run_event.h"
#include "support/rmonitor_client.h"
#include "support/sim_retranslator.h"
#include "timing/Frunform.h"

namespace {

constexpr int kCompetitors = 20;
constexpr int kFirstTransponder = 1001;
constexpr int64_t kStart = 1700000000000LL;
constexpr int64_t kLapMs = 60000;
constexpr int kLinkPauseMs = 10;
constexpr int kFeedPauseMs = 20;
constexpr uint16_t kLinkPort = 1309;
using Clock = std::chrono::steady_clock;

// The run window timing one run of registered competitors, its RMonitor client and the retranslator.
class Road {
public:
    Road()
    {
        char pattern[] = "/tmp/varnetik-road-XXXXXX";
        folder_ = mkdtemp(pattern);
        for (int i = 0; i < kCompetitors; ++i)
            event_.Register({i + 1, i + 1, "Pilot " + std::to_string(i + 1), "Kart", -1}, kFirstTransponder + i);
        run_ = std::make_unique<TRun>(1, "Race", folder_, &event_, nullptr);
        run_->SetSortMode(TSortMode::LapsAndTime);
        run_->GetLogCount();
        run_->AddHit(kStart, 0, hfStartCmd | hfGreen, "Start", 1, 0, 0, 0);

        TRunSessionSettings settings;
        settings.libraryFolder = platform::ProgramFolder();
        settings.rmonitorPort = 0;
        session_ = std::make_unique<TRunSession>(settings);
        form_ = std::make_unique<TrunForm>(*session_);
        form_->FormCreate(nullptr);
        form_->SetActiveRun(run_.get());
        form_->ShowRun(run_.get());
        while (form_->RMonitor().ListeningPort() == 0) QCoreApplication::processEvents();
        client_ = std::make_unique<testsupport::RMonitorClient>(form_->RMonitor().ListeningPort());
        sim_.SetTarget({0x7F000001, kLinkPort});
    }
    ~Road()
    {
        client_.reset();
        form_.reset();
        session_.reset();
        run_.reset();
        std::filesystem::remove_all(folder_);
    }
    bool Ready() const { return form_->Libraries().Retranslator() != nullptr && client_->Connected(); }

    // One passing of the next competitor in turn, until its "$G" record has arrived; the time taken.
    // Until the link has bound its port the first frames are lost: resendUntilSeen sends them again soon.
    double Passing(bool resendUntilSeen)
    {
        const int who = next_++ % kCompetitors;
        const int lap = laps_[static_cast<size_t>(who)]++;
        const uint64_t time = static_cast<uint64_t>(kStart + 10000 + who * 250 + static_cast<int64_t>(lap) * kLapMs);
        const std::string frame =
            testsupport::SimRetranslator::HitFrame(static_cast<uint16_t>(kFirstTransponder + who), time, 3700, 0);
        // The first passing of a competitor is its lap 0.
        const std::string wanted = ",\"" + std::to_string(who + 1) + "\"," + std::to_string(lap) + ",\"";
        const auto sentAt = Clock::now();
        sim_.Send(frame);
        auto lastSend = sentAt;
        for (;;) {
            QCoreApplication::processEvents();
            received_ += client_->ReadWaiting();
            if (Seen(wanted)) break;
            // Lost frames are sent again: before the link has bound its port, and as a safety net.
            const auto resendAfter = std::chrono::milliseconds(resendUntilSeen ? 200 : 1000);
            if (Clock::now() - lastSend > resendAfter) {
                sim_.Send(frame);
                lastSend = Clock::now();
            }
        }
        return std::chrono::duration<double, std::milli>(Clock::now() - sentAt).count();
    }

private:
    // A "$G" record of the competitor with that lap count, among the whole records read so far.
    bool Seen(const std::string& wanted)
    {
        bool found = false;
        size_t end;
        while ((end = received_.find("\r\n")) != std::string::npos) {
            const std::string record = received_.substr(0, end);
            received_.erase(0, end + 2);
            if (record.rfind("$G,", 0) == 0 && record.find(wanted) != std::string::npos) found = true;
        }
        return found;
    }

    std::string folder_;
    testsupport::FakeRunEvent event_;
    std::unique_ptr<TRun> run_;
    std::unique_ptr<TRunSession> session_;
    std::unique_ptr<TrunForm> form_;
    std::unique_ptr<testsupport::RMonitorClient> client_;
    testsupport::SimRetranslator sim_;
    std::string received_;
    std::vector<int> laps_ = std::vector<int>(kCompetitors, 0);
    int next_ = 0;
};

void BM_PassingToRMonitorRecord(benchmark::State& state)
{
    Road road;
    if (!road.Ready()) {
        state.SkipWithError("libtamberlo.so not loaded from the program's folder, or no RMonitor client");
        return;
    }
    // Every competitor's lap 0 first: the link binds its port meanwhile.
    for (int i = 0; i < kCompetitors; ++i) road.Passing(true);
    std::vector<double> latencies;
    latencies.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        const double ms = road.Passing(false);
        latencies.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    const double floor = kLinkPauseMs + kFeedPauseMs;
    state.counters["p50_ms"] = benchfigures::Percentile(latencies, 0.50);
    state.counters["p99_ms"] = benchfigures::Percentile(latencies, 0.99);
    state.counters["floor_ms"] = floor;
    state.counters["p99_within_floor_plus_10ms"] = benchfigures::Percentile(latencies, 0.99) <= floor + 10 ? 1 : 0;
}

BENCHMARK(BM_PassingToRMonitorRecord)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The retranslator library keeps its passing log under the data root: a home of the run's own.
    char home[] = "/tmp/varnetik-road-home-XXXXXX";
    const std::string homeFolder = mkdtemp(home);
    setenv("HOME", homeFolder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (homeFolder + "/.config").c_str(), 1);
    gui::TApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(homeFolder);
    return 0;
}
