/*
 * Checks the pages a model-99 board is sent, byte for byte. Each test fills tables A and B, calls
 * ShowResults for one page and compares the single text queued under key 1. Page 0 lists the
 * latest laps of table A, pages 2 and 3 set table A in two columns, and page 1 and the race page 4
 * draw table B with the laps counter. FillRace gives the shared race data, and Page does the call
 * and the queue checks. The last tests cover negative pages, pages above 4, and two boards of one
 * model.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plakora/TDynplakora.h"
#include "platform/strings.h"
#include "support/board_fixture.h"

using plakora::TDynplakora;

namespace {

using testsupport::Repeat;

// One model-99 board whose exchange passes never run.
class Model99Page : public testsupport::BoardFixture, public ::testing::Test {
protected:
    void SetUp() override { AddBoard(1, 99); }

    // Both checks are non-fatal, so the test goes on to compare the text. An empty queue yields -1
    // as its key, failing the key check, and an empty string instead of indexing queue[0].
    std::string Page(int page)
    {
        controller.ShowResults(0, page);
        const auto queue = QueueOf(0);
        EXPECT_EQ(queue.size(), 1u);
        EXPECT_EQ(queue.empty() ? -1 : queue[0].first, 1);
        return queue.empty() ? std::string() : queue[0].second;
    }

    // The race standings of the worked examples, in table B.
    void FillRace()
    {
        // Laps 10 of 20 show as "10/20", in the standings beside row 1 and in the race page
        // header.
        controller.SetLaps(10, 20);
        // A race time of 1234567 ms is 20 min 34.567 s, drawn "20:34.57".
        controller.SetResult(1, 1, 7, 83456, 84000, 10, 1234567, 0);
        // On the race page, row 2 shows its gap 5678 as "+05.68" instead of its race time 1240000.
        // The standings page shows both.
        controller.SetResult(1, 2, 12, 0, 0, 10, 1240000, 5678);
        // A gap of -1 is drawn as "+1" with a lap mark. Row 7 lands in the right column of the
        // first line on page 4.
        controller.SetResult(1, 7, 3, 0, 0, 9, 0, -1);
    }
};

TEST_F(Model99Page, PracticeLogInTwoColumns)
{
    // The practice page keeps thousandths, "1:23.456", and pads start number 7 to "07". The second
    // time is not used here.
    controller.SetResult(0, 1, 7, 83456, 0, 12, 0, 0);
    // 59994 ms has no minutes and is drawn "59.994" after a column byte.
    controller.SetResult(0, 2, 12, 59994, 0, 11, 0, 0);
    EXPECT_EQ(Page(2), "SCOREBOARD:TEXTOUT,0,0,10,9,"
                       "07 1:23.456           \t\r\n"
                       "12  \x01" "59.994           \t\r\n" +
                           Repeat("         \t           \t\r\n", 4));
}

TEST_F(Model99Page, QualificationInTwoColumns)
{
    controller.SetResult(0, 1, 7, 83456, 84000, 10, 0, 0);
    // Row 7 shares the first line with row 1, in the right column, with its time 45678 rounded to
    // "45.68".
    controller.SetResult(0, 7, 15, 45678, 46000, 9, 0, 0);
    EXPECT_EQ(Page(3), "SCOREBOARD:TEXTOUT,0,0,10,9,"
                       "1\t 7\t1:23.46  7\t15\t\x01" " 45.68 \r\n" +
                           Repeat("         \t          \t \r\n", 5));
}

TEST_F(Model99Page, RaceWithLapsHeader)
{
    FillRace();
    EXPECT_EQ(Page(4), "SCOREBOARD:TEXTOUT,0,0,0,9," + platform::Ansi("КРУГ") + " 10/20    \t        \r\n" +
                           "1\t 7\t20:34.57\t\x01\x01" "7\t 3\t+1 \x01" + platform::Ansi("КР") + " \r\n" +
                           "2\t12\t+05.68\t\t\t \t  \t   \x01" "  \t\t\t\r\n" +
                           Repeat(" \t  \t   \x01" "  \t\t\t \t  \t   \x01" "  \t\t\t\r\n", 4));
}

TEST_F(Model99Page, RaceWithEmptyFirstRow)
{
    // With no rows at all, the header still carries the laps, right-aligned as " 0/5", and every
    // line is blank.
    controller.SetLaps(0, 5);
    EXPECT_EQ(Page(4), "SCOREBOARD:TEXTOUT,0,0,0,9," + platform::Ansi("КРУГ") + "  0/5     \t        \r\n" +
                           " \t  \t  \x01" "  \x01" "  \t \t  \t   \x01" "  \t\t\t\r\n" +
                           Repeat(" \t  \t   \x01" "  \t\t\t \t  \t   \x01" "  \t\t\t\r\n", 5));
}

TEST_F(Model99Page, StandingsWithLapsCounter)
{
    FillRace();
    EXPECT_EQ(Page(1), "SCOREBOARD:TEXTOUT,0,0,1,11,"
                       "1  7 20:34.57 10 10/20 \r\n"
                       "2 12 20:40.00 10 +05.68 \r\n" +
                           Repeat(std::string(22, ' ') + "\r\n", 4));
}

TEST_F(Model99Page, StandingsWithoutLapsTotalShowTheEmptyGap)
{
    FillRace();
    // A total of 0 blanks the column where row 1 showed "10/20". The 54 bytes compared are the
    // 28-byte header plus the 26-byte first row.
    controller.SetLaps(10, 0);
    const std::string page = Page(1);
    EXPECT_EQ(page.substr(0, 54), "SCOREBOARD:TEXTOUT,0,0,1,11,"
                                  "1  7 20:34.57 10        \r\n");
}

TEST_F(Model99Page, LatestLapsOfTableA)
{
    controller.SetResult(0, 1, 7, 83456, 84000, 12, 0, 0);
    // A second time of 0 is drawn as "00.00" on this page, where the practice page leaves it out.
    controller.SetResult(0, 2, 12, 59994, 0, 11, 0, 0);
    EXPECT_EQ(Page(0), "SCOREBOARD:TEXTOUT,0,0,1,11,"
                       "1 \x01\x01" " 7\x01" " 1:23.46 1:24.00 12 \r\n"
                       "2 \x01\x01" "12\x01" "  \x01" "59.99  \x01" "00.00 11 \r\n" +
                           Repeat(std::string(22, ' ') + "\r\n", 4));
}

TEST_F(Model99Page, NegativePageBlanksSixLines)
{
    FillRace();
    // Page -1 ignores the filled tables and sends the header with six empty lines.
    EXPECT_EQ(Page(-1), "SCOREBOARD:TEXTOUT,0,0,1,11,\r\n\r\n\r\n\r\n\r\n\r\n");
}

TEST_F(Model99Page, PagesAboveFourQueueNothing)
{
    // Page 5 queues nothing at all, not even a header.
    controller.ShowResults(0, 5);
    EXPECT_TRUE(QueueOf(0).empty());
}

TEST_F(Model99Page, EachBoardOfTheModelHoldsTheLastPage)
{
    // This second board of the same model joins the one from SetUp, so both must receive the page.
    AddBoard(2, 99);
    FillRace();
    controller.ShowResults(0, 4);
    // The boards' queues are read under the controller thread's lock.
    std::lock_guard lock(controller.Thread().Lock());
    for (const auto& board : controller.Thread().Boards()) {
        ASSERT_EQ(board->Queue.size(), 1u);
        EXPECT_EQ(board->Queue.front().Key, 1);
        EXPECT_EQ(board->Queue.front().Counter, 1);  // queued once per board of the model, replaced once
    }
}

} // namespace
