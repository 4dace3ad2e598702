// What a run keeps current as its hits are written: the start, the finish and the command counts
// answered without a walk, and the text of the hits file written again from the first changed
// line. Seeded random races check both after every step against a plain walk of the hits and
// against the hits file written whole, line by line, as it always was.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>

#include "engine/TRun.h"
#include "platform/cformat.h"
#include "platform/filesnapshot.h"
#include "platform/textfile.h"
#include "support/clock.h"
#include "support/engine_run.h"
#include "support/killed_child.h"
#include "support/run_references.h"
#include "support/temp_folder.h"

namespace {

using testsupport::kFinishEvent;
using testsupport::kRedEvent;
using testsupport::kStartEvent;
using testsupport::kStartTime;
using testsupport::kWarmUpEvent;
using testsupport::kYellowEvent;
using testsupport::RunInFolder;
using testsupport::ScopedClock;

constexpr int64_t S = 1000;

// The clock answers as walks of the whole hit list give them.
struct WalkedAnswers {
    uint64_t start = 0;
    uint64_t finish = 0;
    int hasStart = 0;
    int hasFinish = 0;
    uint32_t elapsed = 0;
    int remaining = 0;
    bool operator==(const WalkedAnswers&) const = default;
};

std::ostream& operator<<(std::ostream& out, const WalkedAnswers& a)
{
    return out << "start " << a.start << " finish " << a.finish << " has start " << a.hasStart << " has finish "
               << a.hasFinish << " elapsed " << a.elapsed << " remaining " << a.remaining;
}

WalkedAnswers Walk(const TRun& run)
{
    WalkedAnswers a;
    const auto hits = run.Hits();
    for (size_t i = hits.size(); i-- > 0;) {
        if (hits[i]->Has(hfWarmUp))
            break;
        if (hits[i]->Has(hfStartCmd)) {
            a.start = hits[i]->time;
            break;
        }
    }
    for (size_t i = hits.size(); i-- > 0;) {
        if (hits[i]->Has(hfFinishCmd)) {
            a.finish = hits[i]->time;
            break;
        }
    }
    for (const TRunHit* h : hits) {
        a.hasStart |= h->Has(hfStartCmd) ? 1 : 0;
        a.hasFinish |= h->Has(hfFinishCmd) ? 1 : 0;
    }
    const uint64_t now = static_cast<uint64_t>(platform::SystemClock().UnixSeconds()) * 1000u;
    if (!run.GetWaitingForFirstPassing() && a.start != 0 && now >= a.start)
        a.elapsed = static_cast<uint32_t>(now) - static_cast<uint32_t>(a.start);
    const int32_t elapsed = static_cast<int32_t>(a.elapsed);
    if (!Has(run.GetRunState(), TRunState::Finished) && elapsed < run.GetTotalTime())
        a.remaining = static_cast<int>(static_cast<int64_t>(run.GetTotalTime()) - elapsed);
    return a;
}

WalkedAnswers Kept(const TRun& run)
{
    return {run.GetStartHitTime(), run.GetFinishHitTime(), run.HasStartHit(), run.HasFinishHit(), run.GetElapsedTime(),
            run.GetRemainingTime()};
}

// The hits file as it has always been written: the whole list, one printf line per hit, each LF
// turned into CR LF byte by byte.
std::string WholeHitsFile(const TRun& run)
{
    std::string lines;
    for (const TRunHit* h : run.Hits()) {
        lines += platform::Format("HIT:%d,%llu,%d,%d,%d,%u,%u,%d", static_cast<int32_t>(h->flags),
                                  static_cast<unsigned long long>(h->time), h->GetReserved(), h->GetNumber(),
                                  h->GetRegistryId(), static_cast<uint32_t>(h->transponder),
                                  static_cast<uint32_t>(h->lapTime), h->lapNumber);
        lines += '\0';
        lines += h->GetText();
        lines += '\0';
        lines += platform::Format(",%d,%d\n", h->voltage, h->loop);
    }
    std::string bytes;
    for (const char c : lines) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    return bytes;
}

std::string FileBytes(const std::string& path)
{
    std::string bytes;
    platform::ReadWholeFile(path, bytes);
    return bytes;
}

// A race of four competitors with everything that moves the start or the finish: warm-ups before
// and after starts, starts given again, starts moved (by transponder 0xFFFE and by SetStartHitTime),
// starts and warm-ups deleted, events and passings arriving late, sector and pit loops, exclusions,
// restorations, recalculations and now and then the run cleared. After every step `check` runs.
template <typename Check>
void PlayRace(RunInFolder& r, ScopedClock& clock, unsigned seed, Check check)
{
    std::mt19937 random(seed);
    r.run->SetZeroLap(static_cast<int>(random() % 2));
    r.run->SetMinLapTime(random() % 3 == 0 ? 20000 : 0);
    r.run->SetSortMode(TSortMode::LapsAndTime);
    r.run->SetTotalTime(static_cast<int>(600 * S));
    r.run->SetStartMode(random() % 4 == 0 ? 1 : 0);
    int64_t now = kStartTime;
    for (int step = 0; step < 200; ++step) {
        now += 5001 + static_cast<int64_t>(random() % 9000);
        clock.clock.now_ms = now + static_cast<int64_t>(random() % 30000) - 10000;
        const int kind = static_cast<int>(random() % 50);
        const int shown = r.run->GetLogCount();
        const int somewhere = shown > 0 ? static_cast<int>(random() % static_cast<unsigned>(shown)) : 0;
        const int save = static_cast<int>(random() % 2);
        const int64_t late = now - static_cast<int64_t>(random() % 60000);
        switch (kind) {
        case 0: case 1: r.Event(now, kStartEvent, "", save); break;
        case 2: r.Event(now, kWarmUpEvent, "", save); break;
        case 3: r.Event(late, random() % 2 ? kStartEvent : kWarmUpEvent, "", save); break;
        case 4: r.Event(now, kYellowEvent, "", save); break;
        case 5: r.Event(now, kRedEvent, "", save); break;
        case 6: r.Event(random() % 2 ? now : late, kFinishEvent, "", save); break;
        case 7: r.Event(now, hfTimeOver, "", save); break;
        case 8: r.run->AddHit(late, kMoveStartTransponder, 0, "", save, 0, 0, 0); break;
        case 9: r.run->SetStartHitTime(static_cast<uint64_t>(late)); break;
        case 10: case 11: r.run->DeleteShownHit(somewhere); break;
        case 12: r.run->DeleteHit(static_cast<unsigned>(somewhere)); break;
        case 13: r.run->SetHitExcluded(somewhere, static_cast<uint8_t>(random() % 2)); break;
        case 14: r.run->UndeleteHit(somewhere); break;
        case 15: r.run->Recalculate(random() % 2 == 0); break;
        case 16:
            r.run->AddHit(late, 1 + static_cast<int>(random() % 4), hfPassing | hfManual, "Manual", save, 0, 0, 0);
            break;
        case 17:
            if (random() % 8 == 0)
                r.run->ClearRun();
            break;
        case 18: r.run->SaveHitsFile(); break;
        default: {
            static constexpr uint16_t kLoops[] = {0, 0, 0, 0, 0x10, 0x20, 0x30, 0x40, 0x50, 0xC0};
            const int who = 1 + static_cast<int>(random() % 4);
            r.run->AddHit(random() % 6 == 0 ? late : now, who, hfPassing, "", save, 3300,
                          kLoops[random() % std::size(kLoops)], 0);
        }
        }
        r.run->CalculateResults();
        check(step, kind);
        if (testing::Test::HasFatalFailure())
            return;
    }
}

class RandomRace : public testing::TestWithParam<unsigned> {};

TEST_P(RandomRace, StartFinishAndCommandsAnswerAsAWalkOfTheHitsAfterEveryStep)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    PlayRace(r, clock, GetParam(), [&](int step, int kind) {
        ASSERT_EQ(Kept(*r.run), Walk(*r.run)) << "step " << step << ", kind " << kind;
        ASSERT_EQ(testsupport::FirstDanglingReference(*r.run), "") << "step " << step << ", kind " << kind;
    });
}

TEST_P(RandomRace, HitsFileAfterEverySaveIsTheWholeFileWrittenLineByLine)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    const std::string path = r.run->GetHitsFileName();
    std::string before = FileBytes(path);
    int saves = 0;
    PlayRace(r, clock, GetParam(), [&](int step, int kind) {
        // Whatever saved in this step (intake, an edit, the explicit save) left the whole file.
        const std::string now = FileBytes(path);
        if (now != before || kind == 18) {
            ++saves;
            ASSERT_EQ(now, WholeHitsFile(*r.run)) << "step " << step << ", kind " << kind;
        }
        before = now;
        // A save that follows changes nothing when the hits did not change, and leaves the whole file.
        if (step % 7 == 0) {
            ++saves;
            r.run->SaveHitsFile();
            ASSERT_EQ(FileBytes(path), WholeHitsFile(*r.run)) << "step " << step << ", kind " << kind;
            before = FileBytes(path);
        }
    });
    EXPECT_GT(saves, 30);
}

auto SeedName = [](const testing::TestParamInfo<unsigned>& info) { return "Seed" + std::to_string(info.param); };
INSTANTIATE_TEST_SUITE_P(Seeds, RandomRace, testing::Range(1u, 41u), SeedName);

TEST(HitTracking, AWarmUpAfterTheStartTakesTheStartAwayAndTheNextStartBringsItBack)
{
    ScopedClock clock(kStartTime + 100 * S);
    RunInFolder r;
    r.Show();
    r.Event(kStartTime, kStartEvent);
    r.Passing(kStartTime + 10 * S, 5);
    EXPECT_EQ(r.run->GetStartHitTime(), static_cast<uint64_t>(kStartTime));
    r.Event(kStartTime + 20 * S, kWarmUpEvent);
    EXPECT_EQ(r.run->GetStartHitTime(), 0u);
    EXPECT_EQ(r.run->HasStartHit(), 0) << "the warm-up took the start command off the start";
    r.Passing(kStartTime + 30 * S, 5);
    r.Event(kStartTime + 40 * S, kStartEvent);
    EXPECT_EQ(r.run->GetStartHitTime(), static_cast<uint64_t>(kStartTime + 40 * S));
    EXPECT_EQ(r.run->GetElapsedTime(), static_cast<uint32_t>(60 * S));
}

TEST(HitTracking, DeletingOrMovingTheStartIsSeenAtOnce)
{
    ScopedClock clock(kStartTime + 100 * S);
    RunInFolder r;
    r.Show();
    r.Event(kStartTime, kStartEvent);
    r.Passing(kStartTime + 10 * S, 5);
    r.Event(kStartTime + 20 * S, kStartEvent);
    r.Passing(kStartTime + 30 * S, 5);
    r.Event(kStartTime + 40 * S, kFinishEvent);
    EXPECT_EQ(r.run->GetStartHitTime(), static_cast<uint64_t>(kStartTime + 20 * S));
    EXPECT_EQ(r.run->GetFinishHitTime(), static_cast<uint64_t>(kStartTime + 40 * S));
    r.run->DeleteHit(2);   // the second start
    EXPECT_EQ(r.run->GetStartHitTime(), static_cast<uint64_t>(kStartTime));
    r.run->AddHit(kStartTime + 35 * S, kMoveStartTransponder, 0, "", 0, 0, 0, 0);
    EXPECT_EQ(r.run->GetStartHitTime(), static_cast<uint64_t>(kStartTime + 35 * S));
    r.run->DeleteShownHit(static_cast<int>(r.run->GetLogCount()) - 1);   // the finish
    EXPECT_EQ(r.run->GetFinishHitTime(), 0u);
    EXPECT_EQ(r.run->HasFinishHit(), 0);
}

TEST(HitTracking, ASaveWithNothingNewLeavesTheFileAlone)
{
    RunInFolder r;
    r.Show();
    r.Event(kStartTime, kStartEvent);
    r.Passing(kStartTime + 10 * S, 5, 0, 0);
    r.run->SaveHitsFile();
    const std::string path = r.run->GetHitsFileName();
    ASSERT_EQ(std::remove(path.c_str()), 0);
    ASSERT_TRUE(platform::WriteFileAtomic(path, std::string_view("kept")));
    r.run->SaveHitsFile();
    EXPECT_EQ(FileBytes(path), "kept") << "nothing changed since the last save";
    r.Passing(kStartTime + 70 * S, 5, 0, 0);
    r.run->SaveHitsFile();
    EXPECT_EQ(FileBytes(path), WholeHitsFile(*r.run));
}

// A hit's own fields written after a save (a passing renamed in the log, a number or registry id
// given anew) reach the next save, however early the hit stands.
TEST(HitTracking, ATextNumberOrRegistryIdWrittenAfterASaveReachesTheNextSave)
{
    const std::pair<const char*, std::function<void(TRunHit&)>> edits[] = {
        {"text", [](TRunHit& h) { h.SetText("Renamed"); }},
        {"number", [](TRunHit& h) { h.SetNumber(h.GetNumber() + 40); }},
        {"registry id", [](TRunHit& h) { h.SetRegistryId(h.GetRegistryId() + 40); }},
    };
    for (const auto& [what, edit] : edits) {
        RunInFolder r;
        r.Show();
        r.Event(kStartTime, kStartEvent);
        r.Passing(kStartTime + 10 * S, 5, 0, 0);
        r.Passing(kStartTime + 70 * S, 5, 0, 0);
        r.run->SaveHitsFile();
        edit(*r.run->Hits()[1]);
        r.run->SaveHitsFile();
        EXPECT_EQ(FileBytes(r.run->GetHitsFileName()), WholeHitsFile(*r.run)) << what;
    }
}

TEST(HitTracking, ARunReadFromItsFileDoesNotWriteItAgainUntilSomethingChanges)
{
    RunInFolder r;
    r.Show();
    r.Event(kStartTime, kStartEvent);
    r.Passing(kStartTime + 10 * S, 5);
    r.Passing(kStartTime + 70 * S, 5);
    r.run->SaveHitsFile();
    const std::string path = r.run->GetHitsFileName();
    const std::string saved = FileBytes(path);

    TRun again(r.run->GetId(), "Race", r.folder.Path(), nullptr, nullptr);
    again.GetLogCount();
    // A marker in place of the file shows whether anything writes it.
    ASSERT_TRUE(platform::WriteFileAtomic(path, saved + "x"));
    ASSERT_TRUE(platform::WriteFileAtomic(path, saved));
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    again.SaveHitsFile();
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was not replaced";
    // The same hit again is no news either.
    again.AddHit(kStartTime + 70 * S, 5, hfPassing, "", 1, 0, 0, 0);
    again.SaveHitsFile();
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    again.AddHit(kStartTime + 130 * S, 5, hfPassing, "", 1, 0, 0, 0);
    again.SaveHitsFile();
    EXPECT_EQ(FileBytes(path), WholeHitsFile(again));
}

// With the program's writer the save hands the file to the worker; here no worker runs, so the test
// writes it with Pass() and sees each moment.
TEST(HitTracking, WithAWriterTheSaveIsWrittenByItsPassAndTheRunSettlesItWhenItGoes)
{
    platform::TBackgroundFileWriter writer(false);
    HitsFileWriter() = &writer;
    struct Restore {
        ~Restore() { HitsFileWriter() = nullptr; }
    } restore;
    auto r = std::make_unique<RunInFolder>();
    r->Show();
    const std::string path = r->run->GetHitsFileName();
    r->Event(kStartTime, kStartEvent);   // a start saves
    EXPECT_EQ(FileBytes(path), "") << "nothing written before the pass";
    writer.Pass();
    EXPECT_EQ(FileBytes(path), WholeHitsFile(*r->run));

    r->Passing(kStartTime + 10 * S, 5, 0, 0);
    r->run->SaveHitsFile();
    r->Passing(kStartTime + 70 * S, 5, 0, 0);
    r->run->SaveHitsFile();
    const std::string newest = WholeHitsFile(*r->run);
    writer.Pass();
    EXPECT_EQ(FileBytes(path), newest) << "the newest snapshot of the file wins";

    // Reading a run's file first finishes the write waiting for it.
    r->run->ClearRun();
    TRun reader(r->run->GetId(), "Race", r->folder.Path(), nullptr, nullptr);
    EXPECT_EQ(reader.GetLogCount(), 0);

    r->Passing(kStartTime + 130 * S, 6, 0, 0);
    const std::string last = WholeHitsFile(*r->run);
    r->run.reset();   // the run goes: its last save is on disk when it has gone
    EXPECT_EQ(FileBytes(path), last);
}

// A process timing a run with the program's writer thread is killed outright while it saves after
// every passing. The file it leaves loads whole: every line a hit, written again it gives the same
// bytes, and it holds every passing of a save that the child knew to be on disk.
TEST(HitTracking, AProcessKilledWhileItsRunIsSavedLeavesAFileThatLoadsWhole)
{
    testsupport::TempFolder folder;
    for (int round = 0; round < 6; ++round) {
        int settled = 0;
        ASSERT_NO_FATAL_FAILURE(testsupport::KillChildAtReport(
            [&](int report) {
                platform::TBackgroundFileWriter writer;
                HitsFileWriter() = &writer;
                TRun run(26, "Race", folder.Path(), nullptr, nullptr);
                run.GetLogCount();
                const int64_t from = static_cast<int64_t>(run.Hits().size()) * 70 * S;
                if (run.Hits().empty())
                    run.AddHit(kStartTime, 0, kStartEvent, "", 1, 0, 0, 0);
                int childSettled = static_cast<int>(run.Hits().size());
                for (int i = 1;; ++i) {
                    run.AddHit(kStartTime + from + i * 70 * S, 1 + i % 30, hfPassing, "", 0, 3300, 0, 0);
                    run.SaveHitsFile();
                    if (i % 50 == 0) {
                        writer.Settle(run.GetHitsFileName());
                        childSettled = static_cast<int>(run.Hits().size());
                    }
                    if (i == 120 + 37 * round) {
                        if (write(report, &childSettled, sizeof childSettled) != sizeof childSettled)
                            _exit(2);
                    }
                }
            },
            &settled));

        TRun reloaded(26, "Race", folder.Path(), nullptr, nullptr);
        reloaded.GetLogCount();
        const std::string onDisk = FileBytes(reloaded.GetHitsFileName());
        EXPECT_EQ(onDisk, WholeHitsFile(reloaded)) << "round " << round << ": a file cut short or mixed";
        EXPECT_GE(static_cast<int>(reloaded.Hits().size()), settled) << "round " << round;
    }
}

} // namespace
