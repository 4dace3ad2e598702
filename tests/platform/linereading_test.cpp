#include "platform/linereading.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/lost_line_ends.h"
#include "support/temp_folder.h"

namespace {

std::vector<std::string> ReadAll(const std::string& bytes, size_t buffer)
{
    testsupport::TempFolder folder;
    testsupport::WriteFileBytes(folder.File("f.txt"), bytes);
    platform::TextReader reader;
    EXPECT_TRUE(reader.Open(folder.File("f.txt")));
    std::vector<std::string> lines;
    std::string line;
    while (platform::ReadFittingLine(reader, line, buffer)) lines.push_back(line);
    return lines;
}

TEST(ReadFittingLine, DropsALongLineWholeAndGoesOn)
{
    // The tail of the long line begins with a keyword: it must not come through as a line.
    const std::string longLine = "NAME:" + std::string(10, 'x') + "ENDGROUP" + std::string(30, 'y');
    EXPECT_EQ(ReadAll("A\r\n" + longLine + "\r\nB\r\n", 16), (std::vector<std::string>{"A\n", "B\n"}));
}

TEST(ReadFittingLine, KeepsALineThatFillsTheBufferExactly)
{
    const std::string full(15, 'z');
    EXPECT_EQ(ReadAll(full + "\r\nC", 16), (std::vector<std::string>{full, "C"}));
}

TEST(ReadFittingLine, KeepsNulBytesAndALastLineWithoutLineEnd)
{
    const std::string withNul = std::string("K:a") + '\0' + "\r\n";
    EXPECT_EQ(ReadAll(withNul + "END", 16), (std::vector<std::string>{std::string("K:a") + '\0' + "\n", "END"}));
}

TEST(ReadFittingLine, ALongLastLineWithoutLineEndIsDropped)
{
    EXPECT_EQ(ReadAll("A\n" + std::string(40, 'q'), 16), (std::vector<std::string>{"A\n"}));
}

struct StartCase {
    const char* name;
    std::string bytes;
    std::vector<std::pair<std::string, bool>> lines;   // each line read and whether it was cut
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class ReadLineStartTest : public ::testing::TestWithParam<StartCase> {};

// Of a line longer than the buffer the first part is read and the rest dropped: the record
// survives, cut short, and its tail never passes for a line of its own.
TEST_P(ReadLineStartTest, KeepsTheFirstPartOfALongLine)
{
    testsupport::TempFolder folder;
    testsupport::WriteFileBytes(folder.File("f.txt"), GetParam().bytes);
    platform::TextReader reader;
    ASSERT_TRUE(reader.Open(folder.File("f.txt")));
    std::vector<std::pair<std::string, bool>> lines;
    std::string line;
    bool cut = true;
    while (platform::ReadLineStart(reader, line, 16, &cut)) lines.emplace_back(line, cut);
    EXPECT_EQ(lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLineStartTest,
    ::testing::Values(
        StartCase{"LongLineTailIsNoLine", "A\r\nNAME:" + std::string(10, 'x') + "ENDGROUP" + std::string(30, 'y') + "\r\nB\r\n",
                  {{"A\n", false}, {"NAME:" + std::string(10, 'x'), true}, {"B\n", false}}},
        StartCase{"LineFillingTheBufferExactlyIsWhole", std::string(15, 'z') + "\r\nC", {{std::string(15, 'z'), false}, {"C", false}}},
        StartCase{"LongLastLineWithoutLineEnd", "A\n" + std::string(40, 'q'), {{"A\n", false}, {std::string(15, 'q'), true}}},
        StartCase{"NulBytesStay", std::string("K:a") + '\0' + "\r\n", {{std::string("K:a") + '\0' + "\n", false}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Whether a reading took far less than the file held up to where it stopped: the bytes of lines of
// our form (a lone CR before a line of ours ends its line) against the rest of what was passed over.
struct TakenCase {
    const char* name;
    std::string bytes;
    bool farLess;
};

void PrintTo(const TakenCase& c, std::ostream* os) { *os << c.name; }

class TookFarLessTest : public ::testing::TestWithParam<TakenCase> {};

TEST_P(TookFarLessTest, Answers)
{
    testsupport::TempFolder folder;
    testsupport::WriteFileBytes(folder.File("f.txt"), GetParam().bytes);
    platform::TextReader reader;
    ASSERT_TRUE(reader.Open(folder.File("f.txt")));
    std::string line;
    while (platform::ReadLineStart(reader, line, 1024)) {
    }
    EXPECT_EQ(platform::TookFarLess(reader), GetParam().farLess);
}

std::string Utf16(const std::string& ascii)
{
    std::string out;
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
}

const std::string kOurLines = "EVENT:A" + std::string(1, '\0') + "\r\nGROUPID:1\r\nGROUPNAME:G" + std::string(1, '\0') +
                              "\r\nENDGROUP" + std::string(1, '\0') + "\r\nENDEVENT" + std::string(1, '\0') + "\r\n";

// Lines of ours of an event file and of a registry, more of them than one line of the reader takes.
const std::string kEventLines = [] {
    std::string lines = "EVENT:A" + std::string(1, '\0') + "\r\nEVENTPLACE:P" + std::string(1, '\0') + "\r\n";
    for (int g = 1; g <= 20; ++g)
        lines += "GROUPID:" + std::to_string(g) + "\r\nGROUPNAME:G" + std::string(1, '\0') + "\r\nRUNID:" + std::to_string(g) +
                 "\r\nRUNNAME:R" + std::string(1, '\0') + "\r\nRUNMODE:0\r\nENDRUN" + std::string(1, '\0') + "\r\nENDGROUP" +
                 std::string(1, '\0') + "\r\n";
    return lines + "ENDEVENT" + std::string(1, '\0') + "\r\n";
}();
const std::string kRegistryLines = [] {
    const std::string n(1, '\0');
    std::string lines = "CLASS:-1" + n + "C" + n + n + "0" + n + "POINTSSCHEMA:-1" + n + "\r\n";
    for (int i = 1; i <= 40; ++i)
        lines += "COMPETITOR:" + std::to_string(i) + n + std::to_string(i) + n + "NAME" + n + "MODEL" + n + "-1" + n + "7" + n + "\r\n";
    return lines + "FREECOMPETITOR:1" + n + "P" + n + "\r\n";
}();

using testsupport::TLostLineEnds;
using testsupport::WithLostLineEnds;

INSTANTIATE_TEST_SUITE_P(
    Files, TookFarLessTest,
    ::testing::Values(
        TakenCase{"LinesOfOurs", kOurLines, false},
        TakenCase{"Empty", "", false},
        TakenCase{"ALoneCrInsideAValue", "GROUPNAME:a\rb\r\n" + kOurLines, false},
        TakenCase{"ALineCutShortKeepsWhatIsKept", "EVENT:" + std::string(1100, 'a') + "\r\n" + kOurLines, false},
        TakenCase{"LinesEndedLfCrAreReadWhole", "EVENT:A\n\rEVENTPLACE:P\n\rGROUPID:1\n\rGROUPNAME:G\n\rENDGROUP\n\rENDEVENT\n", false},
        // Lines of ours longer than the reader keeps (as an older program wrote them): the reader's rule
        // cuts them, so their tails count as taken, whatever their length and however many there are.
        TakenCase{"ATextLineOfOursFarTooLong", "EVENTPLACE:" + std::string(5000, 'p') + '\0' + "\r\n" + kOurLines, false},
        TakenCase{"ThreeTextLinesOfOursTooLong",
                  [] {
                      std::string lines;
                      for (int i = 0; i < 3; ++i) lines += "PRINTHEADER:" + std::string(3000, 'h') + '\0' + "\r\n";
                      return lines + kOurLines;
                  }(),
                  false},
        TakenCase{"ARecordOfOursFarTooLong", "COMPETITOR:0" + std::string(1, '\0') + "7" + '\0' + std::string(5000, 'n') + '\0' + "M" +
                                                 '\0' + "-1" + '\0' + "7" + '\0' + "\r\n" + kOurLines,
                  false},
        // A class record far too long: its scheme field is the one field of ours that carries a keyword.
        TakenCase{"AClassRecordOfOursFarTooLong", "CLASS:0" + std::string(1, '\0') + std::string(5000, 'c') + '\0' + "SS" + '\0' + "1" +
                                                     '\0' + "POINTSSCHEMA:-1" + '\0' + "\r\n" + kOurLines,
                  false},
        TakenCase{"ASeatLineOfOursFarTooLong", "COMPETITOR:2,0,7,1001,0.00," + std::string(1, '\0') + std::string(5000, 's') + '\0' +
                                                   ",0,0,-1\r\n" + kOurLines,
                  false},
        // A huge value of no line form, without the NUL that closes every long line of ours.
        TakenCase{"OneLineTooLongForTheBuffer", "EVENT:" + std::string(3000, 'a') + "\r\n", true},
        TakenCase{"ALongLineInAnotherEncoding", Utf16("EVENTPLACE:" + std::string(3000, 'p') + '\0' + "\r\n") + Utf16(kOurLines), true},
        TakenCase{"AnotherEncoding", Utf16(kOurLines), true},
        TakenCase{"LinesNotOurs", "event:a\r\n[section]\r\nkey=value\r\nEVENT:A\r\n", true},
        // Files of ours whose line ends were lost: records run together into one line, no line of ours.
        TakenCase{"EventLineEndsRemoved", WithLostLineEnds(kEventLines, TLostLineEnds::Removed), true},
        TakenCase{"EventLineEndsTurnedIntoNuls", WithLostLineEnds(kEventLines, TLostLineEnds::TurnedIntoNuls), true},
        TakenCase{"EventLineEndsTurnedIntoBlanks", WithLostLineEnds(kEventLines, TLostLineEnds::TurnedIntoBlanks), true},
        TakenCase{"RegistryLineEndsRemoved", WithLostLineEnds(kRegistryLines, TLostLineEnds::Removed), true},
        TakenCase{"RegistryLineEndsTurnedIntoNuls", WithLostLineEnds(kRegistryLines, TLostLineEnds::TurnedIntoNuls), true},
        TakenCase{"RegistryLineEndsTurnedIntoBlanks", WithLostLineEnds(kRegistryLines, TLostLineEnds::TurnedIntoBlanks), true},
        // Short enough to fit one line of the reader whole: the file's one line, with no line end after
        // it, where a file of ours ends every line in one.
        TakenCase{"ShortEventLineEndsRemoved", WithLostLineEnds(kOurLines, TLostLineEnds::Removed), true},
        TakenCase{"ShortEventLineEndsTurnedIntoNuls", WithLostLineEnds(kOurLines, TLostLineEnds::TurnedIntoNuls), true},
        TakenCase{"ShortEventLineEndsTurnedIntoBlanks", WithLostLineEnds(kOurLines, TLostLineEnds::TurnedIntoBlanks), true},
        TakenCase{"ShortRegistryLineEndsRemoved", WithLostLineEnds(kRegistryLines.substr(0, 300), TLostLineEnds::Removed), true},
        // A last line without its line end (an editor's save) that is one record is still a line of ours.
        TakenCase{"ALastLineWithoutItsLineEnd", kOurLines + "FREECOMPETITOR:1" + std::string(1, '\0') + "P" + '\0', false},
        // A long text line whose line end was lost before the closing words: they are records of their own.
        TakenCase{"ATextLineRunIntoTheClosingWords",
                  "PROTHEADER:" + std::string(3000, 'h') + '\0' + "ENDPROTOCOL" + '\0' + "ENDEVENT" + '\0' + "\r\n", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartsWithKeyword, ComparesOverTheKeywordOnly)
{
    EXPECT_TRUE(platform::StartsWithKeyword("ENDRUN\n", "ENDRUN"));
    EXPECT_FALSE(platform::StartsWithKeyword("ENDRU", "ENDRUN"));
    EXPECT_FALSE(platform::StartsWithKeyword("endrun", "ENDRUN"));
}

struct SplitCase {
    const char* name;
    const char* text;
    std::vector<std::string> lines;
};
// Names the case in test listings.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitTextLinesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTextLinesTest, CutsAtEveryKindOfBreak)
{
    EXPECT_EQ(platform::SplitTextLines(GetParam().text), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Texts, SplitTextLinesTest,
                         ::testing::Values(SplitCase{"Empty", "", {}}, SplitCase{"OneLine", "A", {"A"}},
                                           SplitCase{"CrLf", "A\r\nB", {"A", "B"}},
                                           SplitCase{"LoneCrAndLoneLf", "A\rB\nC", {"A", "B", "C"}},
                                           SplitCase{"LfCrIsTwoBreaks", "A\n\rB", {"A", "", "B"}},
                                           SplitCase{"TrailingBreakAddsNothing", "A\r\n", {"A"}},
                                           SplitCase{"TwoTrailingBreaks", "A\r\n\r\n", {"A", ""}},
                                           SplitCase{"OnlyABreak", "\r\n", {""}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AppendTextLine, JoinsWithCrLfOnceTheTextHasContent)
{
    std::string text;
    platform::AppendTextLine(text, "");
    platform::AppendTextLine(text, "A");
    platform::AppendTextLine(text, "");
    platform::AppendTextLine(text, "B");
    EXPECT_EQ(text, "A\r\n\r\nB");
}

} // namespace
