// The built program timing a run with the real retranslator library, fed by the simulated
// retranslator over UDP, is killed outright (SIGKILL) mid-run and started again: the run still
// holds every passing that had arrived, and the restarted program goes on timing it and feeding
// the RMonitor and JSON clients. A race archive import killed while it puts the event folder in
// place leaves that folder whole, and the next start clears up after it.
#include <gtest/gtest.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <sstream>
#include <vector>

#include "app/RaceArchive.h"
#include "platform/paths.h"
#include "race_archives.h"
#include "support/killed_child.h"
#include "support/program_process.h"
#include "support/results_client.h"
#include "support/rmonitor_client.h"
#include "support/sim_retranslator.h"
#include "support/timing_event.h"
#include "support/wait.h"

namespace {

constexpr uint16_t kLinkPort = 1309;
constexpr uint16_t kRMonitorPort = 50000;
constexpr uint16_t kResultsPort = 10309;
constexpr uint16_t kTransponder = 4711;

// The times of the transponder's passings (any transponder's with 0) in a hits file, in file order.
std::vector<uint64_t> PassingsInFile(const std::string& path, unsigned wanted = kTransponder)
{
    std::vector<uint64_t> times;
    std::istringstream lines(testsupport::ReadFileBytes(path));
    for (std::string line; std::getline(lines, line);) {
        unsigned flags = 0, transponder = 0;
        int reserved = 0, number = 0, registryId = 0;
        unsigned long long time = 0;
        if (std::sscanf(line.c_str(), "HIT:%u,%llu,%d,%d,%d,%u", &flags, &time, &reserved, &number, &registryId,
                        &transponder) == 6 &&
            (wanted == 0 || transponder == wanted) && (flags & hfPassing))
            times.push_back(time);
    }
    return times;
}

// The program's link binds its port when its thread gets to it, which nothing outside shows: send
// again after each short wait until done (the link drops the duplicates).
bool SendUntil(testsupport::SimRetranslator& sim, const std::string& datagram, const std::function<bool()>& done)
{
    return testsupport::WaitUntil([&] {
        sim.Send(datagram);
        return testsupport::WaitUntil(done, 100);
    });
}

// The event of setup in the data root, opened at the next start, its first run open and started ten
// minutes ago by the wall clock, which the program runs on; the run's hits file goes to hitsFile.
// Returns the start (ms since 1970).
int64_t OpenRunStartedTenMinutesAgo(const std::string& dataRoot, testsupport::TimingEventSetup setup, std::string* hitsFile)
{
    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    setup.firstRunOpen = true;
    setup.startTime = (now - 600) * 1000;
    testsupport::WriteConfigOpening(dataRoot, testsupport::MakeTimingEvent(dataRoot, setup, hitsFile));
    return setup.startTime;
}

// A client of one of the program's feeds, once the program listens.
template <typename Client>
std::unique_ptr<Client> Connect(uint16_t port)
{
    std::unique_ptr<Client> client;
    testsupport::WaitUntil([&] {
        client = std::make_unique<Client>(port);
        return client->Connected();
    });
    return client;
}

TEST(ProgramCrash, AKilledProgramKeepsThePassingsThatArrivedAndTimesTheRunAfterARestart)
{
    testsupport::TempDataRoot data;
    testsupport::TimingEventSetup setup;
    setup.competitors = {{7, "Иванов Иван", kTransponder}};
    std::string hitsFile;
    const int64_t start = OpenRunStartedTenMinutesAgo(data.Root(), setup, &hitsFile);

    std::vector<uint64_t> sent;
    std::string datagram;
    for (int i = 0; i < 5; ++i) {
        sent.push_back(static_cast<uint64_t>(start + 10000 + 30000 * i));
        datagram += testsupport::SimRetranslator::HitFrame(kTransponder, sent.back(), 3700, 0);
    }
    testsupport::SimRetranslator sim;
    sim.SetTarget({0x7F000001, kLinkPort});
    {
        testsupport::ProgramProcess program(VARNETIK_PROGRAM, data.Home());
        ASSERT_TRUE(program.Started());
        // The program writes the passings of the timed run while it runs, not only at its moments.
        ASSERT_TRUE(SendUntil(sim, datagram, [&] { return PassingsInFile(hitsFile) == sent; }))
            << "the hits file holds " << PassingsInFile(hitsFile).size() << " passings";
        const int status = program.Stop(SIGKILL);
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    EXPECT_EQ(PassingsInFile(hitsFile), sent);

    testsupport::ProgramProcess program(VARNETIK_PROGRAM, data.Home());
    ASSERT_TRUE(program.Started());
    auto rmonitor = Connect<testsupport::RMonitorClient>(kRMonitorPort);
    ASSERT_TRUE(rmonitor->Connected());
    auto results = Connect<testsupport::ResultsFeedClient>(kResultsPort);
    ASSERT_TRUE(results->Connected());
    const auto greeting = results->ReadFrames(1);
    ASSERT_EQ(greeting.size(), 1u) << results->StreamError();
    EXPECT_EQ(greeting[0].kind, "REFRESH");

    // One more passing: the run that the restarted program times holds all the earlier ones, so this
    // is the competitor's fifth lap, 2:40 after the start.
    const std::string next = testsupport::SimRetranslator::HitFrame(kTransponder, static_cast<uint64_t>(start + 160000), 3700, 0);
    const std::string expected = "$G,1,\"7\",5,\"00:02:40.000\"\r\n";
    std::string received;
    EXPECT_TRUE(SendUntil(sim, next, [&] {
        received += rmonitor->ReadWaiting();
        return received.find(expected) != std::string::npos;
    })) << received;
    EXPECT_TRUE(program.Running());
    const int status = program.Stop(SIGTERM);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(PassingsInFile(hitsFile).size(), 6u) << "written when the program closed";
}

// Several competitors: after the restart the feed knows every competitor's laps and place before
// the first new passing, so the first "$G" of each one carries its true laps and position, whoever
// passes first.
TEST(ProgramCrash, AfterARestartTheFirstRecordOfEveryCompetitorCarriesItsLapsAndPlace)
{
    testsupport::TempDataRoot data;
    testsupport::TimingEventSetup setup;
    setup.competitors = {{7, "Иванов Иван", 4711}, {12, "Петров Петр", 4712}, {21, "Сидоров Семен", 4713}};
    std::string hitsFile;
    const int64_t start = OpenRunStartedTenMinutesAgo(data.Root(), setup, &hitsFile);
    const auto hit = [start](uint32_t transponder, int64_t ms) {
        return testsupport::SimRetranslator::HitFrame(transponder, static_cast<uint64_t>(start + ms), 3700, 0);
    };

    // Two laps each for 7 (2:10) and 12 (2:14), one for 21 (1:15).
    const std::string before = hit(4711, 10000) + hit(4712, 11000) + hit(4713, 12000) + hit(4711, 70000) +
                               hit(4712, 72000) + hit(4713, 75000) + hit(4711, 130000) + hit(4712, 134000);
    testsupport::SimRetranslator sim;
    sim.SetTarget({0x7F000001, kLinkPort});
    {
        testsupport::ProgramProcess program(VARNETIK_PROGRAM, data.Home());
        ASSERT_TRUE(program.Started());
        ASSERT_TRUE(SendUntil(sim, before, [&] { return PassingsInFile(hitsFile, 0).size() == 8; }));
        ASSERT_TRUE(WIFSIGNALED(program.Stop(SIGKILL)));
    }

    testsupport::ProgramProcess program(VARNETIK_PROGRAM, data.Home());
    ASSERT_TRUE(program.Started());
    auto rmonitor = Connect<testsupport::RMonitorClient>(kRMonitorPort);
    ASSERT_TRUE(rmonitor->Connected());
    // The last one passes first, then the second, then the leader; each first record is right.
    const struct {
        uint32_t transponder;
        int64_t ms;
        const char* record;
    } steps[] = {{4713, 138000, "$G,3,\"21\",2,\"00:02:18.000\"\r\n"},
                 {4712, 190000, "$G,1,\"12\",3,\"00:03:10.000\"\r\n"},
                 {4711, 195000, "$G,2,\"7\",3,\"00:03:15.000\"\r\n"}};
    std::string received;
    for (const auto& step : steps) {
        EXPECT_TRUE(SendUntil(sim, hit(step.transponder, step.ms), [&] {
            received += rmonitor->ReadWaiting();
            return received.find(step.record) != std::string::npos;
        })) << received;
    }
    // No record between the restart and these gave anyone 0 laps.
    EXPECT_EQ(received.find(",0,\"00:00:00.000\""), std::string::npos) << received;
    const size_t lastRun = received.rfind("$B,");
    ASSERT_NE(lastRun, std::string::npos);
    EXPECT_NE(received.compare(lastRun, 5, "$B,0,"), 0) << "the feed names the timed run: " << received;
    const int status = program.Stop(SIGTERM);
    ASSERT_TRUE(WIFEXITED(status));
}

struct KilledImportCase {
    const char* name;
    app::TPlaceStep step;
    bool exchange;   // renameat2(RENAME_EXCHANGE), else the two renames
    bool newWhole;   // the new folder is the one in place once the kill is cleared up
    bool oldAside;   // the old folder stays renamed aside, whole (its place was taken), with its record and lock
};

void PrintTo(const KilledImportCase& c, std::ostream* out) { *out << c.name; }

class KilledImport : public ::testing::TestWithParam<KilledImportCase> {};

// The import runs in a child process that stops at the step and is killed there with SIGKILL; the
// event folder it replaces holds a subfolder of its own. Then the program starts on that data root,
// where a killed import of long ago left its lock alone, of a name that the clean-up takes last.
TEST_P(KilledImport, LeavesTheFolderOldOrNewWholeAndTheNextStartRemovesWhatItLeft)
{
    using racearchives::Snapshot;
    testsupport::TempDataRoot data;
    const std::string dataFolder = data.Root() + "/Data";
    const std::string events = dataFolder + "/Events";
    const std::string target = events + "/" + racearchives::kFolder;
    platform::ForceDirectories(target + "/notes");
    testsupport::WriteFileBytes(target + "/default.evt", "EVENT:old");
    testsupport::WriteFileBytes(target + "/default.reg", "old registry");
    testsupport::WriteFileBytes(target + "/00000002.run", "own hits");
    testsupport::WriteFileBytes(target + "/notes/n.txt", "kept");
    const auto oldFolder = Snapshot(target);
    const std::string archive = data.Home() + "/race.qr";
    testsupport::WriteFileBytes(archive, racearchives::ZipBytes(racearchives::GoodEntries()));
    auto newFolder = oldFolder;
    for (const racearchives::Entry& e : racearchives::GoodEntries())
        if (e.name.back() != '/') newFolder[e.name.substr(e.name.find('\\') + 1)] = e.data;
    // The program opens another event: the one in question stays as the kill left it.
    testsupport::WriteConfigOpening(data.Root(), events + "/Default");
    auto leftovers = [&] {
        int count = 0;
        for (const auto& [path, bytes] : Snapshot(dataFolder)) count += path.rfind(".race-import-", 0) == 0;
        return count;
    };

    char byte = 0;
    ASSERT_NO_FATAL_FAILURE(testsupport::KillChildAtReport(
        [&](int report) {
            app::TRaceArchiveImport import;
            import.SetSeams({nullptr,
                             [&](app::TPlaceStep step) {
                                 if (step != GetParam().step) return;
                                 if (write(report, "!", 1) != 1) _exit(2);
                                 for (;;) pause();
                             },
                             GetParam().exchange});
            if (import.Open(archive) || import.Unpack(dataFolder)) _exit(3);
            (void)import.Place(target);
            _exit(4);   // the step never came
        },
        &byte));

    if (GetParam().step == app::TPlaceStep::OldAside)
        EXPECT_FALSE(platform::DirectoryExists(target)) << "between the two renames; the record names it";
    else
        EXPECT_EQ(Snapshot(target), GetParam().newWhole ? newFolder : oldFolder);
    EXPECT_GT(leftovers(), 0);
    // What stays once the start has cleared up.
    std::map<std::string, std::string> kept;
    if (GetParam().oldAside) {
        std::string aside;
        for (const auto& [path, bytes] : Snapshot(dataFolder)) {
            if (path.rfind(".race-import-", 0) != 0) continue;
            kept[path] = bytes;
            if (path.size() > 5 && path.compare(path.size() - 5, 5, ".old/") == 0) aside = path;
        }
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(Snapshot(dataFolder + "/" + aside), oldFolder);
    }
    testsupport::WriteFileBytes(dataFolder + "/.race-import-zzzzzz.lock", "");

    testsupport::ProgramProcess program(VARNETIK_PROGRAM, data.Home());
    ASSERT_TRUE(program.Started());
    EXPECT_TRUE(testsupport::WaitUntil([&] { return leftovers() == static_cast<int>(kept.size()); }))
        << "nothing left beside the events folder but an old folder aside";
    EXPECT_EQ(Snapshot(target), GetParam().newWhole ? newFolder : oldFolder);
    auto left = Snapshot(dataFolder);
    std::erase_if(left, [](const auto& entry) { return entry.first.rfind(".race-import-", 0) != 0; });
    EXPECT_EQ(left, kept);
    EXPECT_TRUE(program.Running());
    EXPECT_TRUE(WIFEXITED(program.Stop(SIGTERM)));
}

INSTANTIATE_TEST_SUITE_P(Steps, KilledImport,
                         ::testing::Values(KilledImportCase{"JoinedBeforeTheExchange", app::TPlaceStep::Joined, true, false, false},
                                           KilledImportCase{"ExchangedOldFolderNotYetRemoved", app::TPlaceStep::Placed, true, true, false},
                                           KilledImportCase{"OldFolderRenamedAside", app::TPlaceStep::OldAside, false, false, false},
                                           KilledImportCase{"RenamedInOldFolderNotYetRemoved", app::TPlaceStep::Placed, false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
