// The run section of the event file: every line in its form and order, and the reader's rules.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/TextLimits.h"
#include "platform/datetime.h"
#include "platform/textfile.h"
#include "support/engine_run.h"
#include "support/fake_run_event.h"
#include "support/temp_folder.h"

using namespace testsupport;


namespace {

// A one-character string holding a NUL, which the section puts after text values before the line
// end. A "\0" literal joined to a string would add nothing, because the C string ends at its first
// character.
const std::string N(1, '\0');

std::string Golden(const char* name)
{
    // The golden files are compared byte for byte, so any change to a line's form, order or line
    // end shows up as a mismatch.
    return ReadFileBytes(std::string(ENGINE_GOLDEN_DIR) + "/" + name);
}

std::string Section(const TRun& run)
{
    // The section is written to memory, not to a file, and the result starts with the "RUNID:"
    // line that AfterRunIdLine strips.
    platform::TextWriter writer;
    run.WriteSection(&writer);
    return writer.Bytes();
}

// Reads the section that follows the "RUNID:" line into run, as the group reader hands it over.
void ReadInto(TRun& run, const std::string& bytesAfterRunId, const TempFolder& folder)
{
    // The reader works on an open file, so the bytes go through "section.evt" in the test's
    // folder, which each call overwrites. A failed ASSERT_TRUE returns only from this helper; the
    // calling test then goes on with run unread.
    WriteFileBytes(folder.File("section.evt"), bytesAfterRunId);
    platform::TextReader reader;
    ASSERT_TRUE(reader.Open(folder.File("section.evt")));
    run.ReadSection(reader);
}

std::string AfterRunIdLine(const std::string& section)
{
    // Without any LF, find gives npos and npos + 1 wraps to 0, so the whole string is returned.
    return section.substr(section.find('\n') + 1);
}

TRunCompetitor* AddCompetitor(TRun& run, int registryId, int number, int transponder, const AnsiString& name)
{
    // The run takes the new seat and hands back a pointer to it, so the setters below change the
    // run's own record.
    TRunCompetitor* c = run.SeatCompetitor(std::make_unique<TRunCompetitor>(registryId));
    c->SetNumber(number);
    c->SetTransponder(transponder);
    c->SetName(name);
    return c;
}

// Every setting and record of the section set to a value other than its default.
void FillRun(TRun& run)
{
    run.SetPrintHeader("Cup\r\n\r\nRound 2\r\n");
    run.SetReportTemplate("race.xml");
    run.SetDate(platform::EncodeDate(2024, 7, 5));
    run.SetTime(platform::EncodeTime(9, 30, 0, 0));
    run.SetRunMode(TRunMode::Race);
    run.SetRunState(TRunState::Finished);
    run.SetStartMode(1);
    run.SetZeroLap(1);
    run.SetMinLapTime(20000);
    run.SetFinishMode(2);
    run.SetExtraLaps(1);
    run.SetTotalLaps(12);
    run.SetTotalTime(900000);
    run.SetQualReq(3);
    run.SetQualNum(4);
    run.SetQualTime(5);
    run.SetSortMode(TSortMode::LapsAndTime);
    run.SetQualLapsMode(3);
    run.SetQualLapsCount(2);
    run.SetPrintDetailedLaps(1);
    run.SetInvertDirection(1);
    run.SetCloseImmediately(1);
    run.SetPointsSchemaName("Cup, 2024");
    run.AddQualLapsListItem(2);
    run.AddQualLapsListItem(5);
    // In the order the results give them without laps: grid position first.
    TRunCompetitor* b = AddCompetitor(run, -1, 0, 4321, "#4321");
    // Registry id -1 with number 0 stands for a transponder with no registry entry; the read-back
    // test expects an empty model for it.
    b->SetState(2);
    b->SetPoints(0.5f);
    TRunCompetitor* a = AddCompetitor(run, 12, 7, 1234, "Ivanov, Petr");
    a->SetState(1);
    a->SetPoints(25.0f);
    a->SetStartPosition(3);
    a->SetReserved(-1);
    // The free competitor id has no setter and is set through its public field.
    a->freeCompetitorId = 4;
    a->SetLapsPenalty(1);
    a->SetTimePenalty(5000);
    a->SetPositionPenalty(2);
    a->SetPositionPenaltyTarget(17);
    a->SetBestLapPenalty(1500);
    run.Comments().push_back(TCommentItem{1700000000u, "Yellow, turn 3"});
    // A small key with empty text covers how a comment without text is written and read.
    run.Comments().push_back(TCommentItem{5u, ""});
}

TEST(RunSection, WritesEveryLineInItsFormAndOrder)
{
    TempFolder folder;
    TRun run(7, "Final A", folder.Path(), nullptr, nullptr);
    FillRun(run);
    // The whole section must equal the golden file, including the NULs and CRLF line ends.
    EXPECT_EQ(Section(run), Golden("run_section.evt"));
}

TEST(RunSection, ReadsBackWhatItWroteAndWritesItAgainIdentically)
{
    TempFolder folder;
    FakeRunEvent event;
    // Registry id 12 carries the model "Tony Kart", which the run can only get from the event
    // because the section does not store it.
    event.Register(TRunRegistryEntry{12, 7, "Ivanov, Petr", "Tony Kart", 3}, 1234);
    // The constructor's name "run" is replaced by the section's RUNNAME, which is why "Final A" is
    // expected below.
    TRun run(7, "run", folder.Path(), &event, nullptr);
    ReadInto(run, AfterRunIdLine(Golden("run_section.evt")), folder);

    EXPECT_EQ(run.GetName(), "Final A");
    // The header was set with a trailing CRLF and reads back without its last line break, while
    // the empty line in the middle stays.
    EXPECT_EQ(run.GetPrintHeader(), "Cup\r\n\r\nRound 2");
    EXPECT_EQ(run.GetReportTemplate(), "race.xml");
    EXPECT_EQ(run.GetPointsSchemaName(), "Cup, 2024");
    EXPECT_EQ(run.GetCloseImmediately(), 1);
    EXPECT_EQ(run.GetQualLapsListCount(), 2);
    ASSERT_EQ(run.GetCompetitorCount(), 2);
    const TRunCompetitor* a = run.FindCompetitorByRegistryId(12);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetName(), "Ivanov, Petr");
    EXPECT_EQ(a->GetModel(), "Tony Kart");   // from the registry, never stored in the run
    EXPECT_EQ(a->GetStartPosition(), 3);
    EXPECT_EQ(a->freeCompetitorId, 4);
    EXPECT_EQ(a->GetPositionPenaltyTarget(), 17);
    // These values were set on the run, not on the seat. Reading hands the run's invert flag,
    // qualifying mode (3) and listed laps {2, 5} down to each seat.
    EXPECT_EQ(a->directionInverted, 1);
    EXPECT_EQ(a->qualMode, 3);
    EXPECT_EQ(a->qualListedLaps, (std::vector<int32_t>{2, 5}));
    EXPECT_EQ(run.FindCompetitorByRegistryId(-1)->GetModel(), "");
    ASSERT_EQ(run.Comments().size(), 2u);
    EXPECT_EQ(run.Comments()[0].key, 1700000000u);
    EXPECT_EQ(run.Comments()[0].text, "Yellow, turn 3");

    // Writing what was read gives the golden bytes again, so reading loses nothing the writer puts
    // out.
    EXPECT_EQ(Section(run), Golden("run_section.evt"));
}

// The lines of a section, each with its LF.
std::vector<std::string> LinesOf(const std::string& section)
{
    // A last line without an LF is still returned, and every other line keeps its LF.
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < section.size()) {
        size_t end = section.find('\n', pos);
        end = end == std::string::npos ? section.size() : end + 1;
        lines.push_back(section.substr(pos, end - pos));
        pos = end;
    }
    return lines;
}

// rfind with position 0 can only match at the start, so this is a prefix test for both line kinds.
bool LineUpOrComment(const std::string& line) { return line.rfind("COMPETITOR", 0) == 0 || line.rfind("COMMENT", 0) == 0; }

// The lines of a section as a carry-over into a new event copies them: without line-ups and
// comments, each line cut at its first NUL, its control characters dropped, then a NUL and LF.
std::string CarriedOver(const std::string& section)
{
    // For example, "TOTALLAPS:12\r\n" has no NUL and becomes "TOTALLAPS:12" + NUL + LF.
    // "RUNNAME:Final A" + NUL + CRLF is cut at its NUL and ends the same way.
    std::string out;
    for (const std::string& line : LinesOf(section)) {
        if (LineUpOrComment(line))
            continue;
        for (char c : line.substr(0, line.find('\0')))
            if (static_cast<unsigned char>(c) >= 32)
                out += c;
        out += '\0';
        out += '\n';
    }
    return out;
}

// The remaining lines are kept byte for byte, CR and NULs included, to match what the writer
// produces.
std::string WithoutLineUpAndComments(const std::string& section)
{
    std::string out;
    for (const std::string& line : LinesOf(section))
        if (!LineUpOrComment(line))
            out += line;
    return out;
}

TEST(RunSection, CarriedOverRunReadsEveryValueAndIsWrittenAgainWithoutTheCarriedNuls)
{
    TempFolder folder;
    TRun run(7, "run", folder.Path(), nullptr, nullptr);
    // Every carried-over line, numbers too, has a NUL before its LF. The reader must still read
    // each value, and the section written again must not contain those NULs.
    ReadInto(run, AfterRunIdLine(CarriedOver(Golden("run_section.evt"))), folder);
    EXPECT_EQ(run.GetReportTemplate(), "race.xml");
    EXPECT_EQ(Section(run), WithoutLineUpAndComments(Golden("run_section.evt")));
}

// A comment is typed in a multi-line box, but the section holds it on one line: none of its lines
// may be lost or read as a line of the section ("ENDRUN" would end the run early).
TEST(RunSection, CommentTypedOverSeveralLinesComesBackWholeOnOneLine)
{
    TempFolder folder;
    TRun run(7, "R", folder.Path(), nullptr, nullptr);
    // The text holds a CRLF, a lone LF and a trailing CR.
    run.Comments().push_back(TCommentItem{1u, "Jump start\r\nENDRUN\nsee video\r"});
    run.Comments().push_back(TCommentItem{2u, "Warned"});
    run.SetTotalLaps(5);
    const std::string section = Section(run);
    // Each line break inside the text becomes one space, and the trailing CR is dropped. The key
    // is written zero-padded to eleven digits, so 1 becomes 00000000001.
    EXPECT_NE(section.find("COMMENT:00000000001,Jump start ENDRUN see video" + N + "\r\n"), std::string::npos);

    TRun back(7, "run", folder.Path(), nullptr, nullptr);
    ReadInto(back, AfterRunIdLine(section), folder);
    ASSERT_EQ(back.Comments().size(), 2u);
    EXPECT_EQ(back.Comments()[0].text, "Jump start ENDRUN see video");
    EXPECT_EQ(back.Comments()[1].text, "Warned");
}

// A comment longer than the reader's line would be dropped whole on reading: it is held to the
// comments' limit, which fits the line.
TEST(RunSection, OverlongCommentKeepsWhatFitsTheLine)
{
    TempFolder folder;
    TRun run(7, "R", folder.Path(), nullptr, nullptr);
    // 1500 characters is more than the reader's line holds, so only the comment limit keeps this
    // line readable.
    run.Comments().push_back(TCommentItem{1u, std::string(1500, 'x')});
    run.Comments().push_back(TCommentItem{2u, "Warned"});

    TRun back(7, "run", folder.Path(), nullptr, nullptr);
    ReadInto(back, AfterRunIdLine(Section(run)), folder);
    ASSERT_EQ(back.Comments().size(), 2u);
    // Only the first kMaxCommentLength characters come back, and the next comment is still read as
    // its own line.
    EXPECT_EQ(back.Comments()[0].text, std::string(kMaxCommentLength, 'x'));
    EXPECT_EQ(back.Comments()[1].text, "Warned");
}

// Without a file the section goes nowhere: no file appears in the run's folder, and the run's
// section written afterwards is what it was before.
TEST(RunSection, NullFileWritesNothing)
{
    TempFolder folder;
    TRun run(7, "Final A", folder.Path(), nullptr, nullptr);
    run.SetPrintHeader("Round 3");
    const std::string before = Section(run);
    // A null writer must leave the run unchanged and create nothing on disk.
    run.WriteSection(nullptr);
    // Section writes to memory, and ReadInto is never called here, so any file in the folder could
    // only come from the null-writer call.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    EXPECT_EQ(Section(run), before);
    EXPECT_NE(before.find("RUNNAME:Final A"), std::string::npos);
}

TEST(RunSection, EmptyPrintHeaderWritesNoLineAndReadsBackEmpty)
{
    TempFolder folder;
    TRun run(7, "R", folder.Path(), nullptr, nullptr);
    const std::string section = Section(run);
    // An empty header writes no PRINTHEADER line at all.
    EXPECT_EQ(section.find("PRINTHEADER:"), std::string::npos);
    TRun back(7, "run", folder.Path(), nullptr, nullptr);
    // The reader must clear the header even though the section has no PRINTHEADER line, so it does
    // not keep "old".
    back.SetPrintHeader("old");
    ReadInto(back, AfterRunIdLine(section), folder);
    EXPECT_EQ(back.GetPrintHeader(), "");
    EXPECT_EQ(Section(back), section);
}

TEST(RunSection, NewRunWritesStartDateOfDayZero)
{
    TempFolder folder;
    TRun run(1, "R", folder.Path(), nullptr, nullptr);
    // A new run has date and time value 0, written as 30.12.1899 00:00 in dd.mm.yyyy hh:mm form,
    // followed by a NUL and CRLF.
    EXPECT_NE(Section(run).find("STARTDATE:30.12.1899 00:00" + N + "\r\n"), std::string::npos);
}

// One table row per reading rule: the bytes after "RUNID:" and the checks on the run once they are
// read.
struct ReadCase {
    const char* name;
    std::string lines;   // what follows the "RUNID:" line
    std::function<void(TRun&)> check;
};

// gtest prints a parameter through PrintTo, so a failing case shows its name instead of bytes that
// hold NULs.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class RunSectionRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(RunSectionRead, Reads)
{
    TempFolder folder;
    FakeRunEvent event;
    TRun run(1, "run", folder.Path(), &event, nullptr);
    // A total of 9 laps and qualification mode are set before reading, so a case can show that a
    // line which cannot be read leaves the earlier setting in place.
    run.SetTotalLaps(9);
    run.SetRunMode(TRunMode::Qualification);
    ReadInto(run, GetParam().lines, folder);
    GetParam().check(run);
}

const ReadCase kReadCases[] = {
    {"StartDateAndTimeWithNul", "STARTDATE:05.07.2024 09:30" + N + "\nENDRUN" + N + "\n",
     [](TRun& r) {
         // One STARTDATE line gives both the date and the time, and the NUL after "09:30" does not
         // prevent the read.
         EXPECT_EQ(r.GetDate().Val, platform::EncodeDate(2024, 7, 5).Val);
         EXPECT_EQ(r.GetTime().Val, platform::EncodeTime(9, 30, 0, 0).Val);
     }},
    {"StartDateWithoutTimeIsIgnored", "STARTDATE:05.07.2024" + N + "\n",
     [](TRun& r) { EXPECT_EQ(r.GetDate().Val, 0.0); }},
    {"InvertDirectionWithoutSectorCountIsIgnored", "INVERTDIRECTION:1\nCOMPETITOR:0,1,1,5,0.00," + N + "A" + N + ",0,0,-1\n",
     [](TRun& r) {
         // INVERTDIRECTION needs a sector count after the flag. With the flag alone the whole line
         // is dropped, so neither the run nor the seat is inverted.
         EXPECT_EQ(r.GetInvertDirection(), 0);
         EXPECT_EQ(r.GetCompetitor(0)->directionInverted, 0);
     }},
    {"SectorCountBeyondTheSlotsIsClamped", "INVERTDIRECTION:1,99999\nCOMPETITOR:0,1,1,5,0.00," + N + "A" + N + ",0,0,-1\n",
     [](TRun& r) {
         // A count of 99999 is cut to kSectorSlots on the run and also on each seat.
         EXPECT_EQ(r.GetSectorCount(), kSectorSlots);
         EXPECT_EQ(r.GetCompetitor(0)->sectorCount, kSectorSlots);
     }},
    {"NegativeSectorCountBecomesZero", "INVERTDIRECTION:0,-5\n", [](TRun& r) { EXPECT_EQ(r.GetSectorCount(), 0); }},
    {"PenaltyBeforeAnyCompetitorIsIgnored",
     "COMPETITORPENALTY:1,2,3,4,5\nCOMPETITOR:0,1,1,5,0.00," + N + "A" + N + ",0,0,-1\n",
     [](TRun& r) {
         // A penalty line belongs to the seat read just before it. With no seat yet it is dropped,
         // and the seat read later keeps zero penalties.
         ASSERT_EQ(r.GetCompetitorCount(), 1);
         EXPECT_EQ(r.GetCompetitor(0)->GetLapsPenalty(), 0);
         EXPECT_EQ(r.GetCompetitor(0)->GetBestLapPenalty(), 0);
     }},
    {"RepeatedRegistryIdChangesNothingButTakesThePenalty",
     "COMPETITOR:1,4,7,5,3.00," + N + "First" + N + ",2,0,-1\nCOMPETITORPENALTY:0,0,0,0,0\n"
     "COMPETITOR:2,4,8,6,9.00," + N + "Second" + N + ",5,0,-1\nCOMPETITORPENALTY:1,2000,1,3,400\n",
     [](TRun& r) {
         // The second line repeats registry id 4, so no seat is added and the name, number 7 and
         // start position 2 stay. The penalty line after it still lands on that seat: laps 1, time
         // 2000, best lap 400.
         ASSERT_EQ(r.GetCompetitorCount(), 1);
         const TRunCompetitor* c = r.GetCompetitor(0);
         EXPECT_EQ(c->GetName(), "First");
         EXPECT_EQ(c->GetNumber(), 7);
         EXPECT_EQ(c->GetStartPosition(), 2);
         EXPECT_EQ(c->GetLapsPenalty(), 1);
         EXPECT_EQ(c->GetTimePenalty(), 2000);
         EXPECT_EQ(c->GetBestLapPenalty(), 400);
     }},
    {"CompetitorWithoutNulHasNoNameAndDefaults", "COMPETITOR:2,3,4,5,1.50,Name,7,7,7\n",
     [](TRun& r) {
         // A name must sit between two NULs. Here it has none, so the name is empty and the fields
         // after it keep their defaults, while points 1.50, read before the name, are kept.
         ASSERT_EQ(r.GetCompetitorCount(), 1);
         const TRunCompetitor* c = r.GetCompetitor(0);
         EXPECT_EQ(c->GetName(), "");
         EXPECT_EQ(c->GetStartPosition(), 0);
         EXPECT_EQ(c->GetReserved(), 0);
         EXPECT_EQ(c->freeCompetitorId, -1);
         EXPECT_FLOAT_EQ(c->GetPoints(), 1.5f);
     }},
    // A NaN would leave every points order undefined: points that are no finite number read as 0.
    {"CompetitorWithNaNOrInfinitePointsIsKeptWithNone",
     "COMPETITOR:2,3,4,5,inf," + N + "A" + N + ",1,0,-1\nCOMPETITOR:2,4,5,6,nan," + N + "B" + N +
         ",2,0,-1\nCOMPETITOR:2,5,6,7,-inf," + N + "C" + N + ",3,0,-1\nCOMPETITOR:2,6,7,8,-nan," + N + "D" + N + ",4,0,-1\n",
     [](TRun& r) {
         // All four seats are kept, in file order, and inf, nan, -inf and -nan each read as 0
         // points.
         ASSERT_EQ(r.GetCompetitorCount(), 4);
         EXPECT_EQ(r.GetCompetitor(0)->GetName(), "A");
         for (int i = 0; i < 4; ++i) EXPECT_EQ(r.GetCompetitor(i)->GetPoints(), 0.0f) << i;
     }},
    {"CompetitorWithFourNumbersIsIgnored", "COMPETITOR:2,3,4,5\n", [](TRun& r) { EXPECT_EQ(r.GetCompetitorCount(), 0); }},
    {"CompetitorCutAfterTheName", "COMPETITOR:2,3,4,5,1.00," + N + "A" + N + "\n",
     [](TRun& r) {
         // A line that ends right after the name's closing NUL still seats the competitor, with
         // free id -1.
         ASSERT_EQ(r.GetCompetitorCount(), 1);
         EXPECT_EQ(r.GetCompetitor(0)->GetName(), "A");
         EXPECT_EQ(r.GetCompetitor(0)->freeCompetitorId, -1);
     }},
    {"CommentShorterThanItsKeyHasNoText", "COMMENT:5\n",
     [](TRun& r) {
         // With no comma after the key, the key 5 is kept and the text is empty.
         ASSERT_EQ(r.Comments().size(), 1u);
         EXPECT_EQ(r.Comments()[0].key, 5u);
         EXPECT_EQ(r.Comments()[0].text, "");
     }},
    {"CommentWithoutANumberIsIgnored", "COMMENT:abc,text" + N + "\n", [](TRun& r) { EXPECT_TRUE(r.Comments().empty()); }},
    {"PrintHeaderStartingWithEmptyLinesLosesThem", "PRINTHEADER:" + N + "\nPRINTHEADER:" + N + "\nPRINTHEADER:A" + N + "\n",
     [](TRun& r) { EXPECT_EQ(r.GetPrintHeader(), "A"); }},
    {"TemplateLosesItsLineEnd", "PRINTTEMPLATE:x.xml\n", [](TRun& r) { EXPECT_EQ(r.GetReportTemplate(), "x.xml"); }},
    {"TemplateEndsAtItsNul", "PRINTTEMPLATE:x.xml" + N + "\n", [](TRun& r) { EXPECT_EQ(r.GetReportTemplate(), "x.xml"); }},
    {"NameWithoutNulKeepsItsLineEnd", "RUNNAME:Heat\n", [](TRun& r) { EXPECT_EQ(r.GetName(), "Heat\n"); }},
    {"NumberThatCannotBeReadLeavesTheSetting", "TOTALLAPS:x\nRUNMODE:\n",
     [](TRun& r) {
         // "x" and an empty value cannot be read as numbers, so the 9 laps and qualification mode
         // set before reading remain.
         EXPECT_EQ(r.GetTotalLaps(), 9);
         EXPECT_EQ(r.GetRunMode(), TRunMode::Qualification);
     }},
    {"SectionWithoutEndRunReadsToTheEnd", "TOTALLAPS:3\nGROUPNAME:x" + N + "\nSORTMODE:2",
     [](TRun& r) {
         // Without ENDRUN the reader goes on to the end of the file, and the last line is read
         // even though it has no LF.
         EXPECT_EQ(r.GetTotalLaps(), 3);
         EXPECT_EQ(r.GetSortMode(), TSortMode::SumOfLapTimes);
     }},
    {"NothingAfterEndRunIsRead", "ENDRUN" + N + "\nTOTALLAPS:3\n", [](TRun& r) { EXPECT_EQ(r.GetTotalLaps(), 9); }},
    {"OverlongLineKeepsItsFirstPartAndItsTailNeverEndsTheSection",
     "RUNNAME:" + std::string(1100, 'x') + "ENDRUN" + N + "\nTOTALLAPS:4\nENDRUN" + N + "\n",
     [](TRun& r) {
         // The line reader gives only the first 1023 bytes, and "RUNNAME:" takes 8, so the name
         // keeps 1015 x's. The rest of that line, ENDRUN included, is thrown away rather than read
         // as a line, so TOTALLAPS:4 is still reached.
         EXPECT_EQ(r.GetTotalLaps(), 4);
         EXPECT_EQ(r.GetName(), std::string(1023 - 8, 'x'));
     }},
    // A seat line longer than a line reads is no longer lost: the seat keeps its name's beginning.
    {"OverlongSeatLineKeepsTheSeat",
     "COMPETITOR:2,3,4,5,1.00," + N + std::string(1100, 'n') + N + ",1,0,7\nCOMPETITOR:2,4,5,6,0.00," + N + "B" + N + ",2,0,-1\n",
     [](TRun& r) {
         ASSERT_EQ(r.GetCompetitorCount(), 2);
         const TRunCompetitor* c = r.GetCompetitor(0);
         EXPECT_EQ(c->GetRegistryId(), 3);
         // The text before the name, "COMPETITOR:2,3,4,5,1.00," plus a NUL, is 25 bytes, so 1023 -
         // 25 = 998 n's remain. The seat keeps registry id 3 and points 1.00, and the next line
         // seats B as usual.
         EXPECT_EQ(c->GetName(), std::string(1023 - 25, 'n'));
         EXPECT_FLOAT_EQ(c->GetPoints(), 1.0f);
         EXPECT_EQ(r.GetCompetitor(1)->GetName(), "B");
     }},
    {"UnknownLinesAreSkipped", "HELLO\n\n" + N + N + "\nQUALLAPSLISTITEM:4\n",
     [](TRun& r) { EXPECT_EQ(r.GetQualLapsListItem(0), 4); }},
};

// Each case is named after its table row.
INSTANTIATE_TEST_SUITE_P(Lines, RunSectionRead, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A mode, state or sort that this program does not know (a file from a later version, or edited by
// hand) is kept as its number and written back as it was read.
TEST(RunSection, ModesAndStatesItDoesNotKnowAreWrittenBackAsRead)
{
    TempFolder folder;
    TRun run(7, "run", folder.Path(), nullptr, nullptr);
    // None of 7, 13 or 9 is a mode, state or sort the program has a name for.
    ReadInto(run, "RUNMODE:7\nRUNSTATE:13\nSORTMODE:9\nENDRUN" + N + "\n", folder);
    const std::string written = Section(run);
    // The leading LF and trailing CRLF make each search match only a whole line, so RUNMODE:70
    // would not pass for RUNMODE:7.
    for (const char* line : {"\nRUNMODE:7\r\n", "\nRUNSTATE:13\r\n", "\nSORTMODE:9\r\n"})
        EXPECT_NE(written.find(line), std::string::npos) << line;
}

// A run timed with a warm-up, then penalised, given points and comments, saved (section and hits
// file) and read back as an opened event reads it: the section first, the hits when it is first
// shown. The warm-up read back from the hits file must not undo what the section gave back.
struct ReadBackCase {
    const char* name;
    TRunMode runMode;
    TSortMode sortMode;
};

class RunReadBack : public ::testing::TestWithParam<ReadBackCase> {};

TEST_P(RunReadBack, KeepsPenaltiesStampsPointsAndCommentsThroughTheWarmUpOfItsHits)
{
    ScopedClock clock;
    TempFolder folder;
    FakeRunEvent event;
    for (int id = 1; id <= 4; ++id)
        event.Register(TRunRegistryEntry{id, id, "C" + std::to_string(id), "", 5}, 100 + id);
    std::string section;
    {
        // The saved run lives in its own scope, so only its section and its hits file reach the
        // run that is read.
        TRun saved(7, "Q", folder.Path(), &event, nullptr);
        saved.GetLogCount();
        saved.SetRunMode(GetParam().runMode);
        saved.SetSortMode(GetParam().sortMode);
        // The warm-up begins at -120000, before the start at 0. Warm-up laps fall at negative
        // times, for example lap 1 of competitor 2 at -110000 + 30000 + 2000 + 600 = -77400.
        std::vector<TimedHit> hits{{-120000, 0, kWarmUpEvent}};
        for (int lap = 0; lap < 3; ++lap) {
            for (int i = 1; i <= 4; ++i)
                hits.push_back({-110000 + lap * 30000 + i * 1000 + i * lap * 300, 100 + i});
        }
        hits.push_back({0, 0, kStartEvent});
        // Competitor i's lap times differ by 60000 + 200 * i, so competitor 1 laps in 60200 and
        // competitor 4 in 60800, which gives a clear best-lap order.
        for (int lap = 1; lap <= 3; ++lap) {
            for (int i = 1; i <= 4; ++i)
                hits.push_back({lap * 60000 + i * 1000 + i * lap * 200, 100 + i});
        }
        FeedHits(saved, hits);
        saved.CalculateResults();
        saved.FindCompetitorByRegistryId(1)->SetTimePenalty(5000);
        saved.FindCompetitorByRegistryId(1)->SetLapsPenalty(-1);
        saved.FindCompetitorByRegistryId(2)->SetPositionPenalty(2);
        saved.FindCompetitorByRegistryId(2)->SetPositionPenaltyTarget(3);
        saved.FindCompetitorByRegistryId(3)->SetBestLapPenalty(1500);
        // Results are calculated again so the order and the written section take the penalties
        // into account.
        saved.CalculateResults();
        const float points[] = {25.0f, 18.0f, 15.0f, 12.5f};
        // Points go by the seat's index after the calculation, so the first seat gets 25.
        for (int i = 0; i < 4; ++i)
            saved.GetCompetitor(i)->SetPoints(points[i]);
        saved.Comments().push_back(TCommentItem{1700000100u, "No. 2: +2 places"});
        // The hits file goes into the folder that the run read later loads its hits from.
        saved.SaveHitsFile();
        section = Section(saved);
    }

    TRun read(7, "run", folder.Path(), &event, nullptr);
    ReadInto(read, AfterRunIdLine(section), folder);
    // A log count above zero shows the hits file was loaded. The checks after it show that loading
    // the warm-up did not reset what the section gave back.
    ASSERT_GT(read.GetLogCount(), 0) << "the hits are read as the run is first shown";
    const TRunCompetitor* penalised = read.FindCompetitorByRegistryId(2);
    ASSERT_NE(penalised, nullptr);
    EXPECT_EQ(penalised->GetPositionPenalty(), 2);
    EXPECT_EQ(penalised->GetPositionPenaltyTarget(), 3);
    EXPECT_EQ(read.FindCompetitorByRegistryId(1)->GetTimePenalty(), 5000);
    EXPECT_EQ(read.FindCompetitorByRegistryId(3)->GetBestLapPenalty(), 1500);
    EXPECT_EQ(read.GetCompetitor(0)->GetPoints(), 25.0f);
    // Penalties, stamps, points and comments all come through, so the section is written again
    // unchanged.
    EXPECT_EQ(Section(read), section) << "written again byte for byte";
}

INSTANTIATE_TEST_SUITE_P(Runs, RunReadBack,
                         ::testing::Values(ReadBackCase{"QualificationByBestLap", TRunMode::Qualification, TSortMode::BestLap},
                                           ReadBackCase{"PracticeByBestLap", TRunMode::Practice, TSortMode::BestLap},
                                           ReadBackCase{"RaceByLapsAndTime", TRunMode::Race, TSortMode::LapsAndTime}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadDateCase {
    const char* name;
    const char* line;
};

class RunSectionBadDate : public ::testing::TestWithParam<BadDateCase> {};

TEST_P(RunSectionBadDate, RaisesTheConversionErrorAndChangesNothing)
{
    TempFolder folder;
    TRun run(1, "run", folder.Path(), nullptr, nullptr);
    // Each line names a day, hour or month that cannot exist. Reading must throw EConvertError and
    // leave the date and time at 0.
    EXPECT_THROW(ReadInto(run, std::string(GetParam().line) + N + "\n", folder), EConvertError);
    EXPECT_EQ(run.GetDate().Val, 0.0);
    EXPECT_EQ(run.GetTime().Val, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Lines, RunSectionBadDate,
                         ::testing::Values(BadDateCase{"Day31InFebruary", "STARTDATE:31.02.2024 10:00"},
                                           BadDateCase{"Hour24", "STARTDATE:01.02.2024 24:00"},
                                           BadDateCase{"Month13", "STARTDATE:01.13.2024 10:00"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
