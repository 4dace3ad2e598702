// The line pages of every board model, byte for byte. The bytes between the columns are written as
// escapes closed by a literal break ("\x04" "1:24"), since an escape swallows every hex digit after it.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "plakora/TDynplakora.h"
#include "platform/strings.h"
#include "support/board_fixture.h"

using plakora::TDynplakora;
using testsupport::BlankLines;
using testsupport::Queued;

namespace {

// One parameter set: the board model, a function that fills the controller's tables, the page
// handed to ShowResults, and the whole queue that board 0 must hold afterwards as (key, text)
// pairs.
struct PageCase {
    const char* name;
    int model;
    // Only captureless lambdas convert to this plain function pointer, so each case writes its
    // fill inline without capturing anything.
    void (*fill)(TDynplakora&);
    // Most cases pass 0 or 1, and those pages draw table A or B of the fill. Pages 2, 100 and 102
    // reach the counter and name pages of the models that have them.
    int page;
    Queued expected;  // the board's queue after one ShowResults
};

// The fixture gives the controller, AddBoard and QueueOf. The parameter gives the case, so each
// PageCase runs against a fresh controller.
class LinePage : public testsupport::BoardFixture, public ::testing::TestWithParam<PageCase> {};

TEST_P(LinePage, QueuesThePageOfTheBoardModel)
{
    // The single board added here becomes index 0, which is why QueueOf(0) reads its queue.
    AddBoard(1, GetParam().model);
    // The tables are filled before ShowResults because the page is drawn from what the tables hold
    // at the moment of the call.
    GetParam().fill(controller);
    controller.ShowResults(0, GetParam().page);
    // The whole queue is compared, not just the page text. A missing or extra command, such as the
    // lap counter under key 3 or the header under key 2, fails the case as surely as one wrong
    // byte.
    EXPECT_EQ(QueueOf(0), GetParam().expected);
}

// Two rows of table A or B: (7, 83456, 84000, 10) and (12, 65432, 66000, 10).
void TwoRows(TDynplakora& c, int table)
{
    // The arguments are table, row, start number, two times in milliseconds, laps, and two more
    // values. 83456 ms is drawn "1:23.46" (83.456 s rounded to hundredths) on most models, and
    // only the seconds "83.46" on models 104 and 107.
    c.SetResult(table, 1, 7, 83456, 84000, 10, 0, 0);
    // Row 2 gives a second line: 65432 ms becomes "1:05.43" and 66000 becomes "1:06.00". Start
    // number 12 fills the width that 7 pads with a space.
    c.SetResult(table, 2, 12, 65432, 66000, 10, 0, 0);
}

// These are the expected rows of models 112, 116 and 121. Tables A and B draw identical rows, and
// their pages differ only in the blank fill after them: 23 against 20 as the first BlankLines
// argument.
const std::string kLines112 = "1\x04" "  7\x04" " 1:23.46 \x04" "1:24.00\x04" " 10\r\n"
                              "2\x04" " 12\x04" " 1:05.43 \x04" "1:06.00\x04" " 10\r\n";

// The name generator at the end turns each case's name into the test name, so every name must be
// unique and made only of identifier characters.
INSTANTIATE_TEST_SUITE_P(
    CompactPages, LinePage,
    ::testing::Values(
        PageCase{"Model104", 104, [](TDynplakora& c) { TwoRows(c, 0); }, 0,
                 {{1, "SCOREBOARD:TEXTOUT,0,0,19,16,"
                      "1  7\x04\x03" "83.46\x05\x04" "84.00\x05\x04" "10\r\n"
                      "2 12\x04\x03" "65.43\x05\x04" "66.00\x05\x04" "10\r\n" +
                          BlankLines(20, 3)}}},
        PageCase{"Model112TableA", 112, [](TDynplakora& c) { TwoRows(c, 0); }, 0,
                 {{1, "SCOREBOARD:TEXTOUT,0,0,3,16," + kLines112 + BlankLines(23, 6)}}},
        PageCase{"Model112TableB", 112, [](TDynplakora& c) { TwoRows(c, 1); }, 1,
                 {{1, "SCOREBOARD:TEXTOUT,0,0,3,16," + kLines112 + BlankLines(20, 6)}}},
        PageCase{"Model116LikeModel112", 116, [](TDynplakora& c) { TwoRows(c, 0); }, 0,
                 {{1, "SCOREBOARD:TEXTOUT,0,0,3,16," + kLines112 + BlankLines(23, 6)}}},
        PageCase{"Model121LikeModel119", 121, [](TDynplakora& c) { TwoRows(c, 0); }, 0,
                 {{1, "SCOREBOARD:TEXTOUT,0,0,3,16," + kLines112 + BlankLines(23, 6)}}},
        PageCase{"Model126", 126, [](TDynplakora& c) { TwoRows(c, 0); }, 0,
                 {{1, "SCOREBOARD:TEXTOUT,0,0,3,16,"
                      "1\x02" "  7\x02" " 1:23.46 \x02" "1:24.00\x03" "  10\r\n"
                      "2\x02" " 12\x02" " 1:05.43 \x02" "1:06.00\x03" "  10\r\n" +
                          BlankLines(23, 6)}}},
        PageCase{"Model107", 107, [](TDynplakora& c) { TwoRows(c, 0); }, 0,
                 {{1, "SCOREBOARD:TEXTOUT,0,0,3,16,"
                      "1\x04\x04" " 7\x04\x04" "83.46\x04\x04" "84.00\x04\x04" "10\r\n"
                      "2\x04\x04" "12\x04\x04" "65.43\x04\x04" "66.00\x04\x04" "10\r\n" +
                          BlankLines(20, 4)}}},
        PageCase{"Model109", 109, [](TDynplakora& c) { TwoRows(c, 1); }, 1,
                 {{1, "SCOREBOARD:TEXTOUT,0,0,19,16,"
                      " 1\x07\x04" " 7\x05\x04" "1:23.46\x05\x04" "1:24.00\x01" " 10\r\n"
                      " 2\x07\x04" "12\x05\x04" "1:05.43\x05\x04" "1:06.00\x01" " 10\r\n" +
                          BlankLines(20, 8)}}},
        PageCase{"Model106WithoutRowNumber", 106, [](TDynplakora& c) { c.SetResult(0, 1, 7, 45678, 83456, 9, 0, 0); },
                 0,
                 {{1, "SCOREBOARD:TEXTOUT,0,0,17,27, 7\x04\x05" " \x04" "45.68\x04\x05" "1:23.46   9\r\n" +
                          BlankLines(22, 7)}}},
        PageCase{"Model100StopsAtTheFirstEmptyRow", 100,
                 [](TDynplakora& c) {
                     // Rows 1 and 2 are filled as in the other cases.
                     TwoRows(c, 0);
                     // Row 4 is set while row 3 stays empty. The expected page holds only rows 1
                     // and 2 and no blank fill, so model 100 stops drawing at the first empty row
                     // and never reaches row 4.
                     c.SetResult(0, 4, 3, 1000, 1000, 1, 0, 0);
                 },
                 0, {{1, "SCOREBOARD:TEXTOUT,0,0,1,10,1  7 1:23.46 1:24.00 10 \r\n2 12 1:05.43 1:06.00 10 \r\n"}}},
        PageCase{"Model100WithoutRows", 100, [](TDynplakora&) {}, 1, {{1, "SCOREBOARD:TEXTOUT,0,0,1,10,"}}},
        PageCase{"Model105ResultPage", 105,
                 [](TDynplakora& c) { c.SetResult(1, 1, 12, 0, 0, 5, 83456, 1234); }, 1,
                 {{1, "SCOREBOARD:TEXTOUT,0,0,0,10,1 12  1:23.46  5 +01.23 \r\n" + BlankLines(22, 7)}}},
        PageCase{"Model102ResultPageHasNoResultTime", 102,
                 [](TDynplakora& c) { c.SetResult(1, 1, 12, 0, 0, 5, 83456, 1234); }, 1,
                 {{1, "SCOREBOARD:TEXTOUT,0,0,1,11,1 12    5 +01.23 \r\n" + BlankLines(22, 5)}}},
        PageCase{"NegativeLapsKeepTheirSign", 104, [](TDynplakora& c) { c.SetResult(0, 1, 7, 0, 0, -3, 0, 0); }, 0,
                 {{1, "SCOREBOARD:TEXTOUT,0,0,19,16,1  7\x04\x03" "00.00\x05\x04" "00.00\x05\x04" "-3\r\n" +
                          BlankLines(20, 4)}}}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

// These cases pin the edge values. A negative last SetResult argument (-1, -2) is drawn as "+1" or
// "+2" followed by a lap mark, and 1234 as "+01.23". 150 laps on model 125 show as "99". Model 111
// queues its page under key 1 and then a header under key 2.
INSTANTIATE_TEST_SUITE_P(
    PagesWithGapsHeadersAndNames, LinePage,
    ::testing::Values(
        PageCase{"Model113", 113, [](TDynplakora& c) { c.SetResult(0, 1, 7, 83456, 84000, 10, 0, 1234); }, 0,
                 {{1, "SCOREBOARD:TEXTOUT,0,0,19,16,1 \x04" " 7 \x04" "83.46 \x05" "84.00 \x05" "+01.23\x05" " 10\r\n" +
                          BlankLines(30, 5)}}},
        PageCase{"Model115", 115, [](TDynplakora& c) { c.SetResult(1, 1, 7, 83456, 84000, 10, 0, -1); }, 1,
                 {{1, "SCOREBOARD:TEXTOUT2,0,0,3,16,1 \x04" " 7 \x04" "83.46 \x05" "84.00 \x05" "+1 \x03" "L \x05" " 10\r\n" +
                          BlankLines(20, 7)}}},
        PageCase{"Model125", 125, [](TDynplakora& c) { c.SetResult(1, 1, 7, 83456, 84000, 150, 0, -2); }, 1,
                 {{1, "SCOREBOARD:TEXTOUT2,0,0,3,16,1 \x01" "  7 \x02" "83.46 \x01" "1:24.00 \x01" "+2 \x03" "L  \x01" "99\r\n" +
                          BlankLines(37, 7)}}},
        PageCase{"Model108EmptyTableB", 108, [](TDynplakora&) {}, 1,
                 {{1, "SCOREBOARD:TEXTOUT,0,0,14,14,   N" + platform::Ansi("№") + " LAST  \x06" "LAPS  \x01" "DIFF\r\n" +
                          BlankLines(20, 12)}}},
        PageCase{"Model108TableA", 108, [](TDynplakora& c) { c.SetResult(0, 1, 7, 83456, 84000, 10, 0, 0); }, 0,
                 {{1, "SCOREBOARD:TEXTOUT,0,0,14,14,   N" + platform::Ansi("№") + " BEST  \x06" "LAST  \x01" "LAPS\r\n" +
                          " 1  7 1:23.46 1:24.00  10\r\n" + BlankLines(30, 11)}}},
        PageCase{"Model111LinesThenHeader", 111, [](TDynplakora& c) { c.SetResult(0, 1, 7, 83456, 84000, 10, 0, 0); },
                 0,
                 {{1, "SCOREBOARD:TEXTOUT,0,0,40,24,1\x0e" " 7\x0e" "83.46\x0e" "84.00\x04" " 10\r\n" + BlankLines(30, 5)},
                  {2, "SCOREBOARD:TEXTOUT:FONT,0,25,2,9,1,      \x02" "RACE TIME\r\n\r\n       \x02"
                      "BEST     \x04" "LAST\r\nNUM    \x05" "LAP      \x04" "LAP   \x03" "LAPS"}}},
        PageCase{"Model111TableB", 111, [](TDynplakora& c) { c.SetResult(1, 1, 7, 83456, 84000, 10, 0, 1234); }, 1,
                 {{1, "SCOREBOARD:TEXTOUT,0,0,40,24,1\x0e" " 7\x0e" "84.00\x04" " 10\x0e" "+01.23\r\n" + BlankLines(20, 5)},
                  {2, "SCOREBOARD:TEXTOUT:FONT,0,25,2,9,1,      \x02" "RACE TIME\r\n\r\n       \x02" "LAST" +
                          std::string(20, ' ') + "\r\nNUM    \x05" "LAP   \x04" "LAPS     DIFF "}}},
        PageCase{"Model127NameOfEightCharacters", 127,
                 [](TDynplakora& c) { c.SetResultText(0, 1, 7, 45678, 46000, 10, 0, 0, 1234, u"ABCDEFGHIJKL"); }, 0,
                 {{1, "SCOREBOARD:TEXTOUT2,0,0,19,16,1\x80\x10" " 7\x80" "'ABCDEFGH        \x80" "^ \x03" "45.68\x80\x92"
                      " \x03" "46.00\x80\xC4" "+01.23\x80\xEC" " 10\r\n" +
                          BlankLines(37, 7)}}},
        PageCase{"Model127LongTimesInTableBNarrowTheNamesOfTableA", 127,
                 [](TDynplakora& c) {
                     // The name has twelve characters and the last argument is 0. The name is cut,
                     // and the last column of the expected row stays blank, unlike the first
                     // model-127 case where 1234 gives "+01.23".
                     c.SetResultText(0, 1, 7, 45678, 46000, 10, 0, 0, 0, u"ABCDEFGHIJKL");
                     // Page 0 draws only table A, yet this table-B row with a time of 60000 ms
                     // narrows table A's name column. The name shrinks from eight characters
                     // ("ABCDEFGH") to six ("ABCDEF").
                     c.SetResult(1, 5, 9, 60000, 0, 1, 0, 0);
                 },
                 0,
                 {{1, "SCOREBOARD:TEXTOUT2,0,0,19,16,1\x80\x10" " 7\x80" "'ABCDEF          \x80" "^ \x03" "45.68\x80\x92"
                      " \x03" "46.00\x80\xC4" "      \x80\xEC" " 10\r\n" +
                          BlankLines(37, 7)}}},
        PageCase{"Model133ClockAndTableA", 133,
                 [](TDynplakora& c) {
                     // Model 133 draws thousandths: 12345 becomes "12.345", 83456 becomes
                     // "1:23.456" and the last argument 1234 becomes "+01.234". The ten-character
                     // name is cut to seven.
                     c.SetResultText(0, 1, 7, 12345, 83456, 10, 0, 0, 1234, u"ABCDEFGHIJ");
                     // A table-B row with start number 8 is present, but page 0 shows only table
                     // A's number 7. The first line of every model-133 page is the run clock,
                     // "00:00:00" before any ShowRunTime.
                     c.SetResult(1, 1, 8, 0, 0, 0, 0, 0);
                 },
                 0,
                 {{1, "SCOREBOARD:TEXTOUT,0,0,3,16,\x80\xF1" "00:00:00\r\n"
                      "1 \x80\x15" " 7\x80" ")ABCDEFG         \x80" "g \x03" "12.345\x80\x9f" "1:23.456\x80\xD7"
                      "+01.234\x81\x0c\x01" " 10\r\n" +
                          BlankLines(42, 9)}}},
        PageCase{"Model133TableBGap", 133, [](TDynplakora& c) { c.SetResult(1, 1, 7, 0, 0, 10, 0, -2); }, 1,
                 {{1, "SCOREBOARD:TEXTOUT,0,0,3,16,\x80\xF1" "00:00:00\r\n"
                      "1 \x80\x15" " 7\x80" ")                \x80" "g \x03" "00.000\x80\x9f" " \x03" "00.000\x80\xD7"
                      "+2 \x03" "KP   \x81\x0c\x01" " 10\r\n" +
                          BlankLines(42, 9)}}}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

// With SetLaps(5, 20), the models that show a lap counter queue "5/20" under key 3 before the page
// under key 1. The page number decides which page is drawn; an unknown one, such as page 3 of
// model 123, yields the bare header.
INSTANTIATE_TEST_SUITE_P(
    PagesWithLapsCounterAndNames, LinePage,
    ::testing::Values(
        PageCase{"Model123LapsCounterFirst", 123, [](TDynplakora& c) { c.SetLaps(5, 20); }, 2,
                 {{3, "SCOREBOARD:TEXTOUT,0,113,3,16,\x06" "  5/20"},
                  {1, "SCOREBOARD:TEXTOUT,0,0,19,16," + BlankLines(20, 6)}}},
        PageCase{"Model123ThreeDigitNumbers", 123,
                 [](TDynplakora& c) {
                     c.SetResult(0, 1, 7, 83456, 84000, 10, 0, 0);
                     // Start number 123 takes the place of the row number. The expected second
                     // line starts with the column byte and " 123", where row 1 starts with "1".
                     c.SetResult(0, 2, 123, 83456, 84000, 10, 0, 0);
                 },
                 0,
                 {{1, "SCOREBOARD:TEXTOUT,0,0,19,16,"
                      "1\x04" "  7\x04" " 1:23.46 \x04" "1:24.00\x04" " 10\r\n"
                      "\x04" " 123\x04" " 1:23.46 \x04" "1:24.00\x04" " 10\r\n" +
                          BlankLines(23, 4)}}},
        PageCase{"Model123NamePage", 123,
                 [](TDynplakora& c) { c.SetResultText(0, 1, 7, 0, 0, 12, 0, 0, 0, u"ABCDEFGHIJKLMNOP"); }, 100,
                 {{1, "SCOREBOARD:TEXTOUT,0,0,19,16,1   7 ABCDEFGHIJKLMN  \x80\x93" "12\r\n" + BlankLines(20, 5)}}},
        PageCase{"Model123UnknownPageIsEmpty", 123, [](TDynplakora& c) { c.SetLaps(5, 20); }, 3,
                 {{1, "SCOREBOARD:TEXTOUT,0,0,19,16,"}}},
        PageCase{"Model138", 138, [](TDynplakora& c) { c.SetLaps(5, 20); }, 102,
                 {{3, "SCOREBOARD:TEXTOUT2,0,177,3,16,\x06" "  5/20"},
                  {1, "SCOREBOARD:TEXTOUT2,0,0,3,16," + BlankLines(20, 8)}}},
        PageCase{"Model136TimePageCounterBesideTheClock", 136,
                 [](TDynplakora& c) {
                     // On the time page (2), the counter is queued at "0,177", the same field
                     // ShowRunTime136 uses for the clock. The name page (102) puts it at "0,113".
                     c.SetLaps(5, 20);
                     // A last argument of -1 appears as "+1" with a lap mark, as on model 115.
                     c.SetResult(1, 1, 7, 83456, 84000, 10, 0, -1);
                 },
                 2,
                 {{3, "SCOREBOARD:TEXTOUT,0,177,3,16,\x06" "  5/20"},
                  {1, "SCOREBOARD:TEXTOUT,0,0,19,16, 1\x80\x1a" " 7\x80" "51:23.46\x80" "k1:24.00\x80\xa1" "+1 \x03" "L \x80\xCC"
                      " 10\r\n" +
                          BlankLines(33, 9)}}},
        PageCase{"Model136NamePageCounterFurtherLeft", 136, [](TDynplakora& c) { c.SetLaps(5, 20); }, 102,
                 {{3, "SCOREBOARD:TEXTOUT,0,113,3,16,\x06" "  5/20"},
                  {1, "SCOREBOARD:TEXTOUT,0,0,19,16," + BlankLines(20, 10)}}},
        PageCase{"Model129", 129,
                 [](TDynplakora& c) {
                     // The same counter as on model 123 is queued first, at "0,113".
                     c.SetLaps(5, 20);
                     // Page 2 draws this table-B row with no row number, starting straight from
                     // the start number " 123".
                     c.SetResult(1, 1, 123, 83456, 84000, 10, 0, 0);
                 },
                 2,
                 {{3, "SCOREBOARD:TEXTOUT,0,113,3,16,\x06" "  5/20"},
                  {1, "SCOREBOARD:TEXTOUT,0,0,35,16,\x02" " 123\x02" " 1:23.46 \x03" "1:24.00\x02" " 10\r\n" +
                          BlankLines(20, 11)}}},
        PageCase{"Model137StartNumberCutToTwoDigits", 137,
                 [](TDynplakora& c) {
                     // Model 137 writes the counter without padding at "0,134", unlike the padded
                     // "  5/20" of the other models.
                     c.SetLaps(5, 20);
                     // Start number 123 keeps only its last two digits, "23", and the times are
                     // drawn as seconds only ("83.46", "84.00").
                     c.SetResult(1, 1, 123, 83456, 84000, 10, 0, 0);
                 },
                 2,
                 {{3, "SCOREBOARD:TEXTOUT,0,134,0,16,5/20"},
                  {1, "SCOREBOARD:TEXTOUT,0,0,16,23,23\x80" ")83.46\x80" "g84.00\x80\xa4" " 10\r\n" + BlankLines(23, 9)}}},
        PageCase{"Model139LapsCappedAt999", 139, [](TDynplakora& c) { c.SetResult(0, 1, 7, 12345, 123456, 1500, 0, 0); },
                 0,
                 {{1, "SCOREBOARD:TEXTOUT2,0,0,17,21, 7  \x80\x1e" "12.345  \x80" "a123.46  \x80\xa4" "999\r\n" +
                          BlankLines(23, 9)}}}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

// This plain fixture serves the tests below, which need several boards or several calls on one
// controller.
class LinePages : public testsupport::BoardFixture, public ::testing::Test {};

TEST_F(LinePages, Model133PageMinusOneKeepsTheTableShownBefore)
{
    AddBoard(1, 133);
    // Table A row 1 has start number 1 and table B row 1 has start number 2, so the number drawn
    // tells which table the page shows.
    controller.SetResult(0, 1, 1, 0, 0, 1, 0, 0);
    controller.SetResult(1, 1, 2, 0, 0, 2, 0, 0);
    // The start number sits at offset 44. The header "SCOREBOARD:TEXTOUT,0,0,3,16," is 28 bytes
    // and the clock line is 12 bytes ("\x80\xF1", "00:00:00", CRLF). Then come "1 " and two more
    // bytes: 28 + 12 + 4 = 44.
    auto startNumber = [&] { return QueueOf(0).at(0).second.substr(44, 2); };  // after "1 \x80\x15"
    controller.ShowResults(0, 1);
    EXPECT_EQ(startNumber(), " 2");
    // Page -1 draws the table shown last, B, again instead of switching tables.
    controller.ShowResults(0, -1);
    EXPECT_EQ(startNumber(), " 2");
    controller.ShowResults(0, 0);
    EXPECT_EQ(startNumber(), " 1");
    // On model 133 the clock is part of the page, so ShowRunTime redraws the page with the table
    // last chosen (A) and the new time: 3723 s is 1 h 2 min 3 s.
    controller.ShowRunTime(3723);
    EXPECT_EQ(startNumber(), " 1");
    EXPECT_EQ(QueueOf(0).at(0).second.substr(28, 12), "\x80\xF1" "01:02:03\r\n");
}

// Every board of model 111 gets its own pair of commands from one ShowResults call: page then
// header, in that order.
TEST_F(LinePages, Model111QueuesPageAndHeaderPerBoard)
{
    AddBoard(1, 111);
    AddBoard(2, 111);
    controller.ShowResults(0, 0);
    for (size_t board : {0u, 1u}) {
        const Queued queue = QueueOf(board);
        ASSERT_EQ(queue.size(), 2u);
        EXPECT_EQ(queue[0].first, 1);
        EXPECT_EQ(queue[1].first, 2);
    }
}

// Values at the ends of the int range from the program: every page and clock of every model is
// drawn without overflow (the sanitizers would stop the test) and without a crash.
TEST_F(LinePages, ExtremeValuesOnEveryModelAndPage)
{
    // Each model from 98 to 154 gets one board whose first AddBoard argument equals the model, so
    // models without a case above are drawn too. Model 149 alone passes 2 as the third argument.
    for (int model = 98; model <= 154; ++model)
        AddBoard(model, model, model == 149 ? 2 : 0);
    // Besides both ends of the int range, -1 is included because several paths give it its own
    // meaning: page -1 keeps the shown table on model 133, and ShowRunTime(-1) draws the best lap
    // on model 99.
    for (int v : {INT_MIN, -1, INT_MAX}) {
        controller.SetLaps(v, v);
        // Both tables get rows 1, 2, 3 and 100. Each row goes through SetResultTexts with every
        // number argument set to v and with two texts.
        for (int table : {0, 1})
            for (int p : {1, 2, 3, 100})
                controller.SetResultTexts(table, p, v, v, v, v, v, v, v, u"Name Second", u"Text");
        // The pages cover negative, small, counter and name pages, plus both range ends, so every
        // page branch of every model meets the extreme data.
        for (int page : {INT_MIN, -1, 0, 1, 2, 3, 4, 5, 100, 101, 102, INT_MAX})
            controller.ShowResults(0, page);
        // Each clock call is made with every seconds value, paired with every v, and ShowCounter
        // repeats with each.
        for (int seconds : {INT_MIN, -1, 0, INT_MAX}) {
            controller.ShowRunTime(seconds);
            controller.ShowRunTimeEx(seconds, v);
            controller.ShowCounter(v);
        }
    }
    // The boards and their queues are walked under the lock returned by the controller's thread,
    // held for the whole loop, so the queues are not read while the controller changes them.
    std::lock_guard lock(controller.Thread().Lock());
    for (const auto& board : controller.Thread().Boards())
        for (const auto& command : board->Queue)
            EXPECT_LE(command.Text.size(), 4095u);
}

} // namespace
