// The lane pages (drag racing, two-lane runs) of every board model, byte for byte. The bytes between
// the columns are written as escapes closed by a literal break ("\x06" "123.45"), since an escape
// swallows every hex digit after it.
#include <gtest/gtest.h>

#include <string>

#include "plakora/TDynplakora.h"
#include "platform/strings.h"
#include "support/board_fixture.h"

using plakora::TDynplakora;
using testsupport::BlankLines;
using testsupport::Queued;

namespace {

// One board setup, the results written before showing, the page shown, and the whole queue
// expected afterwards.
struct LaneCase {
    const char* name;
    int model;
    int subModel;  // 0: the board announces its model alone
    // Writes results into the controller before the page is shown; a lambda that writes nothing
    // leaves every row empty.
    void (*fill)(TDynplakora&);
    int page;
    Queued expected;  // the board's queue after one ShowResults
};

// BoardFixture supplies controller, AddBoard, QueueOf and the Queued type of key and text pairs.
class LanePage : public testsupport::BoardFixture, public ::testing::TestWithParam<LaneCase> {};

// Adds one board, fills the results, shows one page and compares the board's whole queue, keys and
// texts alike, so a missing or extra entry also fails.
TEST_P(LanePage, QueuesThePageOfTheBoardModel)
{
    AddBoard(1, GetParam().model, GetParam().subModel);
    GetParam().fill(controller);
    controller.ShowResults(0, GetParam().page);
    EXPECT_EQ(QueueOf(0), GetParam().expected);
}

// Row 1 of table B: number 12, RT 456 ms, 60-foot time 1234 ms; row 2 empty.
void LeftLaneBeforeEt(TDynplakora& c)
{
    c.SetResult(1, 1, 12, 0, 0, 1234, 0, 456);
}

// Lane 1 (7, 45678 ms) and lane 2 (12, 83456 ms) of table B.
void TwoLanes(TDynplakora& c)
{
    c.SetResult(1, 1, 7, 45678, 0, 0, 0, 0);
    c.SetResult(1, 2, 12, 83456, 0, 0, 0, 0);
}

// Only lane 1 of table B is filled, so row 2 stays empty.
void OneLane(TDynplakora& c)
{
    c.SetResult(1, 1, 7, 45678, 0, 0, 0, 0);
}

// Models 117 and 150 split names into words on separate lines, in capitals; 148 puts row 2 on the
// left. Model 114 writes each side on its own: page 0 gives side 1 under key 9, page 1 gives side
// 2 under key 10. Pages below 0 or above 99 queue nothing for it.
INSTANTIATE_TEST_SUITE_P(
    DragRace, LanePage,
    ::testing::Values(
        LaneCase{"Model117NamePage", 117, 0,
                 [](TDynplakora& c) { c.SetResultText(1, 1, 12, 0, 0, 0, 0, 0, 0, u"red star"); }, 0,
                 {{9, "SCOREBOARD:TEXTOUTCLR,0,0,3,16,12          \x80=            \r\n"
                      "RED          \x80=           \r\n"
                      "STAR          \x80=           \r\n"
                      "          \x80=           \r\n\t\t\t\t\t\t\t"}}},
        LaneCase{"Model150NamePageInCapitals", 150, 0,
                 [](TDynplakora& c) {
                     // The first text is expected to split at its double space into two lines and
                     // the second to follow on a third line, all in capitals, including the
                     // Cyrillic letters; number 0 shows as blanks.
                     c.SetResultTexts(1, 1, 0, 0, 0, 0, 0, 0, 0, u"Иван  Петров", u"ёлки");
                     // Row 2's name in lowercase is expected in capitals beside its number.
                     c.SetResultText(1, 2, 5, 0, 0, 0, 0, 0, 0, u"ann");
                 },
                 0,
                 {{9, "SCOREBOARD:TEXTOUTCLR:FONT,0,0,0,21,11, " + std::string(14, ' ') + "\x80" "L  5              \r\n" +
                          platform::Ansi("ИВАН") + "              \x80" "L  ANN              \r\n" +
                          platform::Ansi("ПЕТРОВ") + "              \x80" "L                \r\n" +
                          platform::Ansi("ЁЛКИ") + "              \x80" "L                \r\n\t\t\t\t\t\t\t"}}},
        LaneCase{"Model117BeforeEt", 117, 0, LeftLaneBeforeEt, 0,
                 {{9, "SCOREBOARD:TEXTOUTCLR,0,0,3,16,"
                      "12 \x05     N\x05        \r\n"
                      "00.456\x06  RT\x06    \x03   \r\n"
                      "01.234\x06 60FT\x06   \x03  \r\n" +
                          BlankLines(33, 1)}}},
        LaneCase{"Model148ShowsRowTwoOnTheLeft", 148, 0, LeftLaneBeforeEt, 0,
                 {{9, "SCOREBOARD:TEXTOUTCLR,0,0,3,16,"
                      "   \x05     N\x05      12\r\n"
                      "  \x03   \x06  RT\x06  00.456\r\n"
                      "   \x03  \x06 60FT\x06 01.234\r\n" +
                          BlankLines(33, 1)}}},
        LaneCase{"Model150BeforeEt", 150, 0, LeftLaneBeforeEt, 0,
                 {{9, "SCOREBOARD:TEXTOUTCLR,0,0,0,21,"
                      "12 \x80" "LN\x80\x84" "   \r\n"
                      "00.456\x80" "GRT\x80" "l  \x04   \r\n"
                      "01.234\x80" "B60F\x80" "l  \x04  \r\n"
                      "\t\t\t\t\t\t\t\t \r\n"}}},
        LaneCase{"Model150AfterEt", 150, 0,
                 [](TDynplakora& c) {
                     // With ET set the page gains ET and speed rows. Row 2's 123456 shows as
                     // 123.45, cut rather than rounded as FormatModelTime model 139 does.
                     c.SetResult(1, 1, 7, 12345, 1234, 0, 0, 456);
                     c.SetResult(1, 2, 8, 123456, 0, 0, 0, 0);
                 },
                 0,
                 {{9, "SCOREBOARD:TEXTOUTCLR,0,0,0,21,"
                      "7  \x80" "LN\x80\x84" "  8\r\n"
                      "00.456\x80" "GRT\x80" "l  \x04   \r\n"
                      "12.345\x80" "GET\x80" "l123.45\r\n"
                      "123.4\x80" "GSP\x80" "v   \x04 \r\n"}}},
        LaneCase{"Model117AfterEt", 117, 0,
                 [](TDynplakora& c) {
                     // The same results as the model 150 case, laid out with model 117's column
                     // widths and the bytes it puts between columns.
                     c.SetResult(1, 1, 7, 12345, 1234, 0, 0, 456);
                     c.SetResult(1, 2, 8, 123456, 0, 0, 0, 0);
                 },
                 0,
                 {{9, "SCOREBOARD:TEXTOUTCLR,0,0,3,16,"
                      "7  \x05     N\x05       8\r\n"
                      "00.456\x06  RT\x06    \x03   \r\n"
                      "12.345\x06  ET\x06  123.45\r\n"
                      "123.4\x06   SP\x05      \x03 \r\n"}}},
        LaneCase{"Model114SideTwo", 114, 0, [](TDynplakora& c) { c.SetResult(1, 2, 7, 123456, 2345, 0, 0, 512); }, 1,
                 {{10, "SCOREBOARD:2:TEXTOUT,0,0,3,16,N    \t  7\r\nRT \x06" " 0.512\r\nET \x06" "123.45\r\nSP  \x06"
                       "234.5\r\n"}}},
        LaneCase{"Model114EmptySideOne", 114, 0, [](TDynplakora&) {}, 0,
                 {{9, "SCOREBOARD:1:TEXTOUT,0,0,3,16," + BlankLines(20, 3) + std::string(20, ' ')}}},
        LaneCase{"Model114NegativeNumberAndShortEt", 114, 0, [](TDynplakora& c) { c.SetResult(1, 1, -1, 9876, 0, 0, 0, 0); },
                 0,
                 {{9, "SCOREBOARD:1:TEXTOUT,0,0,3,16,N" + std::string(20, ' ') + "\r\n" + BlankLines(20, 1) +
                          "ET \x06" " 9.876\r\n" + BlankLines(20, 1)}}},
        LaneCase{"Model114PageBelowZeroQueuesNothing", 114, 0, [](TDynplakora&) {}, -1, {}},
        LaneCase{"Model114PageAbove99QueuesNothing", 114, 0, [](TDynplakora&) {}, 100, {}}),
    [](const ::testing::TestParamInfo<LaneCase>& info) { return std::string(info.param.name); });

// Page 2 shows lane numbers under key 11 for models 118, 124, 142 and 153, while model 134 uses
// key 1 for all of its pages. Models 132 and 142 take page -1 for a millisecond view under key 8.
// A model 149 board shows one value chosen by its sub-model, and sub-model 3 gets nothing.
INSTANTIATE_TEST_SUITE_P(
    TwoLaneTimes, LanePage,
    ::testing::Values(
        LaneCase{"Model118Times", 118, 0, [](TDynplakora& c) { c.SetResult(1, 1, 0, 12345, 1234, 0, 0, 0); }, 0,
                 {{9, "SCOREBOARD:TEXTOUT:FONT,0,0,0,9,1,12.345     \x01  \x03   \r\n123.4       \x01   \x03 "}}},
        LaneCase{"Model118Numbers", 118, 0, TwoLanes, 2, {{11, "SCOREBOARD:TEXTOUT2,0,0,3,16,7        \x06  12"}}},
        LaneCase{"Model118BigTime", 118, 0, [](TDynplakora& c) { c.SetResult(1, 1, 7, 83456, 0, 0, 0, 0); }, 3,
                 {{9, "SCOREBOARD:TEXTOUT:FONT,0,32,0,16,1,1:23.5   "}}},
        LaneCase{"Model124Times", 124, 0, [](TDynplakora& c) { c.SetResult(1, 1, 7, 83456, 0, 0, 0, 0); }, 0,
                 {{9, "SCOREBOARD:TEXTOUT,0,0,3,9,1:23.46  \x01  \x03  \x03 "}}},
        LaneCase{"Model124Numbers", 124, 0, TwoLanes, 2, {{11, "SCOREBOARD:TEXTOUT2,0,0,3,16,7    \x06      12"}}},
        LaneCase{"Model132OneLaneInMilliseconds", 132, 0, [](TDynplakora& c) { c.SetResult(1, 1, 7, 754321, 0, 0, 0, 0); },
                 -1, {{8, "SCOREBOARD:TEXTOUT,0,0,3,9,7" + std::string(19, ' ') + "\x80*12:34.321"}}},
        LaneCase{"Model132TwoTimes", 132, 0,
                 [](TDynplakora& c) {
                     // Lane 1 under a minute keeps milliseconds (45.678), while lane 2 over a
                     // minute is shown in hundredths (1:23.46).
                     c.SetResult(1, 1, 7, 45678, 0, 0, 0, 0);
                     c.SetResult(1, 2, 12, 83456, 0, 0, 0, 0);
                 },
                 0, {{9, "SCOREBOARD:TEXTOUT,0,0,3,9,45.678     \x80" "81:23.46"}}},
        LaneCase{"Model134", 134, 0,
                 [](TDynplakora& c) {
                     c.SetResult(1, 1, 7, 12345, 0, 0, 0, 0);
                     // Lane 2 has a number but no time, and its time columns are expected blank.
                     c.SetResult(1, 2, 12, 0, 0, 0, 0, 0);
                 },
                 0, {{1, "SCOREBOARD:TEXTOUT,0,0,3,16, 7\x03\x03" " 12.345\r\n12\x03" "  \x03" "   \r\n"}}},
        LaneCase{"Model134Number", 134, 0, TwoLanes, 2, {{1, "SCOREBOARD:TEXTOUT,0,24,11,16,7"}}},
        LaneCase{"Model142TwoLanes", 142, 0, TwoLanes, 0,
                 {{9, "SCOREBOARD:TEXTOUTCLR:FONT,0,0,3,16,3,45.678\x80" "1 1:23.46"}}},
        LaneCase{"Model142TwoLaneNumbers", 142, 0, TwoLanes, 2, {{11, "SCOREBOARD:TEXTOUTCLR,0,0,0,16,7  \x80" "D 12"}}},
        LaneCase{"Model142OneLane", 142, 0, OneLane, 0, {{9, "SCOREBOARD:TEXTOUTCLR,0,0,0,9,7   \x04" "45.678"}}},
        LaneCase{"Model142OneLaneNumber", 142, 0, OneLane, 2, {{11, "SCOREBOARD:TEXTOUT2,0,0,0,16,    7        "}}},
        LaneCase{"Model142OneLaneInMilliseconds", 142, 0, OneLane, -1, {{8, "SCOREBOARD:TEXTOUTCLR,0,0,0,9,7  45.678"}}},
        LaneCase{"Model153TwoLanes", 153, 0,
                 [](TDynplakora& c) {
                     // SetResultEx takes a ninth argument, 0 here and 5 for lane 2; the expected
                     // rows differ in the byte after each number.
                     c.SetResultEx(1, 1, 7, 45678, 0, 0, 0, 0, 0);
                     c.SetResultEx(1, 2, 12, 83456, 0, 0, 0, 0, 5);
                 },
                 0,
                 {{9, "SCOREBOARD:TEXTOUT,0,0,0,24,\x81\x07" "7  \x81\x01" " \x06" "45.678\r\n\x81\x07" "12 \x81\x02"
                      "1:23.456"}}},
        LaneCase{"Model153OneLane", 153, 0, OneLane, 0,
                 {{9, "SCOREBOARD:TEXTOUT,0,0,0,24,\x81\x07" "7  \x81\x02" " \x06" "45.678\r\n\x81\x07" "7  \x81\x02"
                      " \x06" "45.678"}}},
        LaneCase{"Model153OneLaneNumber", 153, 0, OneLane, 2,
                 {{11, "SCOREBOARD:TEXTOUT,0,0,0,24,\x81\x03" "    7        \r\n    7        "}}},
        LaneCase{"Model149ReactionTime", 149, 2, [](TDynplakora& c) { c.SetResult(1, 2, 0, 0, 0, 0, 0, -123); }, 0,
                 {{9, "SCOREBOARD:TEXTOUT,0,0,0,32,-0.123"}}},
        LaneCase{"Model149Number", 149, 1, [](TDynplakora& c) { c.SetResult(1, 1, 7, 0, 0, 0, 0, 0); }, 0,
                 {{9, "SCOREBOARD:TEXTOUT,0,0,0,32,   7  "}}},
        LaneCase{"Model149Time", 149, 1, TwoLanes, 0, {{9, "SCOREBOARD:TEXTOUT,0,0,0,32,45.678"}}},
        LaneCase{"Model149ThirdSubModelGetsNothing", 149, 3, TwoLanes, 0, {}}),
    [](const ::testing::TestParamInfo<LaneCase>& info) { return std::string(info.param.name); });

// Fixture for tests that add more than one board or show a page more than once.
class LanePages : public testsupport::BoardFixture, public ::testing::Test {};

// Showing page 0 three times on model 117 queues three entries under keys 9, 10 and 11 instead of
// replacing one, so each lane page has its own key.
TEST_F(LanePages, EveryLanePageIsQueuedUnderAKeyOfItsOwn)
{
    AddBoard(1, 117);
    LeftLaneBeforeEt(controller);
    for (int i = 0; i < 3; ++i)
        controller.ShowResults(0, 0);
    const Queued queue = QueueOf(0);
    ASSERT_EQ(queue.size(), 3u);
    EXPECT_EQ(queue[0].first, 9);
    EXPECT_EQ(queue[1].first, 10);
    EXPECT_EQ(queue[2].first, 11);
}

// Two model 149 boards, sub-models 1 and 2, each get one lane's time from a single ShowResults.
// The second board's queue is QueueOf(1), under key 10, with 83456 shown as 83.456.
TEST_F(LanePages, TheTwoLaneBoardsOfModel149EachGetTheirLane)
{
    AddBoard(1, 149, 1);
    AddBoard(2, 149, 2);
    TwoLanes(controller);
    controller.ShowResults(0, 0);
    EXPECT_EQ(QueueOf(0), (Queued{{9, "SCOREBOARD:TEXTOUT,0,0,0,32,45.678"}}));
    EXPECT_EQ(QueueOf(1), (Queued{{10, "SCOREBOARD:TEXTOUT,0,0,0,32,83.456"}}));
}

TEST_F(LanePages, AVeryLongNameIsCutToTheBoardsBuffer)
{
    AddBoard(1, 117);
    // Two long words, so splitting the name into lines is exercised as well.
    const std::u16string name = std::u16string(3000, u'x') + u" " + std::u16string(3000, u'y');
    controller.SetResultTexts(1, 1, 1, 0, 0, 0, 0, 0, 0, name.c_str(), name.c_str());
    controller.ShowResults(0, 0);
    const Queued queue = QueueOf(0);
    ASSERT_EQ(queue.size(), 1u);
    // The queued command is expected to be exactly 1024 bytes in total, header included, however
    // long the name.
    EXPECT_EQ(queue[0].second.size(), 1024u);
    // The header and the row number still come first, unchanged by the cut.
    EXPECT_EQ(queue[0].second.substr(0, 34), "SCOREBOARD:TEXTOUTCLR,0,0,3,16,1  ");
}

} // namespace
