/*
 * Tests the plakora builders of scoreboard command strings against their exact wire text, and
 * MaskSecrets, which gives the debug form of a command. Every builder result is compared whole, so
 * any change of separator, spacing or prefix fails.
 */
#include "plakora/ScoreboardCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/strings.h"

namespace {

// A built command paired with the text it must equal.
struct CommandCase {
    const char* name;
    std::string actual;
    std::string expected;
};

TEST(ScoreboardCommands, BuildTheWireTextsExactly)
{
    using namespace plakora;
    // Arguments pass through unescaped: commas in scroll text, CR LF in font text and bytes
    // outside ASCII appear as given. MakeStartWith puts a complete command after its own prefix.
    const std::vector<CommandCase> cases = {
        {"brightness ends in three blanks", Bright(16), "SCOREBOARD:BRIGHT:16   "},
        {"scroll does not escape commas", Scroll(10, 2, "A,B"), "SCOREBOARD:SCROLL,0,10,2,A,B"},
        {"side clear", SideClear(2), "SCOREBOARD:2:CLEAR"},
        {"text out", TextOut(0, 16, 13, "12:34:56"), "SCOREBOARD:TEXTOUT,0,0,16,13,12:34:56"},
        {"clearing text out", TextOutClr(1, 2, 3, "x"), "SCOREBOARD:TEXTOUTCLR,0,1,2,3,x"},
        {"second text out", TextOut2(105, 3, 0, " 7"), "SCOREBOARD:TEXTOUT2,0,105,3,0, 7"},
        {"font text", TextOutFont(0, 0, 18, 11, "LAPS  \r\nTO GO"),
         "SCOREBOARD:TEXTOUT:FONT,0,0,0,18,11,LAPS  \r\nTO GO"},
        {"clearing font text", TextOutClrFont(62, 0, 0, 9, "x"), "SCOREBOARD:TEXTOUTCLR:FONT,0,62,0,0,9,x"},
        {"side text", SideTextOut(1, 2, 3, 4, "x"), "SCOREBOARD:1:TEXTOUT,0,2,3,4,x"},
        {"clearing side text", SideTextOutClr(2, 2, 3, 4, "x"), "SCOREBOARD:2:TEXTOUTCLR,0,2,3,4,x"},
        {"side font text", SideTextOutFont(1, 2, 3, 4, 5, "x"), "SCOREBOARD:1:TEXTOUT:FONT,0,2,3,4,5,x"},
        {"clearing side font text", SideTextOutClrFont(0, 2, 3, 4, 5, "x"),
         "SCOREBOARD:0:TEXTOUTCLR:FONT,0,2,3,4,5,x"},
        {"timer", SetTimer(3, 30, 1, 0, 33, 0, ""), "SCOREBOARD:SETTIMER,3,30,1,0,33,0,"},
        {"combined start", MakeStartWith(SetTimer(2, 0, 0, 1, 209, 3, "")),
         "SCOREBOARD:MAKESTART:SCOREBOARD:SETTIMER,2,0,0,1,209,3,"},
        {"combined start with a Russian label",
         MakeStartWith(SetTimer(0, 0, 0, 1, 1, 71, platform::Ansi("ВРЕМЯ ЗАЕЗДА:"))),
         "SCOREBOARD:MAKESTART:SCOREBOARD:SETTIMER,0,0,0,1,1,71," + platform::Ansi("ВРЕМЯ ЗАЕЗДА:")},
        {"special bytes pass through", TextOut(96, 0, 16, "\x80\x88" "1:02:05"),
         "SCOREBOARD:TEXTOUT,0,96,0,16,\x80\x88" "1:02:05"},
        {"wifi name", WifiSsid("Track"), "SCOREBOARD:WIFISSID:Track"},
        {"wifi password", WifiPassword("p:w"), "SCOREBOARD:WIFIPASSWORD:p:w"},
        {"boot", Boot(kDefaultBootCode), "SCOREBOARD:BOOT:kq7391"},
    };
    for (const CommandCase& c : cases) {
        // Names the failing case, since all cases share one loop.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);
    }
    // The constant's spelling is checked as it stands.
    EXPECT_EQ(kDisableScroll, "SCOREBOARD:DISABLESCROL");
}

// Only the values of the password and boot commands become eight asterisks, even when the password
// is empty; the SSID and other commands come back unchanged.
TEST(ScoreboardCommands, DebugFormMasksSecretsOnly)
{
    using plakora::MaskSecrets;
    EXPECT_EQ(MaskSecrets("SCOREBOARD:WIFIPASSWORD:hunter2"), "SCOREBOARD:WIFIPASSWORD:********");
    EXPECT_EQ(MaskSecrets("SCOREBOARD:WIFIPASSWORD:"), "SCOREBOARD:WIFIPASSWORD:********");
    EXPECT_EQ(MaskSecrets("SCOREBOARD:BOOT:kq7391"), "SCOREBOARD:BOOT:********");
    EXPECT_EQ(MaskSecrets("SCOREBOARD:WIFISSID:Track"), "SCOREBOARD:WIFISSID:Track");
    EXPECT_EQ(MaskSecrets("SCOREBOARD:PAUSETIMER"), "SCOREBOARD:PAUSETIMER");
}

} // namespace
