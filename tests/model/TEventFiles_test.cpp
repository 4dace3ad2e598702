// The event file and the registry file: a whole event byte for byte, and the readers' rules.
#include "model/TEventFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "engine/TRun.h"
#include "engine/TextLimits.h"
#include "model/TClassInfo.h"
#include "model/TCompetitorInfo.h"
#include "model/TComplexProtocol.h"
#include "model/TGroup.h"
#include "model/TSportEvent.h"
#include "platform/paths.h"
#include "platform/savefailures.h"
#include "support/clock.h"
#include "support/event_of_ours.h"
#include "support/lost_line_ends.h"
#include "support/recording_window.h"
#include "support/registered_competitor.h"
#include "support/temp_folder.h"
#include "support/texts.h"

using namespace std::string_literals;
using testsupport::A;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

const std::string N(1, '\0');
constexpr int64_t T0 = 1720162800000LL;   // 05.07.2024 07:00 UTC

std::string Golden(const char* name)
{
    return ReadFileBytes(std::string(MODEL_GOLDEN_DIR) + "/" + name);
}

// Events on real files in a temporary data folder.
class EventFilesTest : public ::testing::Test {
protected:
    void SetUp() override { platform::ForceDirectories(EventsFolder()); }

    std::string EventsFolder() const { return temp.Path() + "/Data/Events"; }
    std::string Folder(const std::string& name = "E1") const { return EventsFolder() + "/" + name; }
    std::string EventFile(const std::string& name = "E1") const { return Folder(name) + "/default.evt"; }
    std::string RegistryFile(const std::string& name = "E1") const { return Folder(name) + "/default.reg"; }

    std::unique_ptr<TSportEvent> Open(const std::string& name = "E1")
    {
        return std::make_unique<TSportEvent>("Event", EventsFolder(), window.Handle(), Folder(name));
    }
    // An event opened on a folder that holds exactly these files.
    std::unique_ptr<TSportEvent> OpenWith(const std::string& evt, const std::string& reg = std::string(), bool withReg = false)
    {
        platform::ForceDirectories(Folder());
        WriteFileBytes(EventFile(), evt);
        if (withReg) WriteFileBytes(RegistryFile(), reg);
        return Open();
    }

    testsupport::TempFolder temp;
    testsupport::RecordingWindow window;
};

// ---- the whole event ----

TRun* TimedRun(TSportEvent& event, Dravik::TGroup* group, const char* name, int hour, std::initializer_list<int32_t> transponders)
{
    TRun* run = event.AddRun(group, A(name));
    run->SetDate(platform::EncodeDate(2024, 7, 5));
    run->SetTime(platform::EncodeTime(hour, 30, 0, 0));
    run->SetTotalLaps(10);
    run->GetLogCount();   // shown: its hits are in memory
    run->AddHit(T0, 0, hfStartCmd | hfGreen, "", 0, 0, 0, 0);
    // Each competitor at its own pace, the first one fastest.
    for (int lap = 0; lap < 4; ++lap) {
        int k = 0;
        for (int32_t transponder : transponders) {
            run->AddHit(T0 + 10000 + k * 2000 + lap * (60000 + k * 500), transponder, hfPassing, "", 0, 3900, 0, 0);
            ++k;
        }
    }
    return run;
}

// An event with something in every line of both files.
void Fill(TSportEvent& event)
{
    event.SetName(A("Кубок города\r\nЭтап 2"));
    event.SetPlace(A("Трасса \"Северная\""));
    event.SetDates(platform::EncodeDate(2024, 7, 5), platform::EncodeDate(2024, 7, 6));
    event.SetRaceChief(A("Петров П.П.\r\nкатегория 1"));
    event.SetMainArbiter(A("Иванов И.И."));
    event.SetMainSecretary(A("Смирнова А.А."));
    event.SetOrganizer(A("Федерация\r\n\r\nклуб \"Старт\""));
    event.SetMarshal(1, A("Сидоров"));

    const int32_t mini = event.AddClass(A("Мини"));
    const int32_t super = event.AddClass(A("Супер стандарт"));
    event.FindClassById(mini)->SetPointsSchemeId(0);
    event.FindClassById(super)->SetShortName(u"SS", 1);
    const testsupport::RegisteredCompetitor entries[] = {
        {7, "Орлов, Иван", "Tony Kart", mini, 1001},
        {12, "Белов Пётр", "", super, 1002},
        {3, "Guest", "CRG", 55, 1003},
    };
    for (const testsupport::RegisteredCompetitor& e : entries) testsupport::Register(event, e);
    event.AddFreeCompetitor(A("Пилот, первый"));
    event.AddFreeCompetitor(A("Pilot 2"));

    Dravik::TGroup* practice = event.AddGroup(A("Тренировка"));
    Dravik::TGroup* final = event.AddGroup(A("Финал"));
    TRun* p1 = TimedRun(event, practice, "Тренировка 1", 9, {1001, 1002});
    p1->Comments().push_back(TCommentItem{1720163000u, A("Жёлтый флаг, поворот 3")});
    p1->GetCompetitor(0)->freeCompetitorId = 1;
    TRun* f1 = TimedRun(event, final, "Финал A", 14, {1002, 1001, 1003, 4444});
    f1->SetRunMode(TRunMode::Race);
    f1->SetPrintHeader(A("Финал\r\nкласс Мини"));
    f1->SetPointsSchemaName(A("Кубок"));
    f1->AddHit(T0 + 400000, 0, hfFinishCmd | hfFinished, "", 0, 0, 0, 0);
    TRunCompetitor* leader = f1->FindCompetitorByRegistryId(event.GetCompetitor(0)->GetId());
    leader->SetPoints(25.0f);
    leader->SetStartPosition(2);
    leader->SetTimePenalty(5000);
    leader->SetPositionPenalty(1);
    leader->SetPositionPenaltyTarget(3);
    TRunCompetitor* second = f1->FindCompetitorByRegistryId(event.GetCompetitor(1)->GetId());
    second->SetPoints(18.5f);
    second->SetStartPosition(1);
    second->SetLapsPenalty(1);
    second->SetBestLapPenalty(700);
    second->freeCompetitorId = 2;
    f1->Comments().push_back(TCommentItem{1720163500u, A("Фальстарт #12")});
    event.SetActiveRun(f1);
    p1->CalculateResults();
    f1->CalculateResults();

    TComplexProtocol* protocol = event.AddProtocol(A("Итоговый протокол"));
    protocol->SetTemplate("protocol.xml");
    protocol->SetHeader(A("Кубок\r\nИтоги"));
    protocol->AddSourceRun(p1);
    protocol->AddSourceRun(f1);
    protocol->SetSortMode(TSortMode::SumOfLapTimes);
    protocol->SetSplitClasses(1);
}

TEST_F(EventFilesTest, WholeEventIsWrittenByteForByteReadBackAndWrittenAgainIdentically)
{
    testsupport::ScopedClock clock{T0 + 3600 * 1000};
    Open().reset();   // a first save and load, which gives the event its class "Без класса"
    {
        auto event = Open();
        Fill(*event);
        event->Save(AnsiString(), false);
        EXPECT_EQ(ReadFileBytes(EventFile()), Golden("event.evt"));
        EXPECT_EQ(ReadFileBytes(RegistryFile()), Golden("event.reg"));
    }
    // The destructor wrote the hits files of the shown runs.
    EXPECT_EQ(ReadFileBytes(Folder() + "/00000002.run"), Golden("00000002.run"));
    auto back = Open();
    EXPECT_EQ(back->GetName(), A("Кубок города\r\nЭтап 2"));
    EXPECT_EQ(back->GetMarshalCount(), 2);
    EXPECT_EQ(back->GetMarshal(0), "");
    ASSERT_EQ(back->GetGroupCount(), 2);
    ASSERT_EQ(back->GetFreeCompetitorCount(), 2);
    EXPECT_EQ(back->GetFreeCompetitor(0)->name, A("Пилот, первый"));
    TRun* final = back->GetGroup(1)->GetRun(0);
    EXPECT_EQ(final->GetName(), A("Финал A"));
    EXPECT_EQ(final->FindCompetitorByRegistryId(0)->GetModel(), "Tony Kart");
    EXPECT_EQ(back->FindClassById(-1)->GetName(), platform::Utf8ToUtf16("Без класса"));
    EXPECT_EQ(back->FindClassById(0)->GetCount(), 1);

    // A run lists its competitors in results order, which needs its laps: read from the event file
    // alone, a run orders them by grid and number until it is first shown and reads its hits file.
    for (int g = 0; g < back->GetGroupCount(); ++g)
        for (int r = 0; r < back->GetGroup(g)->GetRunsCount(); ++r) EXPECT_GT(back->GetGroup(g)->GetRun(r)->GetLogCount(), 0);
    back->Save(AnsiString(), false);
    EXPECT_EQ(ReadFileBytes(EventFile()), Golden("event.evt"));
    EXPECT_EQ(ReadFileBytes(RegistryFile()), Golden("event.reg"));
    EXPECT_EQ(back->GetActiveRun(), nullptr);   // the finished run was not open
    back.reset();
    EXPECT_EQ(ReadFileBytes(Folder() + "/00000002.run"), Golden("00000002.run"));
}

// Files whose lines end in CR alone (as some editors save them), perhaps with an LF at the end after
// an edit elsewhere, are read line by line, so opening the event, which saves it, loses nothing.
struct CrLineEnds {
    const char* name;
    std::string lastEnd;   // what ends the last line in place of its CR
};

void PrintTo(const CrLineEnds& c, std::ostream* os) { *os << c.name; }

class CrLinesRead : public EventFilesTest, public ::testing::WithParamInterface<CrLineEnds> {};

TEST_P(CrLinesRead, Whole)
{
    testsupport::ScopedClock clock{T0 + 3600 * 1000};
    const auto crLines = [](std::string bytes) {
        for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 1)) bytes.erase(at + 1, 1);
        bytes.replace(bytes.size() - 1, 1, GetParam().lastEnd);
        return bytes;
    };
    platform::ForceDirectories(Folder());
    WriteFileBytes(EventFile(), crLines(Golden("event.evt")));
    WriteFileBytes(RegistryFile(), crLines(Golden("event.reg")));
    WriteFileBytes(Folder() + "/00000002.run", Golden("00000002.run"));   // the final's passings order its competitors
    const auto check = [](TSportEvent& e) {
        EXPECT_EQ(e.GetName(), A("Кубок города\r\nЭтап 2"));
        EXPECT_EQ(e.GetOrganizer(), A("Федерация\r\n\r\nклуб \"Старт\""));
        ASSERT_EQ(e.GetGroupCount(), 2);
        ASSERT_EQ(e.GetGroup(1)->GetRunsCount(), 1);
        EXPECT_EQ(e.GetGroup(1)->GetRun(0)->GetName(), A("Финал A"));
        EXPECT_EQ(e.GetGroup(1)->GetRun(0)->GetPrintHeader(), A("Финал\r\nкласс Мини"));
        EXPECT_EQ(e.GetCompetitorCount(), 3);
        ASSERT_NE(e.FindClassById(1), nullptr);
        EXPECT_EQ(e.FindClassById(1)->GetShortName(), u"SS");
        EXPECT_EQ(e.GetFreeCompetitorCount(), 2);
        EXPECT_EQ(e.GetProtocolCount(), 1);
        // Shown, as the golden file's runs were: a run lists its competitors in results order.
        for (int g = 0; g < e.GetGroupCount(); ++g)
            for (int r = 0; r < e.GetGroup(g)->GetRunsCount(); ++r) e.GetGroup(g)->GetRun(r)->GetLogCount();
    };
    check(*Open());          // closing it saved it
    check(*Open());          // and the save kept everything
    // Written again as this program writes them, nothing lost.
    EXPECT_EQ(ReadFileBytes(EventFile()), Golden("event.evt"));
    EXPECT_EQ(ReadFileBytes(RegistryFile()), Golden("event.reg"));
    EXPECT_EQ(ReadFileBytes(Folder() + "/00000002.run"), Golden("00000002.run"));
}

INSTANTIATE_TEST_SUITE_P(Files, CrLinesRead,
                         ::testing::Values(CrLineEnds{"CrAlone", "\r"}, CrLineEnds{"CrWithAFinalLf", "\n"},
                                           CrLineEnds{"CrWithAFinalCrLf", "\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file whose line ends change part way, CR LF for its first lines and CR alone for the rest (or the
// other way round), as an edit on another system leaves it: it is read whole, so opening the event,
// which saves it, writes back everything it held.
struct MixedLineEnds {
    const char* name;
    bool crLfFirst;   // the first lines end CR LF and the rest CR alone, else the other way round
};

void PrintTo(const MixedLineEnds& c, std::ostream* os) { *os << c.name; }

class MixedLinesRead : public EventFilesTest, public ::testing::WithParamInterface<MixedLineEnds> {
protected:
    // The golden file with its lines before splitAt ending one way and the rest the other.
    std::string Mixed(const char* golden, const char* splitAt) const
    {
        const std::string bytes = Golden(golden);
        const size_t split = bytes.find(splitAt);
        EXPECT_NE(split, std::string::npos);
        const auto crAlone = [](std::string part) {
            for (size_t at = part.find("\r\n"); at != std::string::npos; at = part.find("\r\n", at + 1)) part.erase(at + 1, 1);
            return part;
        };
        return GetParam().crLfFirst ? bytes.substr(0, split) + crAlone(bytes.substr(split))
                                    : crAlone(bytes.substr(0, split)) + bytes.substr(split);
    }
};

TEST_P(MixedLinesRead, LoseNothing)
{
    testsupport::ScopedClock clock{T0 + 3600 * 1000};
    platform::ForceDirectories(Folder());
    WriteFileBytes(EventFile(), Mixed("event.evt", "GROUPID:1"));
    WriteFileBytes(RegistryFile(), Golden("event.reg"));
    WriteFileBytes(Folder() + "/00000002.run", Golden("00000002.run"));
    Open().reset();   // closing it saves it
    auto back = Open();
    EXPECT_EQ(back->GetGroupCount(), 2);
    EXPECT_EQ(back->GetProtocolCount(), 1);
    EXPECT_EQ(back->GetCompetitorCount(), 3);
    ASSERT_EQ(back->GetGroupCount(), 2);
    EXPECT_EQ(back->GetGroup(1)->GetRun(0)->GetCompetitorCount(), 4);
}

// The registry so: its first two classes end one way, the rest the other.
TEST_P(MixedLinesRead, LoseNothingOfTheRegistry)
{
    testsupport::ScopedClock clock{T0 + 3600 * 1000};
    platform::ForceDirectories(Folder());
    WriteFileBytes(EventFile(), Golden("event.evt"));
    WriteFileBytes(RegistryFile(), Mixed("event.reg", "CLASS:1"));
    Open().reset();   // closing it saves it
    EXPECT_EQ(ReadFileBytes(RegistryFile()), Golden("event.reg"));
}

INSTANTIATE_TEST_SUITE_P(Files, MixedLinesRead,
                         ::testing::Values(MixedLineEnds{"CrLfThenCrAlone", true}, MixedLineEnds{"CrAloneThenCrLf", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that is there but gives nothing this program can hold is left as it is: opening the event,
// which saves it, must not write an empty event or registry over it. An event file so is an event
// that cannot be read (a conversion error, as an impossible date is); a registry so leaves the event
// open with the other file written as always, and the one left behind is reported.
struct NotReadCase {
    const char* name;
    bool eventFile;                    // which file is not read: the event file, else the registry
    std::string bytes;                 // its bytes, unless it is a symlink
    std::string linkTo;                // else a symlink to this (relative to the folder)
};

void PrintTo(const NotReadCase& c, std::ostream* os) { *os << c.name; }

class FileNotRead : public EventFilesTest, public ::testing::WithParamInterface<NotReadCase> {};

std::string Utf16(const std::string& ascii)
{
    std::string out;
    for (const char c : ascii) out += std::string{c, '\0'};
    return out;
}

// Files with a value far beyond what a line holds and without the NUL that closes every value of
// ours: no line of ours, of which the reader keeps the start and drops the rest, so it takes far
// less than the file holds.
const std::string kOverlongValue(5000, 'p');
const std::string kEventReadFarShort = "EVENT:A\0\r\nEVENTPLACE:" + kOverlongValue + "\r\nSTARTDATE:01.05.2025\0\r\n"
                                       "GROUPID:1\r\nGROUPNAME:G\0\r\nRUNID:1\r\nRUNNAME:R\0\r\nENDRUN\0\r\nENDGROUP\0\r\nENDEVENT\0\r\n"s;
const std::string kRegistryReadFarShort = "CLASS:0\0A\0A\0" "0\0POINTSSCHEMA:-1\0\r\nCOMPETITOR:" + kOverlongValue +
                                          "\r\nFREECOMPETITOR:1\0P\0\r\n"s;

const NotReadCase kNotReadCases[] = {
    {"EventFileInUtf16", true, Utf16("EVENT:A\r\nGROUPID:1\r\nCLASS:0\r\nENDEVENT\r\n"), ""},
    {"EventFileReadFarShort", true, kEventReadFarShort, ""},
    {"EventFileDanglingSymlink", true, "", "/nowhere/mounted/default.evt"},
    {"EventFileLoopingSymlink", true, "", "default.evt"},
    {"RegistryInUtf16", false, Utf16("EVENT:A\r\nGROUPID:1\r\nCLASS:0\r\nENDEVENT\r\n"), ""},
    {"RegistryReadFarShort", false, kRegistryReadFarShort, ""},
    {"RegistryDanglingSymlink", false, "", "/nowhere/mounted/default.reg"},
    {"RegistryLoopingSymlink", false, "", "default.reg"},
};

TEST_P(FileNotRead, IsNeverSavedOver)
{
    const NotReadCase& c = GetParam();
    platform::SaveFailures().Clear();
    platform::ForceDirectories(Folder());
    const std::string evt = "EVENTPLACE:P" + N + "\r\nENDEVENT" + N + "\r\n";
    const std::string reg = "FREECOMPETITOR:1" + N + "P" + N + "\r\n";
    const std::string keptPath = c.eventFile ? EventFile() : RegistryFile();
    const std::string writtenPath = c.eventFile ? RegistryFile() : EventFile();
    WriteFileBytes(writtenPath, c.eventFile ? reg : evt);
    if (c.linkTo.empty()) {
        WriteFileBytes(keptPath, c.bytes);
    } else {
        ASSERT_EQ(::symlink(c.linkTo.c_str(), keptPath.c_str()), 0);
    }
    const auto untouched = [&] {
        if (c.linkTo.empty()) return ReadFileBytes(keptPath) == c.bytes;
        char target[256] = {};
        return ::readlink(keptPath.c_str(), target, sizeof target - 1) > 0 && c.linkTo == target;
    };
    if (c.eventFile) {
        EXPECT_THROW(Open(), EConvertError);
        EXPECT_FALSE(TSportEvent::IsReadable(keptPath));
        EXPECT_EQ(ReadFileBytes(writtenPath), reg);
    } else {
        {
            auto event = Open();
            EXPECT_EQ(event->GetPlace(), "P");
            EXPECT_EQ(event->GetCompetitorCount(), 0);
            EXPECT_FALSE(event->Save(AnsiString(), false));
            EXPECT_EQ(platform::SaveFailures().Failed(), std::vector<std::string>{keptPath});
        }
        EXPECT_NE(ReadFileBytes(writtenPath).find("STARTDATE:"), std::string::npos);
    }
    EXPECT_TRUE(untouched());
    EXPECT_TRUE(platform::ListFolder(Folder(), "*.tmp-*").empty());
    platform::SaveFailures().Clear();
}

INSTANTIATE_TEST_SUITE_P(Files, FileNotRead, ::testing::ValuesIn(kNotReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file of ours whose line ends were lost is one line, far longer than the reader takes, that holds
// every record of the file: it is no line of ours cut short, so the reading takes far less than the
// file holds and the file is left as it is. The event file so is an event that cannot be read; the
// registry so leaves the event open without competitors, its event file written as always.
struct LostLineEndsCase {
    bool eventFile;   // which file lost its line ends: the event file, else the registry
    testsupport::TLostLineEnds how;
    int count = 20;   // groups and competitors: with 1 the file fits one line of the reader whole
};

std::string LostLineEndsCaseName(const LostLineEndsCase& c)
{
    return std::string(c.count == 1 ? "Short" : "") + (c.eventFile ? "Event" : "Registry") + testsupport::LostLineEndsName(c.how);
}

void PrintTo(const LostLineEndsCase& c, std::ostream* os) { *os << LostLineEndsCaseName(c); }

class FileOfOursWithLostLineEnds : public EventFilesTest, public ::testing::WithParamInterface<LostLineEndsCase> {};

TEST_P(FileOfOursWithLostLineEnds, IsReadFarShortAndLeftAsItIs)
{
    const LostLineEndsCase& c = GetParam();
    testsupport::ScopedClock clock{T0};
    testsupport::WriteEventOfOurs(EventsFolder(), Folder(), c.count);
    const std::string damagedPath = c.eventFile ? EventFile() : RegistryFile();
    const std::string otherPath = c.eventFile ? RegistryFile() : EventFile();
    const std::string damaged = testsupport::WithLostLineEnds(ReadFileBytes(damagedPath), c.how);
    WriteFileBytes(damagedPath, damaged);
    const std::string other = ReadFileBytes(otherPath);
    platform::SaveFailures().Clear();
    if (c.eventFile) {
        EXPECT_THROW(Open(), EConvertError);
        EXPECT_FALSE(TSportEvent::CountContent(EventFile()).has_value());
    } else {
        auto event = Open();
        EXPECT_EQ(event->GetGroupCount(), c.count);
        EXPECT_EQ(event->GetCompetitorCount(), 0);
        EXPECT_FALSE(event->Save(AnsiString(), false));
        EXPECT_EQ(platform::SaveFailures().Failed(), std::vector<std::string>{RegistryFile()});
    }
    EXPECT_EQ(ReadFileBytes(damagedPath), damaged);
    EXPECT_EQ(ReadFileBytes(otherPath), other);
    platform::SaveFailures().Clear();
}

using testsupport::TLostLineEnds;
const LostLineEndsCase kLostLineEndsCases[] = {
    {true, TLostLineEnds::Removed},  {true, TLostLineEnds::TurnedIntoNuls},  {true, TLostLineEnds::TurnedIntoBlanks},
    {false, TLostLineEnds::Removed}, {false, TLostLineEnds::TurnedIntoNuls}, {false, TLostLineEnds::TurnedIntoBlanks},
    {true, TLostLineEnds::Removed, 1},  {true, TLostLineEnds::TurnedIntoNuls, 1},  {true, TLostLineEnds::TurnedIntoBlanks, 1},
    {false, TLostLineEnds::Removed, 1}, {false, TLostLineEnds::TurnedIntoNuls, 1}, {false, TLostLineEnds::TurnedIntoBlanks, 1},
};

INSTANTIATE_TEST_SUITE_P(Files, FileOfOursWithLostLineEnds, ::testing::ValuesIn(kLostLineEndsCases),
                         [](const auto& info) { return LostLineEndsCaseName(info.param); });

// Every text an input takes, at its limit and of the widest bytes, with every number at its widest:
// the event and its registry are written, read back whole with nothing refused or cut, and written
// again byte for byte.
TEST_F(EventFilesTest, EveryTextAtItsInputLimitIsReadBackWholeAndSavedAgainByteForByte)
{
    testsupport::ScopedClock clock{T0};
    const auto text = [](size_t length) { return AnsiString(length, '\xFF'); };   // "я"
    const auto lines = [&](size_t length) { return text(length) + "\r\n" + text(length) + "\r\n" + text(length); };
    constexpr int32_t kWidest = std::numeric_limits<int32_t>::min();
    platform::ForceDirectories(Folder());
    Open().reset();   // the first opening gives the event its class "Без класса"
    {
        auto event = Open();
        event->SetName(lines(kMaxEventLineLength));
        event->SetPlace(text(kMaxEventLineLength));
        event->SetRaceChief(lines(kMaxEventLineLength));
        event->SetMainArbiter(lines(kMaxEventLineLength));
        event->SetMainSecretary(lines(kMaxEventLineLength));
        event->SetOrganizer(lines(kMaxEventLineLength));
        event->SetMarshal(0, text(kMaxEventLineLength));
        const int32_t classId = event->AddClass(text(kMaxNameLength));
        int classIndex = 0;
        while (event->GetClass(classIndex) && event->GetClass(classIndex)->GetId() != classId) ++classIndex;
        event->SetClassField(classIndex, text(kMaxNameLength), 1, 0);
        ASSERT_TRUE(event->AddCompetitor());
        event->SetCompetitorField(0, "-2147483648", 1, 0);
        event->SetCompetitorField(0, text(kMaxNameLength), 2, 0);
        event->SetCompetitorField(0, text(kMaxNameLength), 3, 0);
        event->SetCompetitorField(0, AnsiString(), 4, classIndex);
        event->SetCompetitorField(0, "4294967295", 5, 0);
        event->AddFreeCompetitor(text(kMaxNameLength));
        Dravik::TGroup* group = event->AddGroup(text(kMaxNameLength));
        TRun* run = event->AddRun(group, text(kMaxNameLength));
        run->SetPrintHeader(lines(kMaxHeaderLineLength));
        run->SetPointsSchemaName(text(kMaxSchemaNameLength));
        run->SetStartMode(kWidest);
        run->SetZeroLap(kWidest);
        run->SetMinLapTime(kWidest);
        run->SetFinishMode(kWidest);
        run->SetExtraLaps(kWidest);
        run->SetTotalLaps(kWidest);
        run->SetTotalTime(kWidest);
        run->SetQualReq(kWidest);
        run->SetQualNum(kWidest);
        run->SetQualTime(kWidest);
        run->AddCompetitor(event->GetCompetitor(0)->GetId(), text(kMaxNameLength));
        TRunCompetitor* seat = run->GetCompetitor(0);
        seat->SetState(kWidest);
        seat->SetStartPosition(kWidest);
        seat->SetReserved(kWidest);
        seat->SetPoints(-100000.0f);
        seat->SetLapsPenalty(std::numeric_limits<int32_t>::max());
        seat->SetTimePenalty(std::numeric_limits<int32_t>::max());
        seat->SetPositionPenalty(kWidest);
        run->Comments().push_back({4294967295u, text(kMaxCommentLength)});
        TComplexProtocol* protocol = event->AddProtocol(text(kMaxProtocolNameLength));
        protocol->SetHeader(lines(kMaxHeaderLineLength));
        protocol->AddSourceRun(run);
        ASSERT_TRUE(event->Save(AnsiString(), false));
    }
    const std::string evt = ReadFileBytes(EventFile());
    const std::string reg = ReadFileBytes(RegistryFile());
    auto back = Open();   // a check on what was read that refused it would raise here
    EXPECT_EQ(back->GetName(), lines(kMaxEventLineLength));
    EXPECT_EQ(back->GetMarshal(0), text(kMaxEventLineLength));
    ASSERT_EQ(back->GetGroupCount(), 1);
    const TRun* run = back->GetGroup(0)->GetRun(0);
    EXPECT_EQ(run->GetName(), text(kMaxNameLength));
    EXPECT_EQ(run->GetPrintHeader(), lines(kMaxHeaderLineLength));
    ASSERT_EQ(run->GetCompetitorCount(), 1);
    EXPECT_EQ(run->GetCompetitor(0)->GetName(), text(kMaxNameLength));
    ASSERT_EQ(run->Comments().size(), 1u);
    EXPECT_EQ(run->Comments()[0].text, text(kMaxCommentLength));
    ASSERT_EQ(back->GetProtocolCount(), 1);
    EXPECT_EQ(back->GetProtocol(0)->GetName(), text(kMaxProtocolNameLength));
    EXPECT_EQ(back->GetProtocol(0)->GetHeader(), lines(kMaxHeaderLineLength));
    ASSERT_EQ(back->GetCompetitorCount(), 1);
    EXPECT_EQ(platform::Utf16ToCp1251(back->GetCompetitor(0)->GetName()), text(kMaxNameLength));
    ASSERT_TRUE(back->Save(AnsiString(), false));
    EXPECT_EQ(ReadFileBytes(EventFile()), evt);
    EXPECT_EQ(ReadFileBytes(RegistryFile()), reg);
}

// An event file as an older program wrote it, whose print-header lines, protocol-header lines and
// protocol names run far beyond what the reader keeps of a line: the event opens with each of those
// lines cut as the reader has always cut them, and every other record kept. The save that opening
// makes writes the rest back byte for byte and each of those texts held to its limit, so no line it
// writes is longer than the reader takes, and what it writes reads back and is written again as it is.
TEST_F(EventFilesTest, LinesOfOursTooLongForTheReaderAreCutAndEveryOtherRecordIsKept)
{
    testsupport::ScopedClock clock{T0 + 3600 * 1000};
    constexpr size_t kKept = 1023;   // of a line of the event file
    const auto line = [](const std::string& keyword, char fill, size_t length) { return keyword + std::string(length, fill) + N + "\r\n"; };
    const auto cut = [](const std::string& keyword, char fill) { return keyword + std::string(kKept - keyword.size(), fill) + N + "\r\n"; };
    const auto replaced = [](std::string bytes, const std::string& from, const std::string& to) {
        const size_t at = bytes.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? bytes : bytes.replace(at, from.size(), to);
    };
    const std::string golden = Golden("event.evt");
    const std::string protocol = golden.substr(golden.find("PROTOCOL:"), golden.find("ENDEVENT") - golden.find("PROTOCOL:"));
    // The same file with a second protocol, its lines as given.
    const auto event = [&](const std::string& headers, const std::string& name, const std::string& protHeaders, const std::string& name2) {
        std::string bytes = replaced(golden, A("PRINTHEADER:Финал") + N + "\r\n" + A("PRINTHEADER:класс Мини") + N + "\r\n", headers);
        bytes = replaced(bytes, "ENDEVENT", protocol + "ENDEVENT");
        bytes = replaced(bytes, A("PROTOCOL:Итоговый протокол") + N + "\r\n", name);
        bytes = replaced(bytes, A("PROTHEADER:Кубок") + N + "\r\n" + A("PROTHEADER:Итоги") + N + "\r\n", protHeaders);
        return replaced(bytes, A("PROTOCOL:Итоговый протокол") + N + "\r\n", name2);
    };
    const std::string older = event(line("PRINTHEADER:", 'a', 1500) + line("PRINTHEADER:", 'b', 5000), line("PROTOCOL:", 'c', 5000),
                                    line("PROTHEADER:", 'd', 1500) + line("PROTHEADER:", 'e', 5000), line("PROTOCOL:", 'f', 1500));
    const std::string read = event(cut("PRINTHEADER:", 'a') + cut("PRINTHEADER:", 'b'), cut("PROTOCOL:", 'c'),
                                   cut("PROTHEADER:", 'd') + cut("PROTHEADER:", 'e'), cut("PROTOCOL:", 'f'));
    const std::string held = event(line("PRINTHEADER:", 'a', kMaxHeaderLineLength) + line("PRINTHEADER:", 'b', kMaxHeaderLineLength),
                                   line("PROTOCOL:", 'c', kMaxProtocolNameLength),
                                   line("PROTHEADER:", 'd', kMaxHeaderLineLength) + line("PROTHEADER:", 'e', kMaxHeaderLineLength),
                                   line("PROTOCOL:", 'f', kMaxProtocolNameLength));
    platform::ForceDirectories(Folder());
    WriteFileBytes(RegistryFile(), Golden("event.reg"));
    WriteFileBytes(Folder() + "/00000002.run", Golden("00000002.run"));   // the final's passings order its competitors
    for (const std::string& bytes : {older, read}) {
        WriteFileBytes(EventFile(), bytes);
        {
            auto opened = Open();
            ASSERT_EQ(opened->GetGroupCount(), 2);
            ASSERT_EQ(opened->GetProtocolCount(), 2);
            EXPECT_EQ(opened->GetGroup(1)->GetRun(0)->GetPrintHeader(), std::string(1011, 'a') + "\r\n" + std::string(1011, 'b'));
            EXPECT_EQ(opened->GetProtocol(0)->GetName(), std::string(1014, 'c'));
            EXPECT_EQ(opened->GetProtocol(0)->GetHeader(), std::string(1012, 'd') + "\r\n" + std::string(1012, 'e'));
            EXPECT_EQ(opened->GetProtocol(1)->GetName(), std::string(1014, 'f'));
            for (int g = 0; g < opened->GetGroupCount(); ++g)
                for (int r = 0; r < opened->GetGroup(g)->GetRunsCount(); ++r) opened->GetGroup(g)->GetRun(r)->GetLogCount();
        }
        // Closing it saved it: the long lines held to their texts' limits.
        EXPECT_EQ(ReadFileBytes(EventFile()), held);
        EXPECT_EQ(ReadFileBytes(RegistryFile()), Golden("event.reg"));
    }
    WriteFileBytes(EventFile(), held);
    {
        auto opened = Open();
        ASSERT_EQ(opened->GetProtocolCount(), 2);
        EXPECT_EQ(opened->GetProtocol(1)->GetName(), std::string(kMaxProtocolNameLength, 'f'));
        for (int g = 0; g < opened->GetGroupCount(); ++g)
            for (int r = 0; r < opened->GetGroup(g)->GetRunsCount(); ++r) opened->GetGroup(g)->GetRun(r)->GetLogCount();
    }
    EXPECT_EQ(ReadFileBytes(EventFile()), held);
}

// A registry that cannot be read (a link to a drive not mounted) leaves the runs their entries: a
// competitor added then never takes the registry id of a run's entry, so the entry is never taken
// for the new competitor.
TEST_F(EventFilesTest, ANewCompetitorTakesNoRegistryIdOfARunsEntryWhenTheRegistryIsNotRead)
{
    platform::ForceDirectories(Folder());
    WriteFileBytes(EventFile(), Golden("event.evt"));
    ASSERT_EQ(::symlink("/nowhere/mounted/default.reg", RegistryFile().c_str()), 0);
    auto event = Open();
    ASSERT_EQ(event->GetCompetitorCount(), 0);
    ASSERT_TRUE(event->AddCompetitor());
    int32_t largest = -1;
    for (int g = 0; g < event->GetGroupCount(); ++g)
        for (int r = 0; r < event->GetGroup(g)->GetRunsCount(); ++r)
            for (int i = 0; i < event->GetGroup(g)->GetRun(r)->GetCompetitorCount(); ++i)
                largest = std::max(largest, event->GetGroup(g)->GetRun(r)->GetCompetitor(i)->GetRegistryId());
    ASSERT_GE(largest, 0);
    EXPECT_EQ(event->GetCompetitor(0)->GetId(), largest + 1);
    platform::SaveFailures().Clear();
}

// ---- reading the event file ----

struct EventFileCase {
    const char* name;
    std::string evt;
    std::function<void(TSportEvent&)> check;
};

void PrintTo(const EventFileCase& c, std::ostream* os) { *os << c.name; }

class EventFileRead : public EventFilesTest, public ::testing::WithParamInterface<EventFileCase> {};

TEST_P(EventFileRead, Reads)
{
    auto event = OpenWith(GetParam().evt);
    GetParam().check(*event);
}

std::string RunSection(int id, int state = 0)
{
    return "RUNID:" + std::to_string(id) + "\nRUNNAME:R" + std::to_string(id) + N + "\nRUNSTATE:" + std::to_string(state) +
           "\nENDRUN" + N + "\n";
}

const EventFileCase kEventFileCases[] = {
    {"NameOfTwoLines", "EVENT:A" + N + "\nEVENT:B" + N + "\nENDEVENT" + N + "\n",
     [](TSportEvent& e) { EXPECT_EQ(e.GetName(), "A\r\nB"); }},
    {"NoNameLinesGiveAnEmptyName", "EVENTPLACE:P" + N + "\n",
     [](TSportEvent& e) {
         EXPECT_EQ(e.GetName(), "");
         EXPECT_EQ(e.GetPlace(), "P");
     }},
    {"LeadingEmptyNameLinesAreLostLaterOnesKept", "EVENT:" + N + "\nEVENT:A" + N + "\nEVENT:" + N + "\nEVENT:B" + N + "\n",
     [](TSportEvent& e) { EXPECT_EQ(e.GetName(), "A\r\n\r\nB"); }},
    {"DateOfDayZero", "STARTDATE:30.12.1899" + N + "\nENDDATE:06.07.2024" + N + "\n",
     [](TSportEvent& e) {
         EXPECT_EQ(e.GetStartDate().Val, 0.0);
         EXPECT_EQ(e.GetEndDate().Val, platform::EncodeDate(2024, 7, 6).Val);
     }},
    {"DateWithoutThreeNumbersIsIgnored", "STARTDATE:2024" + N + "\n", [](TSportEvent& e) { EXPECT_EQ(e.GetStartDate().Val, 0.0); }},
    {"EmptyMarshalThenX", "RACEMARSHALL:" + N + "\nRACEMARSHALL:X" + N + "\n",
     [](TSportEvent& e) {
         ASSERT_EQ(e.GetMarshalCount(), 2);
         EXPECT_EQ(e.GetMarshal(0), "");
         EXPECT_EQ(e.GetMarshal(1), "X");
     }},
    {"MalformedGroupLinesAreIgnored", "GROUPIX" + N + "\nGROUPID:abc\nGROUPID:7\nGROUPNAME:G" + N + "\nENDGROUP" + N + "\n",
     [](TSportEvent& e) {
         ASSERT_EQ(e.GetGroupCount(), 1);
         EXPECT_EQ(e.GetGroup(0)->GetId(), 7);
         EXPECT_EQ(e.GetGroup(0)->GetName(), "G");
         EXPECT_EQ(e.AddGroup("N")->GetId(), 8);
     }},
    {"WithoutEndEventReadsToTheEnd", "EVENT:A" + N + "\nGROUPID:1\nENDGROUP" + N + "\nEVENTPLACE:P" + N,
     [](TSportEvent& e) {
         EXPECT_EQ(e.GetPlace(), "P");
         EXPECT_EQ(e.GetGroupCount(), 1);
     }},
    {"NothingAfterEndEventIsRead", "ENDEVENT" + N + "\nEVENT:A" + N + "\nGROUPID:1\n",
     [](TSportEvent& e) {
         EXPECT_EQ(e.GetName(), "");
         EXPECT_EQ(e.GetGroupCount(), 0);
     }},
    {"LaterOpenRunIsTheActiveRun",
     "GROUPID:1\n" + RunSection(1, 1) + RunSection(2, 3) + RunSection(3, 2) + "ENDGROUP" + N + "\nGROUPID:2\n" + RunSection(4) +
         "ENDGROUP" + N + "\n",
     [](TSportEvent& e) {
         ASSERT_EQ(e.GetGroupCount(), 2);
         EXPECT_EQ(e.GetGroup(0)->GetActiveRun(), e.GetGroup(0)->GetRun(1));
         EXPECT_EQ(e.GetActiveRun(), e.GetGroup(0)->GetRun(1));
         EXPECT_EQ(e.GetGroup(1)->GetActiveRun(), nullptr);
         EXPECT_EQ(e.AddRun(e.GetGroup(1), "N")->GetId(), 6);   // largest id 4, plus one, pre-incremented
     }},
    {"TailOfAnOverlongGroupNameNeverEndsTheGroup",
     "GROUPID:1\nGROUPNAME:" + std::string(1100, 'g') + "ENDGROUP" + N + "\n" + RunSection(5) + "ENDGROUP" + N + "\n",
     [](TSportEvent& e) {
         ASSERT_EQ(e.GetGroupCount(), 1);
         EXPECT_EQ(e.GetGroup(0)->GetName(), std::string(1023 - 10, 'g'));
         ASSERT_EQ(e.GetGroup(0)->GetRunsCount(), 1);
         EXPECT_EQ(e.GetGroup(0)->GetRun(0)->GetId(), 5);
     }},
    // An overlong line keeps its first part (1023 bytes), so the name is not erased by the next save.
    {"OverlongNameKeepsItsFirstPart", "EVENT:" + std::string(1100, 'a') + N + "\nEVENTPLACE:P" + N + "\n",
     [](TSportEvent& e) {
         EXPECT_EQ(e.GetName(), std::string(1023 - 6, 'a'));
         EXPECT_EQ(e.GetPlace(), "P");
     }},
    {"FileCutInsideARunSection", "EVENT:A" + N + "\nGROUPID:1\nRUNID:2\nRUNNAME:Cut" + N + "\nTOTALLAPS:1",
     [](TSportEvent& e) {
         ASSERT_EQ(e.GetGroupCount(), 1);
         ASSERT_EQ(e.GetGroup(0)->GetRunsCount(), 1);
         EXPECT_EQ(e.GetGroup(0)->GetRun(0)->GetName(), "Cut");
         EXPECT_EQ(e.GetGroup(0)->GetRun(0)->GetTotalLaps(), 1);
     }},
    {"ProtocolSectionNamesItsSourceRuns",
     "GROUPID:1\n" + RunSection(2) + "ENDGROUP" + N + "\nPROTOCOL:P" + N + "\nSOURCERUNID:2" + N + "\nSOURCERUNID:9" + N +
         "\nENDPROTOCOL" + N + "\nENDEVENT" + N + "\n",
     [](TSportEvent& e) {
         ASSERT_EQ(e.GetProtocolCount(), 1);
         EXPECT_EQ(e.GetProtocolName(0), "P");
         EXPECT_EQ(e.GetProtocol(0)->sources.size(), 1u);   // run 9 does not exist
     }},
    {"NoRegistryGivesOnlyTheClassWithoutClass", "EVENT:A" + N + "\n",
     [](TSportEvent& e) {
         ASSERT_NE(e.GetClass(0), nullptr);
         EXPECT_EQ(e.GetClass(0)->GetId(), -1);
         EXPECT_EQ(e.GetClass(0)->GetName(), platform::Utf8ToUtf16("Без класса"));
         EXPECT_EQ(e.GetClass(1), nullptr);
     }},
};

INSTANTIATE_TEST_SUITE_P(Lines, EventFileRead, ::testing::ValuesIn(kEventFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventFilesTest, ImpossibleDateRaisesAndReleasesTheLockAndTheFile)
{
    EXPECT_THROW(OpenWith("EVENT:A" + N + "\nSTARTDATE:31.02.2024" + N + "\n"), EConvertError);
    EXPECT_THROW(OpenWith("GROUPID:1\nRUNID:1\nSTARTDATE:01.01.2024 24:00" + N + "\n"), EConvertError);

    // An event that meets the bad file later: the lock is free for another thread afterwards.
    WriteFileBytes(EventFile(), "EVENT:A" + N + "\n");
    auto event = Open();
    WriteFileBytes(Folder() + "/bad.evt", "ENDDATE:00.13.2024" + N + "\n");
    EXPECT_THROW(event->Load(Folder() + "/bad.evt"), EConvertError);
    std::thread saver([&] { event->Save(EventFile(), false); });
    saver.join();
    EXPECT_EQ(ReadFileBytes(EventFile()).rfind("ENDEVENT", std::string::npos) != std::string::npos, true);
    // The file was closed: it can be replaced at once.
    EXPECT_TRUE(platform::DeleteFile(Folder() + "/bad.evt"));
}

// ---- whether an event file can be read, by an event that keeps nothing ----

struct ReadableCase {
    const char* name;
    std::string evt;   // empty: no event file
    bool readable;
};

void PrintTo(const ReadableCase& c, std::ostream* os) { *os << c.name; }

class EventFileReadable : public EventFilesTest, public ::testing::WithParamInterface<ReadableCase> {};

const std::string kGroupWithRun = "GROUPID:1\r\nGROUPNAME:G" + N + "\r\nRUNID:1\r\nRUNNAME:R" + N + "\r\n";

const ReadableCase kReadableCases[] = {
    {"WholeEvent", "EVENT:A" + N + "\r\nSTARTDATE:01.05.2025" + N + "\r\n" + kGroupWithRun + "STARTDATE:01.05.2025 10:30" + N +
                       "\r\nENDRUN" + N + "\r\nENDGROUP" + N + "\r\nENDEVENT" + N + "\r\n",
     true},
    {"ImpossibleRunStartTime", kGroupWithRun + "STARTDATE:01.05.2025 25:70" + N + "\r\nENDRUN" + N + "\r\nENDGROUP" + N + "\r\n", false},
    {"ImpossibleEndDate", "EVENT:A" + N + "\r\nENDDATE:30.02.2025" + N + "\r\nENDEVENT" + N + "\r\n", false},
    // What the carry-over copy writes: lines from the first group on, each closed by NUL and LF.
    {"CarriedLinesAlone", "GROUPID:1" + N + "\nRUNID:1" + N + "\nSTARTDATE:01.05.2025 9:05" + N + "\nENDRUN" + N + "\nENDGROUP" + N + "\n", true},
    {"NoEventFile", "", true},
};

TEST_P(EventFileReadable, IsAnsweredAndNothingIsWritten)
{
    platform::ForceDirectories(Folder());
    if (!GetParam().evt.empty()) WriteFileBytes(EventFile(), GetParam().evt);
    const std::string reg = "COMPETITOR:1" + N + "1" + N + "A" + N + N + "-1" + N + "5" + N + "\r\n";
    WriteFileBytes(RegistryFile(), reg);
    EXPECT_EQ(TSportEvent::IsReadable(EventFile()), GetParam().readable);
    EXPECT_EQ(platform::ListFolder(Folder(), "*").size(), GetParam().evt.empty() ? 1u : 2u);
    if (!GetParam().evt.empty()) {
        EXPECT_EQ(ReadFileBytes(EventFile()), GetParam().evt);
    }
    EXPECT_EQ(ReadFileBytes(RegistryFile()), reg);
    EXPECT_TRUE(platform::ListFolder(temp.Path() + "/Data", "*").empty());   // no points file
}

INSTANTIATE_TEST_SUITE_P(Files, EventFileReadable, ::testing::ValuesIn(kReadableCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventFilesTest, ReadabilityOfAFileInAMissingFolderMakesNoFolder)
{
    EXPECT_TRUE(TSportEvent::IsReadable(Folder("none") + "/default.evt"));
    EXPECT_FALSE(platform::DirectoryExists(Folder("none")));
}

// ---- the registry file ----

struct RegistryCase {
    const char* name;
    std::string reg;
    std::function<void(TSportEvent&)> check;
};

void PrintTo(const RegistryCase& c, std::ostream* os) { *os << c.name; }

class RegistryRead : public EventFilesTest, public ::testing::WithParamInterface<RegistryCase> {};

TEST_P(RegistryRead, Reads)
{
    auto event = OpenWith("ENDEVENT" + N + "\n", GetParam().reg, true);
    GetParam().check(*event);
}

const RegistryCase kRegistryCases[] = {
    {"ClassWithoutClassIsNotAddedTwice", "CLASS:-1" + N + "Own" + N + "O" + N + "0" + N + "POINTSSCHEMA:-1" + N + "\nCLASS:3" + N + "B" + N + "B" + N + "0" + N + "POINTSSCHEMA:2" + N + "\n",
     [](TSportEvent& e) {
         EXPECT_EQ(e.GetClass(0)->GetName(), u"Own");
         EXPECT_EQ(e.GetClass(1)->GetPointsSchemeId(), 2);
         EXPECT_EQ(e.GetClass(2), nullptr);
         EXPECT_EQ(e.AddClass("N"), 4);
     }},
    {"ClassWithoutClassIsAppendedLast", "CLASS:0" + N + "A" + N + "A" + N + "0" + N + "\n",
     [](TSportEvent& e) {
         EXPECT_EQ(e.GetClass(0)->GetId(), 0);
         EXPECT_EQ(e.GetClass(0)->GetPointsSchemeId(), -1);   // no scheme field
         EXPECT_EQ(e.GetClass(1)->GetId(), -1);
     }},
    {"ShortNameByHandIsKept", "CLASS:1" + N + "Super Stock" + N + "SSK" + N + "1" + N + "POINTSSCHEMA:0" + N + "\n",
     [](TSportEvent& e) {
         EXPECT_EQ(e.GetClass(0)->GetShortName(), u"SSK");
         EXPECT_EQ(e.GetClass(0)->GetShortNameManual(), 1);
         EXPECT_EQ(e.GetClass(0)->GetPointsSchemeId(), 0);
     }},
    {"CompetitorOfAnUnknownClassLoadsAndCountsNowhere",
     "CLASS:1" + N + "A" + N + "A" + N + "0" + N + "POINTSSCHEMA:-1" + N + "\nCOMPETITOR:4" + N + "7" + N + "N" + N + "M" + N + "9" + N + "77" + N +
         "\nCOMPETITOR:5" + N + "8" + N + "K" + N + N + "1" + N + "78" + N + "\n",
     [](TSportEvent& e) {
         ASSERT_EQ(e.GetCompetitorCount(), 2);
         EXPECT_EQ(e.GetCompetitor(0)->GetClassId(), 9);
         EXPECT_EQ(e.GetCompetitor(0)->GetTransponder(), 77);
         EXPECT_EQ(e.GetCompetitor(0)->GetModel(), u"M");
         EXPECT_EQ(e.FindClassById(1)->GetCount(), 1);
         e.AddCompetitor();
         EXPECT_EQ(e.GetCompetitor(2)->GetId(), 6);
     }},
    {"CompetitorWithMissingFieldsTakesEmptyOnes", "COMPETITOR:4" + N + "12" + N + "Name\n",
     [](TSportEvent& e) {
         ASSERT_EQ(e.GetCompetitorCount(), 1);
         EXPECT_EQ(e.GetCompetitor(0)->GetNumber(), 12);
         EXPECT_EQ(e.GetCompetitor(0)->GetName(), u"");
         EXPECT_EQ(e.GetCompetitor(0)->GetClassId(), 0);
     }},
    {"RussianTextsBecomeUnicode", "COMPETITOR:1" + N + "1" + N + platform::Ansi("Пётр") + N + N + "-1" + N + "5" + N + "\n",
     [](TSportEvent& e) { EXPECT_EQ(e.GetCompetitor(0)->GetName(), platform::Utf8ToUtf16("Пётр")); }},
    {"FreeCompetitorIdsRaiseTheNextId", "FREECOMPETITOR:1" + N + "A" + N + "\nFREECOMPETITOR:4" + N + "B, C" + N + "\nFREECOMPETITOR:x" + N + "D" + N + "\n",
     [](TSportEvent& e) {
         ASSERT_EQ(e.GetFreeCompetitorCount(), 2);
         EXPECT_EQ(e.GetFreeCompetitor(1)->name, "B, C");
         e.NewFreeCompetitor();
         EXPECT_EQ(e.GetFreeCompetitor(2)->id, 5);
     }},
    // The record keeps its first 511 bytes, the name cut short; its tail is no record of its own.
    {"OverlongRecordKeepsItsFirstPart",
     "COMPETITOR:1" + N + "7" + N + std::string(600, 'n') + "COMPETITOR:2" + N + "\nCOMPETITOR:3" + N + "3" + N + "C" + N + N + "-1" + N + "9" + N + "\n" +
         "FREECOMPETITOR:4" + N + std::string(600, 'p') + N + "\n",
     [](TSportEvent& e) {
         ASSERT_EQ(e.GetCompetitorCount(), 2);
         EXPECT_EQ(e.GetCompetitor(0)->GetId(), 1);
         EXPECT_EQ(e.GetCompetitor(0)->GetNumber(), 7);
         EXPECT_EQ(e.GetCompetitor(0)->GetName(), std::u16string(511 - 15, u'n'));
         EXPECT_EQ(e.GetCompetitor(1)->GetId(), 3);
         ASSERT_EQ(e.GetFreeCompetitorCount(), 1);
         EXPECT_EQ(e.GetFreeCompetitor(0)->name, std::string(511 - 17, 'p'));
     }},
    {"GarbageLinesAreIgnored", std::string("\x01\x02\n\nCLASS\nCOMPETITOR:\nFREECOMPETITOR:") + N + "\n",
     [](TSportEvent& e) {
         EXPECT_EQ(e.GetCompetitorCount(), 1);   // "COMPETITOR:" with no fields is competitor 0
         EXPECT_EQ(e.GetFreeCompetitorCount(), 0);
     }},
};

INSTANTIATE_TEST_SUITE_P(Records, RegistryRead, ::testing::ValuesIn(kRegistryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventFilesTest, RegistryNamedInAnotherCaseIsReadAndRewrittenInPlace)
{
    platform::ForceDirectories(Folder());
    WriteFileBytes(Folder() + "/DEFAULT.REG", "COMPETITOR:1" + N + "1" + N + "A" + N + N + "-1" + N + "5" + N + "\n");
    WriteFileBytes(EventFile(), "ENDEVENT" + N + "\n");
    auto event = Open();
    EXPECT_EQ(event->GetCompetitorCount(), 1);
    event->Save(AnsiString(), false);
    EXPECT_EQ(platform::ListFolder(Folder(), "default.reg").size(), 1u);
}

TEST_F(EventFilesTest, MissingRegistryLeavesTheFreeCompetitorsAlone)
{
    auto event = OpenWith("ENDEVENT" + N + "\n");
    event->AddFreeCompetitor("P");
    platform::DeleteFile(RegistryFile());
    event->Load(AnsiString());
    EXPECT_EQ(event->GetFreeCompetitorCount(), 1);
}

// ---- run ids from the hits files ----

struct HitsNamesCase {
    const char* name;
    std::vector<std::string> files;
    int32_t nextRunId;
};

void PrintTo(const HitsNamesCase& c, std::ostream* os) { *os << c.name; }

class HitsFileNames : public EventFilesTest, public ::testing::WithParamInterface<HitsNamesCase> {};

TEST_P(HitsFileNames, KeepNewRunIdsAboveThem)
{
    platform::ForceDirectories(Folder());
    for (const std::string& f : GetParam().files) {
        if (f.back() == '/') platform::ForceDirectories(Folder() + "/" + f);
        else WriteFileBytes(Folder() + "/" + f, "");
    }
    auto event = OpenWith("GROUPID:0\n" + RunSection(1) + RunSection(2) + RunSection(3) + "ENDGROUP" + N + "\n");
    EXPECT_EQ(event->AddRun(event->GetGroup(0), "N")->GetId(), GetParam().nextRunId);
}

INSTANTIATE_TEST_SUITE_P(Folders, HitsFileNames,
                         ::testing::Values(HitsNamesCase{"HitsFileOfADeletedRun", {"00000003.run", "0000000a.run"}, 11},
                                           HitsNamesCase{"OnlyHitsFilesOfHeldRuns", {"00000003.run"}, 5},
                                           HitsNamesCase{"FolderNamedLikeAHitsFile", {"0000000f.run/"}, 16},
                                           HitsNamesCase{"UpperCase", {"00000014.RUN", "0000000A.run"}, 21},
                                           HitsNamesCase{"NamesWithoutAHexDigitAreSkipped", {"run.run", "zz.run", "00000030.txt"}, 5},
                                           // A run writes eight digits: other names are no run's file.
                                           HitsNamesCase{"NamesARunNeverWritesAreSkipped",
                                                         {"0X00000014.RUN", "0x0000001e.run", "00000028x.run", "000000032.run", "1e.run", " 0000003c.run"},
                                                         5},
                                           // Names of negative ids neither lower the counter nor stop later names raising it.
                                           HitsNamesCase{"NamesAbove7fffffffNeitherLowerNorStopTheCount",
                                                         {"ffffffff.run", "80000000.run", "-1.run", "0000000a.run", "FFFFFFFE.RUN"},
                                                         11}),
                         [](const auto& info) { return std::string(info.param.name); });

// A hits file that comes into the folder after the event was read (copied in, or named in another
// letter case) is never taken over by a new run; nor is anything else named like one (a FIFO, a link
// to nowhere, a folder), which a new run would read or write over.
TEST_F(EventFilesTest, ANewRunTakesNoIdWhoseHitsFileIsThere)
{
    auto event = OpenWith("GROUPID:0\n" + RunSection(1) + RunSection(2) + RunSection(3) + "ENDGROUP" + N + "\n");
    WriteFileBytes(Folder() + "/00000005.RUN", "");
    platform::ForceDirectories(Folder() + "/00000006.run");
    WriteFileBytes(Folder() + "/00000008.run", "");
    ASSERT_EQ(::mkfifo((Folder() + "/00000009.run").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("/nonexistent/0000000a.run", (Folder() + "/0000000A.Run").c_str()), 0);
    ASSERT_EQ(::mkfifo((Folder() + "/0000000C.RUN").c_str(), 0644), 0);
    EXPECT_EQ(event->AddRun(event->GetGroup(0), "N")->GetId(), 7);
    EXPECT_EQ(event->AddRun(event->GetGroup(0), "N")->GetId(), 11);
    EXPECT_EQ(event->AddRun(event->GetGroup(0), "N")->GetId(), 13);
}

// Two runs of one id would share a hits file, each save overwriting the other's passings: a run (or
// group) whose id an earlier one holds gets a fresh id above every id and hits file, kept by the save
// after reading. The first keeps its file, and the protocol that names the id names the first run.
TEST_F(EventFilesTest, ARepeatedIdGetsAFreshOneAndTheFirstRunKeepsItsHitsFile)
{
    platform::ForceDirectories(Folder());
    const std::string hits = "HIT:48,1720162800000,-1,0,-1,0,0,0" + N + N + ",0,0\r\n";
    WriteFileBytes(Folder() + "/00000001.run", hits);
    WriteFileBytes(Folder() + "/00000004.run", "");
    const std::string evt = "GROUPID:1\n" + RunSection(1) + RunSection(2) + "ENDGROUP" + N + "\nGROUPID:1\n" + RunSection(1) +
                            RunSection(2) + "ENDGROUP" + N + "\nGROUPID:3\n" + RunSection(3) + "ENDGROUP" + N + "\nPROTOCOL:P" + N +
                            "\nSOURCERUNID:1" + N + "\nENDPROTOCOL" + N + "\nENDEVENT" + N + "\n";
    {
        auto event = OpenWith(evt);
        ASSERT_EQ(event->GetGroupCount(), 3);
        EXPECT_EQ(event->GetGroup(0)->GetId(), 1);
        EXPECT_EQ(event->GetGroup(1)->GetId(), 4);
        EXPECT_EQ(event->GetGroup(2)->GetId(), 3);
        TRun* first = event->GetGroup(0)->GetRun(0);
        TRun* repeated = event->GetGroup(1)->GetRun(0);
        EXPECT_EQ(first->GetId(), 1);
        EXPECT_EQ(event->GetGroup(0)->GetRun(1)->GetId(), 2);
        EXPECT_EQ(repeated->GetId(), 5);
        EXPECT_EQ(event->GetGroup(1)->GetRun(1)->GetId(), 6);
        EXPECT_EQ(event->GetGroup(2)->GetRun(0)->GetId(), 3);
        EXPECT_EQ(event->FindRunById(1), first);
        ASSERT_EQ(event->GetProtocol(0)->sources.size(), 1u);
        EXPECT_EQ(event->GetProtocol(0)->sources[0]->runId, 1);
        EXPECT_EQ(first->GetLogCount(), 1);
        EXPECT_EQ(repeated->GetLogCount(), 0);
        repeated->AddHit(T0, 0, hfStartCmd | hfGreen, "", 1, 0, 0, 0);
        repeated->SaveHitsFile();
        EXPECT_EQ(event->AddRun(event->GetGroup(2), "N")->GetId(), 7);
        EXPECT_EQ(event->AddGroup("G")->GetId(), 5);
    }
    EXPECT_EQ(ReadFileBytes(Folder() + "/00000001.run"), hits);
    // Read again, every id is the one given.
    auto again = Open();
    ASSERT_EQ(again->GetGroupCount(), 4);
    const std::vector<std::vector<int32_t>> runIds = {{1, 2}, {5, 6}, {3, 7}, {}};
    const std::vector<int32_t> groupIds = {1, 4, 3, 5};
    for (int g = 0; g < again->GetGroupCount(); ++g) {
        EXPECT_EQ(again->GetGroup(g)->GetId(), groupIds[g]);
        std::vector<int32_t> ids;
        for (int r = 0; r < again->GetGroup(g)->GetRunsCount(); ++r) ids.push_back(again->GetGroup(g)->GetRun(r)->GetId());
        EXPECT_EQ(ids, runIds[g]) << g;
    }
    EXPECT_EQ(again->FindRunById(5)->GetLogCount(), 1);
}

// With no id left above the ones in use, a repeated run id takes the lowest one that no run and no
// hits file holds, rather than keep sharing a file.
TEST_F(EventFilesTest, ARepeatedIdAtTheTopTakesTheLowestFreeOne)
{
    platform::ForceDirectories(Folder());
    WriteFileBytes(Folder() + "/00000000.run", "");
    auto event = OpenWith("GROUPID:2147483647\n" + RunSection(2147483647) + RunSection(1) + RunSection(2147483647) + "ENDGROUP" + N +
                          "\nGROUPID:2147483647\nENDGROUP" + N + "\n");
    ASSERT_EQ(event->GetGroupCount(), 2);
    EXPECT_EQ(event->GetGroup(1)->GetId(), 0);
    const Dravik::TGroup* group = event->GetGroup(0);
    ASSERT_EQ(group->GetRunsCount(), 3);
    EXPECT_EQ(group->GetRun(0)->GetId(), 2147483647);
    EXPECT_EQ(group->GetRun(2)->GetId(), 2);
    EXPECT_EQ(event->AddRun(event->GetGroup(0), "R")->GetId(), 3);
}

// ---- texts at the longest the input windows take ----

// With every number at its longest, each record still fits the line its reader takes whole.
TEST_F(EventFilesTest, TextsAtTheInputLimitsReadBackWhole)
{
    const std::string line(kMaxEventLineLength, 'e');
    const std::string name(kMaxNameLength, 'n');
    const std::u16string wide(kMaxNameLength, u'ж');
    constexpr int32_t kLow = std::numeric_limits<int32_t>::min();
    {
        auto event = Open();
        event->SetName(line + "\r\n" + line);
        event->SetPlace(line);
        event->SetRaceChief(line);
        event->SetMarshal(0, line);
        const int32_t cls = event->AddClass(name);
        event->FindClassById(cls)->SetShortName(wide, 1);
        event->FindClassById(cls)->SetPointsSchemeId(kLow);
        ASSERT_TRUE(event->AddCompetitor());
        TCompetitorInfo* c = event->GetCompetitor(0);
        c->SetNumber(kLow);
        c->SetName(wide);
        c->SetModel(wide);
        c->SetClassId(kLow);
        c->SetTransponder(kLow);
        ASSERT_TRUE(event->AddFreeCompetitor(name));
        TRun* run = event->AddRun(event->AddGroup(name), name);
        TRunCompetitor* seat = run->AddCompetitor(c->GetId(), name).Get();
        ASSERT_NE(seat, nullptr);
        seat->SetName(name);
        seat->SetNumber(kLow);
        seat->SetPoints(-100000.0f);
        seat->SetStartPosition(kLow);
        seat->SetReserved(kLow);
        seat->freeCompetitorId = kLow;
        event->Save(AnsiString(), false);
    }
    auto back = Open();
    EXPECT_EQ(back->GetName(), line + "\r\n" + line);
    EXPECT_EQ(back->GetPlace(), line);
    EXPECT_EQ(back->GetRaceChief(), line);
    EXPECT_EQ(back->GetMarshal(0), line);
    EXPECT_EQ(back->GetClass(0)->GetName(), std::u16string(name.begin(), name.end()));
    EXPECT_EQ(back->GetClass(0)->GetShortName(), wide);
    EXPECT_EQ(back->GetClass(0)->GetPointsSchemeId(), kLow);
    const TCompetitorInfo* c = back->GetCompetitor(0);
    EXPECT_EQ(c->GetName(), wide);
    EXPECT_EQ(c->GetModel(), wide);
    EXPECT_EQ(c->GetTransponder(), kLow);
    EXPECT_EQ(back->GetFreeCompetitor(0)->name, name);
    ASSERT_EQ(back->GetGroupCount(), 1);
    EXPECT_EQ(back->GetGroup(0)->GetName(), name);
    const TRun* run = back->GetGroup(0)->GetRun(0);
    EXPECT_EQ(run->GetName(), name);
    ASSERT_EQ(run->GetCompetitorCount(), 1);
    EXPECT_EQ(run->GetCompetitor(0)->GetName(), name);
    EXPECT_EQ(run->GetCompetitor(0)->freeCompetitorId, kLow);
}

// ---- texts of any source ----

// A text that reaches the model from no input (a report template's name as the templates folder
// lists it, an event imported or written elsewhere) may hold line ends, NULs and the words that end a
// protocol, a run, a group and the event, or start a record. The writers hold every text they store
// by the inputs' one rule, so none ends its record or starts another.
const std::string kAnySource = "a\r\nENDRUN" + N + "\nENDGROUP" + N + "\rENDPROTOCOL" + N + "\nENDEVENT" + N + "\nCOMPETITOR:9" + N + "z";
// What the files keep of it: one line, every control character a blank;
const std::string kOneLine = "a  ENDRUN  ENDGROUP  ENDPROTOCOL  ENDEVENT  COMPETITOR:9 z";
// the lines of a multi-line text, each held alike;
const std::string kLines = "a\r\nENDRUN \r\nENDGROUP \r\nENDPROTOCOL \r\nENDEVENT \r\nCOMPETITOR:9 z";
// a text whose lines are joined on one line (a marshal, a comment).
const std::string kJoined = "a ENDRUN  ENDGROUP  ENDPROTOCOL  ENDEVENT  COMPETITOR:9 z";

TRun* FirstRun(TSportEvent& event) { return event.GetGroup(0)->GetRun(0); }
TRunCompetitor* FirstSeat(TSportEvent& event) { return FirstRun(event)->FindCompetitorByRegistryId(event.GetCompetitor(0)->GetId()); }
TClassInfo* FirstClass(TSportEvent& event) { return event.FindClassById(event.GetCompetitor(0)->GetClassId()); }

// Three groups of two runs, each run with the whole registry seated and a comment, two classes, a
// pilot and two protocols over the runs: what a text ending its record early would cost.
void FillForAnySource(TSportEvent& event)
{
    const int32_t mini = event.AddClass(A("Мини"));
    const int32_t super = event.AddClass(A("Супер"));
    testsupport::Register(event, {7, "Орлов", "Tony Kart", mini, 1001});
    testsupport::Register(event, {12, "Белов", "CRG", super, 1002});
    testsupport::Register(event, {3, "Guest", "", mini, 1003});
    event.AddFreeCompetitor(A("Пилот"));
    std::vector<TRun*> runs;
    for (const char* name : {"Тренировка", "Квалификация", "Финал"}) {
        Dravik::TGroup* group = event.AddGroup(A(name));
        for (const char* run : {" 1", " 2"}) {
            runs.push_back(event.AddRun(group, A(name) + run));
            for (int i = 0; i < event.GetCompetitorCount(); ++i)
                runs.back()->AddCompetitor(event.GetCompetitor(i)->GetId(), platform::Utf16ToCp1251(event.GetCompetitor(i)->GetName()));
            runs.back()->Comments().push_back(TCommentItem{1720163000u, A("Жёлтый флаг")});
        }
    }
    for (const char* name : {"Итоги дня", "Кубок"}) {
        TComplexProtocol* protocol = event.AddProtocol(A(name));
        protocol->SetTemplate("protocol.xml");
        for (TRun* run : runs) protocol->AddSourceRun(run);
    }
}

// Every record of the event and the registry, by ids and numbers, with none of their texts.
std::string Records(TSportEvent& event)
{
    std::string s;
    for (int i = 0; const TClassInfo* c = event.GetClass(i); ++i) s += "class " + std::to_string(c->GetId()) + "\n";
    for (int i = 0; const TCompetitorInfo* c = event.GetCompetitor(i); ++i)
        s += "competitor " + std::to_string(c->GetId()) + " " + std::to_string(c->GetNumber()) + " " + std::to_string(c->GetClassId()) + " " +
             std::to_string(c->GetTransponder()) + "\n";
    for (int i = 0; i < event.GetFreeCompetitorCount(); ++i) s += "pilot " + std::to_string(event.GetFreeCompetitor(i)->id) + "\n";
    for (int g = 0; g < event.GetGroupCount(); ++g) {
        s += "group " + std::to_string(event.GetGroup(g)->GetId()) + "\n";
        for (int r = 0; r < event.GetGroup(g)->GetRunsCount(); ++r) {
            const TRun* run = event.GetGroup(g)->GetRun(r);
            std::set<std::string> seats;
            for (int i = 0; i < run->GetCompetitorCount(); ++i)
                seats.insert(std::to_string(run->GetCompetitor(i)->GetRegistryId()) + "/" + std::to_string(run->GetCompetitor(i)->GetTransponder()));
            s += " run " + std::to_string(run->GetId()) + " total laps " + std::to_string(run->GetTotalLaps()) + " comments " +
                 std::to_string(run->Comments().size()) + " seats";
            for (const std::string& seat : seats) s += " " + seat;
            s += "\n";
        }
    }
    for (int p = 0; p < event.GetProtocolCount(); ++p) {
        s += "protocol";
        for (const auto& source : event.GetProtocol(p)->sources) s += " " + std::to_string(source->runId);
        s += "\n";
    }
    return s;
}

struct AnySourceCase {
    const char* name;
    std::function<void(TSportEvent&, const AnsiString&)> set;   // on the first of its kind
    std::function<AnsiString(TSportEvent&)> get;
    const std::string& kept;
};

void PrintTo(const AnySourceCase& c, std::ostream* os) { *os << c.name; }

const AnySourceCase kAnySourceCases[] = {
    {"RunPrintTemplate", [](TSportEvent& e, const AnsiString& v) { FirstRun(e)->SetReportTemplate(v); },
     [](TSportEvent& e) { return FirstRun(e)->GetReportTemplate(); }, kOneLine},
    {"ProtocolTemplate", [](TSportEvent& e, const AnsiString& v) { e.GetProtocol(0)->SetTemplate(v); },
     [](TSportEvent& e) { return e.GetProtocol(0)->GetTemplate(); }, kOneLine},
    {"ProtocolName", [](TSportEvent& e, const AnsiString& v) { e.SetProtocolName(0, v); },
     [](TSportEvent& e) { return e.GetProtocolName(0); }, kOneLine},
    {"ProtocolHeader", [](TSportEvent& e, const AnsiString& v) { e.GetProtocol(0)->SetHeader(v); },
     [](TSportEvent& e) { return e.GetProtocol(0)->GetHeader(); }, kLines},
    {"GroupName", [](TSportEvent& e, const AnsiString& v) { e.GetGroup(0)->SetName(v); },
     [](TSportEvent& e) { return e.GetGroup(0)->GetName(); }, kOneLine},
    {"RunName", [](TSportEvent& e, const AnsiString& v) { FirstRun(e)->SetName(v); },
     [](TSportEvent& e) { return FirstRun(e)->GetName(); }, kOneLine},
    {"RunPrintHeader", [](TSportEvent& e, const AnsiString& v) { FirstRun(e)->SetPrintHeader(v); },
     [](TSportEvent& e) { return FirstRun(e)->GetPrintHeader(); }, kLines},
    {"RunPointsSchemaName", [](TSportEvent& e, const AnsiString& v) { FirstRun(e)->SetPointsSchemaName(v); },
     [](TSportEvent& e) { return FirstRun(e)->GetPointsSchemaName(); }, kOneLine},
    {"RunComment", [](TSportEvent& e, const AnsiString& v) { FirstRun(e)->Comments()[0].text = v; },
     [](TSportEvent& e) { return FirstRun(e)->Comments()[0].text; }, kJoined},
    {"SeatedCompetitorName", [](TSportEvent& e, const AnsiString& v) { FirstSeat(e)->SetName(v); },
     [](TSportEvent& e) { return FirstSeat(e)->GetName(); }, kOneLine},
    {"RegisteredCompetitorName", [](TSportEvent& e, const AnsiString& v) { e.GetCompetitor(0)->SetName(platform::Cp1251ToUtf16(v)); },
     [](TSportEvent& e) { return platform::Utf16ToCp1251(e.GetCompetitor(0)->GetName()); }, kOneLine},
    {"RegisteredCompetitorModel", [](TSportEvent& e, const AnsiString& v) { e.GetCompetitor(0)->SetModel(platform::Cp1251ToUtf16(v)); },
     [](TSportEvent& e) { return platform::Utf16ToCp1251(e.GetCompetitor(0)->GetModel()); }, kOneLine},
    {"ClassName", [](TSportEvent& e, const AnsiString& v) { FirstClass(e)->SetName(platform::Cp1251ToUtf16(v)); },
     [](TSportEvent& e) { return platform::Utf16ToCp1251(FirstClass(e)->GetName()); }, kOneLine},
    {"ClassShortName", [](TSportEvent& e, const AnsiString& v) { FirstClass(e)->SetShortName(platform::Cp1251ToUtf16(v), 1); },
     [](TSportEvent& e) { return platform::Utf16ToCp1251(FirstClass(e)->GetShortName()); }, kOneLine},
    {"PilotName", [](TSportEvent& e, const AnsiString& v) { e.SetFreeCompetitorName(0, v); },
     [](TSportEvent& e) { return e.GetFreeCompetitor(0)->name; }, kOneLine},
    {"EventName", [](TSportEvent& e, const AnsiString& v) { e.SetName(v); }, [](TSportEvent& e) { return e.GetName(); }, kLines},
    {"EventPlace", [](TSportEvent& e, const AnsiString& v) { e.SetPlace(v); }, [](TSportEvent& e) { return e.GetPlace(); }, kOneLine},
    {"Organizer", [](TSportEvent& e, const AnsiString& v) { e.SetOrganizer(v); }, [](TSportEvent& e) { return e.GetOrganizer(); }, kLines},
    {"Marshal", [](TSportEvent& e, const AnsiString& v) { e.SetMarshal(0, v); }, [](TSportEvent& e) { return e.GetMarshal(0); }, kJoined},
};

class TextOfAnySource : public EventFilesTest, public ::testing::WithParamInterface<AnySourceCase> {};

// Set through the model as a folder listing or an import sets it, the text is written held: the event
// reads back with every record it held and the text on its own line, and is written again byte for byte.
TEST_P(TextOfAnySource, EndsNoRecordAndStartsNone)
{
    const AnySourceCase& c = GetParam();
    Open().reset();   // the first opening gives the event its class "Без класса"
    std::string records;
    {
        auto event = Open();
        FillForAnySource(*event);
        c.set(*event, kAnySource);
        records = Records(*event);
        ASSERT_TRUE(event->Save(AnsiString(), false));
    }
    const std::string evt = ReadFileBytes(EventFile());
    const std::string reg = ReadFileBytes(RegistryFile());
    auto back = Open();
    EXPECT_EQ(Records(*back), records);
    ASSERT_EQ(back->GetGroupCount(), 3);
    ASSERT_EQ(back->GetProtocolCount(), 2);
    ASSERT_GT(back->GetCompetitorCount(), 0);
    EXPECT_EQ(c.get(*back), c.kept);
    ASSERT_TRUE(back->Save(AnsiString(), false));
    EXPECT_EQ(ReadFileBytes(EventFile()), evt);
    EXPECT_EQ(ReadFileBytes(RegistryFile()), reg);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextOfAnySource, ::testing::ValuesIn(kAnySourceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- ids at the top of their range ----

// Ids are signed 32-bit in the files, and an imported event may hold the top one anywhere an id
// lives. A new record of every kind then takes the lowest id that nothing holds, never a negative
// one and never a refusal while one is free; one below the top still leaves the top one first.
std::string Seat(int32_t registryId)
{
    return "COMPETITOR:0," + std::to_string(registryId) + ",1,5,0.00," + N + "S" + N + ",0,0,-1\n";
}

std::string RunWithSeats(int id, const std::string& seats)
{
    return "RUNID:" + std::to_string(id) + "\nRUNNAME:R" + N + "\nRUNSTATE:0\n" + seats + "ENDRUN" + N + "\n";
}

std::string ClassRecord(int32_t id) { return "CLASS:" + std::to_string(id) + N + "A" + N + "A" + N + "0" + N + "POINTSSCHEMA:-1" + N + "\n"; }

std::string CompetitorRecord(int32_t id)
{
    return "COMPETITOR:" + std::to_string(id) + N + "1" + N + "N" + N + N + "-1" + N + "5" + N + "\n";
}

struct TopEntryCase {
    const char* name;
    std::string groups;                             // group sections of the event file
    std::string registry;                           // empty: no registry file
    std::function<int32_t(TSportEvent&)> add;       // adds one record, its id; -1 when refused
    std::vector<int32_t> ids;                       // of two records added one after the other
};

void PrintTo(const TopEntryCase& c, std::ostream* os) { *os << c.name; }

int32_t AddClass(TSportEvent& e) { return e.AddClass("B"); }
int32_t AddCompetitor(TSportEvent& e) { return e.AddCompetitor() ? e.GetCompetitor(e.GetCompetitorCount() - 1)->GetId() : -1; }
int32_t AddPilot(TSportEvent& e) { return e.NewFreeCompetitor() ? e.GetFreeCompetitor(e.GetFreeCompetitorCount() - 1)->id : -1; }
int32_t AddGroup(TSportEvent& e)
{
    const Dravik::TGroup* group = e.AddGroup("G");
    return group ? group->GetId() : -1;
}
int32_t AddRun(TSportEvent& e)
{
    const TRun* run = e.AddRun(e.GetGroup(0), "R");
    return run ? run->GetId() : -1;
}

class TopEntry : public EventFilesTest, public ::testing::WithParamInterface<TopEntryCase> {};

TEST_P(TopEntry, LeavesTheLowestFreeIdsForNewRecords)
{
    const TopEntryCase& c = GetParam();
    auto event = OpenWith(c.groups + "ENDEVENT" + N + "\n", c.registry, !c.registry.empty());
    std::vector<int32_t> ids;
    for (size_t i = 0; i < c.ids.size(); ++i) ids.push_back(c.add(*event));
    EXPECT_EQ(ids, c.ids);
    EXPECT_TRUE(window.Boxes().empty());
    platform::SaveFailures().Clear();
}

const std::string kOneGroup = "GROUPID:0\nENDGROUP" + N + "\n";

INSTANTIATE_TEST_SUITE_P(
    Files, TopEntry,
    ::testing::Values(TopEntryCase{"ClassOfTheLargestId", kOneGroup, ClassRecord(2147483647) + ClassRecord(0), AddClass, {1, 2}},
                      TopEntryCase{"ClassOneBelowTheLargestTakesItFirst", kOneGroup, ClassRecord(2147483646), AddClass, {2147483647, 0}},
                      TopEntryCase{"CompetitorOfTheLargestId", kOneGroup, CompetitorRecord(2147483647) + CompetitorRecord(0), AddCompetitor,
                                   {1, 2}},
                      // A run's entry holds what an imported archive carried; the registry holds no record of it.
                      TopEntryCase{"RunEntryOfTheLargestRegistryId",
                                   "GROUPID:0\n" + RunWithSeats(1, Seat(2147483647) + Seat(0)) + "ENDGROUP" + N + "\n",
                                   CompetitorRecord(1), AddCompetitor, {2, 3}},
                      TopEntryCase{"FreeCompetitorOfTheLargestId", kOneGroup, "FREECOMPETITOR:2147483647" + N + "P" + N + "\n", AddPilot,
                                   {1, 2}},
                      TopEntryCase{"GroupOfTheLargestId", "GROUPID:2147483647\nENDGROUP" + N + "\nGROUPID:0\nENDGROUP" + N + "\n", "",
                                   AddGroup, {1, 2}},
                      TopEntryCase{"RunOfTheLargestId", "GROUPID:0\n" + RunSection(2147483647) + RunSection(1) + "ENDGROUP" + N + "\n", "",
                                   AddRun, {2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

// A protocol keeps naming a run deleted since (until the next reading drops it): a new run never
// takes that id, or the protocol would take the new run for the one it was made over.
TEST_F(EventFilesTest, ANewRunTakesNoIdThatAProtocolStillNames)
{
    auto event = OpenWith("GROUPID:0\n" + RunSection(2147483647) + RunSection(1) + "ENDGROUP" + N + "\nPROTOCOL:P" + N + "\nSOURCERUNID:1" +
                          N + "\nENDPROTOCOL" + N + "\nENDEVENT" + N + "\n");
    Dravik::TGroup* group = event->GetGroup(0);
    ASSERT_EQ(event->GetProtocol(0)->sources.size(), 1u);
    group->DeleteRun(group->GetRun(1));
    ASSERT_FALSE(platform::FileExists(Folder() + "/00000001.run"));
    EXPECT_EQ(event->AddRun(group, "N")->GetId(), 2);
}

// Ids grow from the last one; once none is left above it (a run of the largest id, or a stray hits
// file of it that an archive brought), a new run takes the lowest id that no run and no entry named
// like a hits file holds, and nothing is refused while one is free.
struct TopIdCase {
    const char* name;
    std::string runs;                 // run sections of the one group
    std::vector<std::string> files;   // in the folder before the event is read
    std::vector<int32_t> nextRunIds;  // the ids of the runs added after reading
};

class TopRunId : public EventFilesTest, public ::testing::WithParamInterface<TopIdCase> {};

TEST_P(TopRunId, LeavesTheLowestFreeIdsForNewRuns)
{
    platform::ForceDirectories(Folder());
    for (const std::string& file : GetParam().files) WriteFileBytes(Folder() + "/" + file, "");
    auto event = OpenWith("GROUPID:0\n" + GetParam().runs + "ENDGROUP" + N + "\n");
    for (const int32_t id : GetParam().nextRunIds) {
        const TRun* run = event->AddRun(event->GetGroup(0), "R");
        ASSERT_NE(run, nullptr) << "refused for " << id;
        EXPECT_EQ(run->GetId(), id);
    }
    EXPECT_TRUE(window.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Folders, TopRunId,
    ::testing::Values(TopIdCase{"StrayHitsFileOfTheLargestId", RunSection(1) + RunSection(2), {"7fffffff.run"}, {3, 4, 5}},
                      TopIdCase{"StrayHitsFileInUpperCase", RunSection(1) + RunSection(2), {"7FFFFFFF.RUN"}, {3, 4}},
                      TopIdCase{"HitsFilesOfLowIdsArePassedOver", RunSection(1), {"7fffffff.run", "00000002.run", "00000004.RUN"}, {3, 5}},
                      TopIdCase{"RunOfTheLargestId", RunSection(2147483647) + RunSection(1) + RunSection(3), {}, {2, 4}},
                      TopIdCase{"RunBelowTheLargestIdTakesTheLastOneFirst", RunSection(2147483645), {}, {2147483647, 1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- saving ----

TEST_F(EventFilesTest, HeaderOnlySaveWritesTheHeaderAloneAndNoRegistry)
{
    auto event = Open();
    event->SetName("A");
    event->SetPlace("P");
    event->AddGroup("G");   // saves the whole event
    const std::string other = Folder("E2");
    platform::ForceDirectories(other);
    event->Save(other + "/default.tmp", true);
    EXPECT_EQ(event->GetEventFilePath(), other + "/default.tmp");
    EXPECT_EQ(ReadFileBytes(other + "/default.tmp"),
              "EVENT:A" + N + "\r\nEVENTPLACE:P" + N + "\r\nSTARTDATE:30.12.1899" + N + "\r\nENDDATE:30.12.1899" + N + "\r\n");
    EXPECT_FALSE(platform::FileExists(other + "/default.reg"));
    event->Save(EventFile(), false);
    EXPECT_EQ(event->GetEventFilePath(), EventFile());
}

TEST_F(EventFilesTest, RegistryIsWrittenWhenTheEventFileCannotBe)
{
    auto event = Open();
    event->AddFreeCompetitor("P");
    const std::string blocked = Folder() + "/blocked.evt";
    platform::ForceDirectories(blocked + "/inside");   // a folder where the file should go
    event->Save(blocked, false);
    EXPECT_TRUE(platform::DirectoryExists(blocked));
    EXPECT_EQ(ReadFileBytes(RegistryFile()), "FREECOMPETITOR:1" + N + "P" + N + "\r\n");   // a new event has no classes
    // The same with a header-only save that fails.
    platform::DeleteFile(RegistryFile());
    event->Save(blocked, true);
    EXPECT_TRUE(platform::FileExists(RegistryFile()));
}

TEST_F(EventFilesTest, SaveAnswersWhetherItWroteAndReportsTheFileLeftBehindUntilItIsWritten)
{
    platform::SaveFailures().Clear();
    auto event = Open();
    EXPECT_TRUE(event->Save(AnsiString(), false));
    // A folder where the event file goes: the rename fails whoever runs the test.
    ASSERT_TRUE(platform::DeleteFile(EventFile()) && platform::ForceDirectories(EventFile()));
    EXPECT_FALSE(event->Save(AnsiString(), false));
    EXPECT_EQ(platform::SaveFailures().Failed(), std::vector<std::string>{EventFile()});
    const uint64_t seen = platform::SaveFailures().Version();
    EXPECT_FALSE(event->Save(AnsiString(), false));
    EXPECT_EQ(platform::SaveFailures().Version(), seen) << "a failure that goes on is no news";
    ASSERT_EQ(::rmdir(EventFile().c_str()), 0);
    EXPECT_TRUE(event->Save(AnsiString(), false));
    EXPECT_TRUE(platform::SaveFailures().Failed().empty());
    EXPECT_TRUE(platform::FileExists(EventFile()));
}

TEST_F(EventFilesTest, MarshalOfSeveralLinesStaysOneMarshal)
{
    auto event = Open();
    event->SetMarshal(0, "A\r\nB\nC");
    event->SetMarshal(1, "D");
    event->Save(AnsiString(), false);
    event->Load(AnsiString());
    ASSERT_EQ(event->GetMarshalCount(), 2);
    EXPECT_EQ(event->GetMarshal(0), "A B C");
    EXPECT_EQ(event->GetMarshal(1), "D");
}

TEST_F(EventFilesTest, SaveRecountsTheClasses)
{
    auto event = Open();
    const int32_t a = event->AddClass("A");
    for (int32_t classId : {a, a, 77}) {
        event->AddCompetitor();
        event->GetCompetitor(event->GetCompetitorCount() - 1)->SetClassId(classId);
    }
    event->FindClassById(a)->IncCount();   // stale
    event->Save(AnsiString(), false);
    EXPECT_EQ(event->FindClassById(a)->GetCount(), 2);
}

TEST_F(EventFilesTest, LoadForgetsTheOldRunsEverywhere)
{
    auto event = OpenWith("GROUPID:0\n" + RunSection(1, 1) + "ENDGROUP" + N + "\n");
    ASSERT_NE(event->GetActiveRun(), nullptr);
    event->RebuildSchedule();
    event->AddFreeCompetitor("P");
    event->GetFreeCompetitor(0)->runs.push_back(event->GetGroup(0)->GetRun(0));
    WriteFileBytes(EventFile(), "ENDEVENT" + N + "\n");
    event->Load(AnsiString());
    EXPECT_EQ(event->GetActiveRun(), nullptr);
    EXPECT_EQ(event->GetScheduleCount(), 0);
    EXPECT_TRUE(event->GetFreeCompetitor(0)->runs.empty());
}

} // namespace
