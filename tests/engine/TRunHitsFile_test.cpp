#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <vector>

#include "platform/filesnapshot.h"
#include "platform/savefailures.h"
#include "support/engine_run.h"
#include "support/fifo_wait.h"
#include "support/temp_folder.h"
#include "support/texts.h"

using namespace testsupport;


namespace {

std::string Golden(const char* name)
{
    return ReadFileBytes(std::string(ENGINE_GOLDEN_DIR) + "/" + name);
}

// A run whose hits file holds these bytes, read as the first showing of the run reads it.
struct LoadedRun {
    explicit LoadedRun(const std::string& bytes)
    {
        WriteFileBytes(r.run->GetHitsFileName(), bytes);
        r.Show();
    }
    TPointerView<TRunHit> Hits() const { return r.run->Hits(); }
    ScopedClock clock;
    RunInFolder r;
};

TEST(HitsFile, NameIsTheRunIdInEightHexDigits)
{
    testsupport::TempFolder folder;
    TRun run(26, "Race", folder.Path(), nullptr, nullptr);
    EXPECT_EQ(run.GetHitsFileName(), folder.Path() + "/0000001a.run");
    TRun big(-1, "Race", folder.Path(), nullptr, nullptr);
    EXPECT_EQ(big.GetHitsFileName(), folder.Path() + "/ffffffff.run");
}

// An event folder from another system may hold a hits file named in upper case: it is the run's
// own file, read and saved over, never a second file beside it.
TEST(HitsFile, AFileNamedInAnotherLetterCaseIsTheRunsOwn)
{
    ScopedClock clock;
    RunInFolder r;
    const std::string upper = r.folder.Path() + "/0000001A.RUN";
    WriteFileBytes(upper, Golden("hits_example.run"));
    r.Show();
    ASSERT_EQ(r.run->Hits().size(), 1u);
    r.Passing(1700000100000LL, 4321);
    r.run->SaveHitsFile();
    EXPECT_FALSE(std::filesystem::exists(r.folder.Path() + "/0000001a.run"));
    RunInFolder again;
    WriteFileBytes(again.run->GetHitsFileName(), ReadFileBytes(upper));
    again.Show();
    EXPECT_EQ(again.run->Hits().size(), 2u);
}

// The bytes of a hits file of n passings, each of its own transponder.
std::string HitsFileOf(int n)
{
    RunInFolder r;
    r.Show();
    for (int i = 0; i < n; ++i) r.Passing(kStartTime + 10000LL * i, 100 + i);
    r.run->SaveHitsFile();
    EXPECT_TRUE(r.run->SettleHitsFile());
    return ReadFileBytes(r.run->GetHitsFileName());
}

struct SpellingsCase {
    const char* name;
    std::vector<std::pair<std::string, int>> files;   // name, passings
    std::string used;                                  // the one the run reads and writes
};

const SpellingsCase kSpellingsCases[] = {
    {"TwoOtherSpellingsGiveTheFirstInByteOrder", {{"0000001a.RUN", 2}, {"0000001A.run", 18}}, "0000001A.run"},
    {"TheNameTheRunWritesWins", {{"0000001A.run", 18}, {"0000001a.run", 5}, {"0000001a.RUN", 2}}, "0000001a.run"},
    {"TheNameTheRunWritesWinsOverMorePassings", {{"0000001a.RUN", 18}, {"0000001a.run", 2}}, "0000001a.run"},
};

class HitsFileSpellings : public ::testing::TestWithParam<SpellingsCase> {};

// Hits files of one run whose names differ only in letter case: the run reads one of them, chosen
// by name and never by the folder's listing order, and a new passing goes into that same file; no
// other file is written, nor a further spelling made.
TEST_P(HitsFileSpellings, TheRunReadsAndWritesOneFileChosenByItsName)
{
    ScopedClock clock;
    std::map<std::string, std::string> before;
    for (const auto& [name, passings] : GetParam().files) before[name] = HitsFileOf(passings);
    int usedPassings = 0;
    for (const auto& [name, passings] : GetParam().files)
        if (name == GetParam().used) usedPassings = passings;
    // Made in both orders, each in a folder of its own.
    for (const bool reversed : {false, true}) {
        RunInFolder r;
        std::vector<std::pair<std::string, int>> files = GetParam().files;
        if (reversed) std::reverse(files.begin(), files.end());
        for (const auto& [name, passings] : files) WriteFileBytes(r.folder.File(name), before[name]);
        r.Show();
        EXPECT_EQ(static_cast<int>(r.run->Hits().size()), usedPassings);
        r.Passing(kStartTime + 1000000LL, 999);
        r.run->SaveHitsFile();
        ASSERT_TRUE(r.run->SettleHitsFile());
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(r.folder.Path())) names.insert(entry.path().filename().string());
        EXPECT_EQ(names.size(), GetParam().files.size()) << "a further spelling was made";
        for (const auto& [name, bytes] : before) {
            if (name == GetParam().used) {
                EXPECT_NE(ReadFileBytes(r.folder.File(name)), bytes) << name << " did not get the passing";
            } else {
                EXPECT_EQ(ReadFileBytes(r.folder.File(name)), bytes) << name << " was written";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, HitsFileSpellings, ::testing::ValuesIn(kSpellingsCases), [](const auto& info) { return std::string(info.param.name); });

TEST(HitsFile, WritesTheExampleLineByteForByte)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    TRunHit* hit = r.run->AddHit(1700000000123LL, 1234, hfPassing, "Car 7", 0, 3900, 0, 0);
    ASSERT_NE(hit, nullptr);
    // What the competitor and the lap engine give the passing.
    hit->SetNumber(7);
    hit->SetRegistryId(12);
    hit->lapTime = 65432;
    hit->lapNumber = 3;
    hit->flags = hfPassing;
    r.run->SaveHitsFile();
    EXPECT_EQ(ReadFileBytes(r.run->GetHitsFileName()), Golden("hits_example.run"));
}

TEST(HitsFile, ReadsTheExampleLineBack)
{
    LoadedRun loaded(Golden("hits_example.run"));
    ASSERT_EQ(loaded.Hits().size(), 1u);
    const TRunHit* hit = loaded.Hits()[0];
    EXPECT_EQ(hit->time, 1700000000123ULL);
    EXPECT_EQ(hit->transponder, 1234);
    EXPECT_TRUE(hit->Has(hfPassing));
    EXPECT_EQ(hit->GetText(), "Car 7");
    EXPECT_EQ(hit->voltage, 3900);
    EXPECT_EQ(hit->loop, 0);
    EXPECT_EQ(hit->index, 0);
    EXPECT_EQ(loaded.r.run->GetLogCount(), 1);
}

TEST(HitsFile, ReadsTheOlderNineNumberForm)
{
    LoadedRun loaded(Golden("hits_older_form.run"));
    ASSERT_EQ(loaded.Hits().size(), 1u);
    const TRunHit* hit = loaded.Hits()[0];
    EXPECT_EQ(hit->loop, 128);
    EXPECT_EQ(hit->voltage, 3900);
    EXPECT_EQ(hit->GetText(), "Car 7");
    EXPECT_EQ(hit->time, 1700000000123ULL);
}

TEST(HitsFile, OlderFormVoltageIsStoredAfterIntakeAndNeverJudged)
{
    const std::string older = "HIT:4096,1700000000123,-1,0,-1,5,0,0,0" + Nul() + Nul() + ",4444\r\n";
    const std::string current = "HIT:4096,1700000000123,-1,0,-1,5,0,0" + Nul() + Nul() + ",4444,0\r\n";
    LoadedRun a(older);
    ASSERT_EQ(a.Hits().size(), 1u);
    EXPECT_EQ(a.Hits()[0]->voltage, 4444);
    LoadedRun b(current);
    EXPECT_TRUE(b.Hits().empty());
}

TEST(HitsFile, RoundTripKeepsTimesTranspondersFlagsTextsVoltagesAndLoops)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    const int64_t t0 = kStartTime;
    r.run->AddHit(t0, 0, kStartEvent, platform::Ansi("Старт"), 0, 0, 0, 0);
    r.run->AddHit(t0 + 61000, 21, hfPassing, "", 0, 3300, 0x10, 0);
    r.run->AddHit(t0 + 60000, 20, hfPassing | hfManual, "A, B", 0, 0, 0x80 | 0x40, 0);
    r.run->AddHit(t0 + 90000, 0, kYellowEvent, "", 0, 0, 0, 0);
    std::vector<std::tuple<uint64_t, int, uint32_t, AnsiString, int, int>> before;
    for (const TRunHit* h : r.run->Hits())
        before.emplace_back(h->time, h->transponder, h->flags, h->GetText(), h->voltage, h->loop);
    r.run->SaveHitsFile();

    TRun again(r.run->GetId(), "Race", r.folder.Path(), nullptr, nullptr);
    again.GetLogCount();
    std::vector<std::tuple<uint64_t, int, uint32_t, AnsiString, int, int>> after;
    for (const TRunHit* h : again.Hits())
        after.emplace_back(h->time, h->transponder, h->flags, h->GetText(), h->voltage, h->loop);
    EXPECT_EQ(after, before);
}

TEST(HitsFile, LineCutAfterTheTextGivesVoltageAndLoopZero)
{
    LoadedRun loaded("HIT:4096,1700000000123,-1,7,12,1234,65432,3" + Nul() + "Car 7" + Nul() + "\r\n");
    ASSERT_EQ(loaded.Hits().size(), 1u);
    EXPECT_EQ(loaded.Hits()[0]->GetText(), "Car 7");
    EXPECT_EQ(loaded.Hits()[0]->voltage, 0);
    EXPECT_EQ(loaded.Hits()[0]->loop, 0);
}

TEST(HitsFile, NumbersWithoutANulCarryNoText)
{
    LoadedRun loaded("HIT:3072,1700000000123,-1,7,12,0,65432,3\r\n");
    ASSERT_EQ(loaded.Hits().size(), 1u);
    EXPECT_EQ(loaded.Hits()[0]->GetText(), "");
    EXPECT_EQ(loaded.Hits()[0]->voltage, 0);
}

TEST(HitsFile, RepeatOfATransponderWithinFiveSecondsIsDroppedOnReading)
{
    const std::string tail = Nul() + Nul() + ",0,0\r\n";
    LoadedRun loaded("HIT:4096,1700000000000,-1,0,-1,5,0,0" + tail + "HIT:4096,1700000003000,-1,0,-1,5,0,0" + tail);
    ASSERT_EQ(loaded.Hits().size(), 1u);
    EXPECT_EQ(loaded.Hits()[0]->time, 1700000000000ULL);
    loaded.r.run->SaveHitsFile();
    EXPECT_EQ(ReadFileBytes(loaded.r.run->GetHitsFileName()).find("1700000003000"), std::string::npos);
}

TEST(HitsFile, SkipsLinesThatAreNotHitLines)
{
    const std::string good = "HIT:4096,1700000000000,-1,0,-1,5,0,0" + Nul() + "ok" + Nul() + ",0,0\r\n";
    const std::string lines[] = {
        "\r\n",
        "garbage\r\n",
        "HIT:\r\n",
        "HIT:4096,1700000000000,-1,0,-1\r\n",                                 // cut short
        "HIT:x,1,2,3,4,5,6,7" + Nul() + Nul() + "\r\n",                          // not a number
        "hit:4096,1700000001000,-1,0,-1,6,0,0" + Nul() + Nul() + ",0,0\r\n",   // keyword case
        std::string(3000, 'H') + "\r\n",                                         // longer than a line read
        "HIT:4096,1700000002000,-1,0,-1,7,0,0" + Nul() + std::string(2000, 'x') + "\r\n",
    };
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line;
    bytes += good;
    LoadedRun loaded(bytes);
    // The over-long hit line still gives its hit (the first 1023 bytes hold its numbers); its
    // text is cut where the line read ends.
    ASSERT_EQ(loaded.Hits().size(), 2u);
    EXPECT_EQ(loaded.Hits()[0]->transponder, 5);
    EXPECT_EQ(loaded.Hits()[0]->GetText(), "ok");
    EXPECT_EQ(loaded.Hits()[1]->transponder, 7);
    EXPECT_EQ(loaded.Hits()[1]->GetText().size(), 1023u - 37u);
}

TEST(HitsFile, AnyByteSequenceLoadsWithoutHarm)
{
    std::mt19937 random(20240515);
    const std::string alphabet = std::string("HIT:0123456789,-\r\n") + Nul() + "\xff";
    for (int round = 0; round < 200; ++round) {
        std::string bytes = round % 2 ? "HIT:" : "";
        const int length = static_cast<int>(random() % 400);
        for (int i = 0; i < length; ++i)
            bytes += round % 3 ? alphabet[random() % alphabet.size()] : static_cast<char>(random() & 0xFF);
        LoadedRun loaded(bytes);
        for (size_t i = 1; i < loaded.Hits().size(); ++i)
            EXPECT_LE(loaded.Hits()[i - 1]->time, loaded.Hits()[i]->time);
    }
}

// A hits file whose line ends change part way, CR LF for its first passings and CR alone for the
// rest (or the other way round), as an edit on another system leaves it: showing the run and saving
// its hits, as closing the program does, never writes over the file with fewer passings than it held.
TEST(HitsFile, AFileWhoseLineEndsChangePartWayLosesNoPassingWhenSaved)
{
    const std::string whole = HitsFileOf(12);
    size_t split = 0;
    for (int line = 0; line < 4; ++line) split = whole.find("\r\n", split) + 2;
    const auto crAlone = [](std::string bytes) {
        for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 1)) bytes.erase(at + 1, 1);
        return bytes;
    };
    for (const bool crLfFirst : {true, false}) {
        const std::string bytes =
            crLfFirst ? whole.substr(0, split) + crAlone(whole.substr(split)) : crAlone(whole.substr(0, split)) + whole.substr(split);
        ScopedClock clock;
        RunInFolder r;
        WriteFileBytes(r.run->GetHitsFileName(), bytes);
        r.Show();
        r.run->SaveHitsFile();
        EXPECT_TRUE(r.run->SettleHitsFile());
        const std::string after = ReadFileBytes(r.run->GetHitsFileName());
        if (after == bytes) continue;   // left as it stands
        size_t passings = 0;
        for (size_t at = after.find("HIT:"); at != std::string::npos; at = after.find("HIT:", at + 1)) ++passings;
        EXPECT_EQ(passings, 12u) << (crLfFirst ? "CR LF then CR alone" : "CR alone then CR LF");
    }
}

TEST(HitsFile, UnreadableFileLeavesTheRunWithWhatItHad)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.Passing(kStartTime, 5);
    std::filesystem::remove(r.run->GetHitsFileName());
    r.run->LoadHits();
    EXPECT_EQ(r.run->Hits().size(), 1u);
    EXPECT_EQ(r.run->GetLogCount(), 1);
}

// Something named as the hits file that is no regular file: a FIFO (which a plain open would wait
// on for ever), a link to a drive that is not there, a folder.
struct OddHitsEntry {
    const char* name;
    void (*make)(const std::string& path);
    mode_t kind;   // what lstat sees
};

const OddHitsEntry kOddHitsEntries[] = {
    {"Fifo", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }, S_IFIFO},
    {"LinkToNowhere", [](const std::string& path) { ASSERT_EQ(::symlink("/nonexistent/0000001a.run", path.c_str()), 0); }, S_IFLNK},
    {"Folder", [](const std::string& path) { ASSERT_TRUE(std::filesystem::create_directory(path)); }, S_IFDIR},
};

class OddHitsFile : public ::testing::TestWithParam<OddHitsEntry> {};

// It is a file that cannot be read: the run shows no passings, at once, and leaves the entry as it
// stands when it goes (it never writes an empty file over what it could not read).
TEST_P(OddHitsFile, IsNotReadNeverWaitedOnAndLeftAsItStands)
{
    ScopedClock clock;
    auto r = std::make_unique<RunInFolder>();
    const std::string path = r->folder.Path() + "/0000001a.run";
    ASSERT_NO_FATAL_FAILURE(GetParam().make(path));
    int count = -1;
    EXPECT_TRUE(ReturnsWithoutWaitingOn(path, [&] { count = r->run->GetLogCount(); })) << "the run waited on its hits file";
    EXPECT_EQ(count, 0);
    r->run.reset();
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Entries, OddHitsFile, ::testing::ValuesIn(kOddHitsEntries), [](const auto& info) { return std::string(info.param.name); });

// A passing of the run is still kept: the writer leaves the FIFO in place and the save is reported
// failed, as over a folder or through a link to a FIFO; once the FIFO is gone, the next save writes it.
TEST(HitsFile, APassingIsKeptAndItsSaveOverAFifoThatCouldNotBeReadIsReportedFailed)
{
    platform::SaveFailures().Clear();
    ScopedClock clock;
    RunInFolder r;
    const std::string path = r.folder.Path() + "/0000001a.run";
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    EXPECT_TRUE(ReturnsWithoutWaitingOn(path, [&] { r.Show(); }));
    r.Passing(kStartTime, 5);
    r.run->SaveHitsFile();
    EXPECT_FALSE(r.run->SettleHitsFile());
    EXPECT_TRUE(r.run->HitsFileWriteFailed());
    EXPECT_EQ(platform::SaveFailures().Failed(), std::vector<std::string>{path});
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(r.run->Hits().size(), 1u);

    ASSERT_EQ(::unlink(path.c_str()), 0);
    r.run->SaveHitsFile();
    ASSERT_TRUE(r.run->SettleHitsFile());
    EXPECT_TRUE(platform::SaveFailures().Failed().empty());
    RunInFolder again;
    WriteFileBytes(again.run->GetHitsFileName(), ReadFileBytes(path));
    again.Show();
    EXPECT_EQ(again.run->Hits().size(), 1u);
}

TEST(HitsFile, ReadingAgainDropsTheOldHitsFromEveryList)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.Passing(kStartTime, 5);
    r.run->SetLogFilter(5);
    WriteFileBytes(r.run->GetHitsFileName(), Golden("hits_example.run"));
    r.run->LoadHits();
    ASSERT_EQ(r.run->Hits().size(), 1u);
    EXPECT_EQ(r.run->Hits()[0]->transponder, 1234);
    EXPECT_EQ(r.run->GetLogCount(), 0);   // the filter shows transponder 5, which is gone
    r.run->SetLogFilter(-1);
    EXPECT_EQ(r.run->GetLogCount(), 1);
    for (int i = 0; i < r.run->GetCompetitorCount(); ++i)
        for (const TRHC& row : r.run->GetCompetitor(i)->rows)
            EXPECT_EQ(row.hit, r.run->Hits()[0]);
}

// A hits file that cannot be written (a full disk, here a folder in its place) is reported, known to
// the run, and written at the next save even when nothing changed since; both on the calling thread
// and by the hits file writer.
struct WriteFailureCase {
    const char* name;
    bool background;
};

class HitsFileWriteFailure : public ::testing::TestWithParam<WriteFailureCase> {};

TEST_P(HitsFileWriteFailure, IsReportedAndWrittenAtTheNextSave)
{
    platform::SaveFailures().Clear();
    platform::TBackgroundFileWriter writer(false);   // writes only when settled
    if (GetParam().background) HitsFileWriter() = &writer;
    struct Restore {
        ~Restore() { HitsFileWriter() = nullptr; }
    } restore;
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    const std::string path = r.run->GetHitsFileName();
    // Root writes into read-only folders; a folder in the file's place stops the rename for anyone.
    ASSERT_TRUE(std::filesystem::create_directory(path));
    r.Passing(kStartTime, 5, 0, 0);
    r.run->SaveHitsFile();
    EXPECT_FALSE(r.run->SettleHitsFile());
    EXPECT_TRUE(r.run->HitsFileWriteFailed());
    EXPECT_EQ(platform::SaveFailures().Failed(), std::vector<std::string>{path});

    std::filesystem::remove(path);
    r.run->SaveHitsFile();
    EXPECT_TRUE(r.run->SettleHitsFile());
    EXPECT_FALSE(r.run->HitsFileWriteFailed());
    EXPECT_TRUE(platform::SaveFailures().Failed().empty());
    EXPECT_NE(ReadFileBytes(path).find("HIT:4096," + std::to_string(kStartTime)), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Writers, HitsFileWriteFailure,
                         ::testing::Values(WriteFailureCase{"OnTheCallingThread", false}, WriteFailureCase{"ByTheWriter", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A run started by its first passing, read back from its hits file: it still waits for that passing
// only where the run window still waited when the file was written. The window ends the wait at a
// transponder's passing taken in green; a passing under a yellow flag or one given by hand does not,
// and a new start waits again.
struct WaitRow {
    int64_t ms;              // after the first start
    int32_t transponder;     // 0: the race-control event in flags
    uint32_t flags;
};

struct WaitCase {
    const char* name;
    std::vector<WaitRow> rows;
    int waiting;
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class FirstPassingStart : public ::testing::TestWithParam<WaitCase> {};

TEST_P(FirstPassingStart, ReadingBackWaitsOnlyWhereTheRunWindowWaited)
{
    ScopedClock clock(kStartTime + 9 * 60000);
    RunInFolder r;
    r.Show();
    r.run->SetStartMode(1);
    for (const WaitRow& row : GetParam().rows)
        ASSERT_NE(r.run->AddHit(kStartTime + row.ms, row.transponder, row.flags, "", 1, 0, 0, 0), nullptr);
    r.run->SaveHitsFile();

    TRun reread(26, "Race", r.folder.Path(), nullptr, nullptr);
    reread.SetStartMode(1);
    reread.GetLogCount();
    EXPECT_EQ(reread.GetWaitingForFirstPassing(), GetParam().waiting);
    const uint64_t start = reread.GetStartHitTime();
    ASSERT_NE(start, 0u);
    EXPECT_EQ(reread.GetElapsedTime(), GetParam().waiting ? 0u : static_cast<uint32_t>(kStartTime + 9 * 60000 - start));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstPassingStart,
    ::testing::Values(
        WaitCase{"StartAlone", {{0, 0, kStartEvent}}, 1},
        WaitCase{"PassingInGreen", {{0, 0, kStartEvent}, {12345, 4711, hfPassing}, {73000, 4711, hfPassing}}, 0},
        WaitCase{"PassingsUnderYellow", {{0, 0, kStartEvent}, {6000, 0, kYellowEvent}, {12345, 4711, hfPassing}}, 1},
        WaitCase{"PassingInGreenAfterAYellow",
                 {{0, 0, kStartEvent}, {6000, 0, kYellowEvent}, {12345, 4711, hfPassing}, {20000, 0, kStartEvent},
                  {73000, 4711, hfPassing}},
                 0},
        WaitCase{"ManualPassing", {{0, 0, kStartEvent}, {12345, 4711, hfPassing | hfManual}}, 1},
        WaitCase{"StartedAgain", {{0, 0, kStartEvent}, {12345, 4711, hfPassing}, {80000, 0, kStartEvent}}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
