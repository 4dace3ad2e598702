/*
 * Tests SplitTextLines, which cuts text at CR LF, lone CR and lone LF, and AppendTextLine, which
 * joins lines with CR LF.
 */
#include "model/TextLines.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(SplitTextLines(GetParam().text), GetParam().lines);
}

// A break at the very end adds no line, but each further break does: "A\r\n\r\n" gives "A" and one
// empty line. LF followed by CR counts as two breaks.
INSTANTIATE_TEST_SUITE_P(Texts, SplitTextLinesTest,
                         ::testing::Values(SplitCase{"Empty", "", {}}, SplitCase{"OneLine", "A", {"A"}},
                                           SplitCase{"CrLf", "A\r\nB", {"A", "B"}},
                                           SplitCase{"LoneCrAndLoneLf", "A\rB\nC", {"A", "B", "C"}},
                                           SplitCase{"LfCrIsTwoBreaks", "A\n\rB", {"A", "", "B"}},
                                           SplitCase{"TrailingBreakAddsNothing", "A\r\n", {"A"}},
                                           SplitCase{"TwoTrailingBreaks", "A\r\n\r\n", {"A", ""}},
                                           SplitCase{"OnlyABreak", "\r\n", {""}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Appending an empty line to empty text leaves it empty; once the text has content, every line,
// empty or not, goes after a CR LF.
TEST(AppendTextLine, JoinsWithCrLfOnceTheTextHasContent)
{
    AnsiString text;
    AppendTextLine(text, "");
    AppendTextLine(text, "A");
    AppendTextLine(text, "");
    AppendTextLine(text, "B");
    EXPECT_EQ(text, "A\r\n\r\nB");
}
