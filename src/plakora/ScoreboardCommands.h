#pragma once
// The scoreboard command set: every text the library sends starts "SCOREBOARD:", every text a board
// sends back too. Commands are built whole as std::string; a caller's text is inserted as it is
// (commas, CR LF, TABs and position bytes pass through to the board unescaped).
#include <string>
#include <string_view>

namespace plakora {

// Coalescing keys: a board's queue holds at most one command per key.
enum CommandKey : int {
    kKeyClear = 0,          // CLEAR, CLEAR2, side clears (side != 0), BOOT
    kKeyPage = 1,           // results pages
    kKeyCaption = 2,        // run-time caption, page headers
    kKeyClock = 3,          // SETTIMER, run-clock texts, laps counters
    kKeyTimer = 4,          // PAUSETIMER, RESUMETIMER
    kKeyStart = 5,          // MAKESTART and friends
    kKeyText = 6,           // texts, FONT texts, side texts (side != 0), SCROLL, DISABLESCROL
    kKeyCounter = 8,        // TEXTOUT2 counters
    kKeyPagesBase = 9,      // 9 + page, 9 + a growing counter
    kKeySecondSideClear = 11,
    kKeySideZeroText = 12,
    kKeySideZeroClear = 13,
    kKeyFontText2 = 14,
    kKeyLogo = 15,
    kKeyWifiName = 16,
    kKeyWifiPassword = 17,
    kKeyBrightness = 18,    // sent once, never waits for an acknowledgement
};

inline constexpr std::string_view kPrefix = "SCOREBOARD:";

// Commands without arguments.
inline constexpr std::string_view kClear = "SCOREBOARD:CLEAR";  // also the prefix that empties a queue
inline constexpr std::string_view kClear2 = "SCOREBOARD:CLEAR2";
inline constexpr std::string_view kPauseTimer = "SCOREBOARD:PAUSETIMER";
inline constexpr std::string_view kResumeTimer = "SCOREBOARD:RESUMETIMER";
inline constexpr std::string_view kMakeStart = "SCOREBOARD:MAKESTART";
inline constexpr std::string_view kMakeStart2 = "SCOREBOARD:MAKESTART2";
inline constexpr std::string_view kMakeStop = "SCOREBOARD:MAKESTOP";
inline constexpr std::string_view kMakeAlarm = "SCOREBOARD:MAKEALARM";
inline constexpr std::string_view kDisableScroll = "SCOREBOARD:DISABLESCROL";  // one L, as the boards expect
inline constexpr std::string_view kShowLogo = "SCOREBOARD:SHOWLOGO";

// Prefixes of commands that carry a secret; debug output shows them masked.
inline constexpr std::string_view kWifiPasswordPrefix = "SCOREBOARD:WIFIPASSWORD:";
inline constexpr std::string_view kBootPrefix = "SCOREBOARD:BOOT:";
inline constexpr std::string_view kDefaultBootCode = "kq7391";

// Texts the boards send, compared by prefix.
inline constexpr std::string_view kAck = "SCOREBOARD:ACK";  // also ACKSTART, ACKSTOP
inline constexpr std::string_view kAckSide1 = "SCOREBOARD:1:ACK";
inline constexpr std::string_view kAckSide2 = "SCOREBOARD:2:ACK";
inline constexpr std::string_view kRemoteControl = "SCOREBOARD:REMOTECONTROL";

inline bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// "SCOREBOARD:%d:CLEAR"
std::string SideClear(int side);
// "SCOREBOARD:TEXTOUT,0,%d,%d,%d,%s", "SCOREBOARD:TEXTOUTCLR,...", "SCOREBOARD:TEXTOUT2,..." of x, y, font, text.
std::string TextOut(int x, int y, int font, std::string_view text);
std::string TextOutClr(int x, int y, int font, std::string_view text);
std::string TextOut2(int x, int y, int font, std::string_view text);
// "SCOREBOARD:TEXTOUT:FONT,0,%d,%d,%d,%d,%s" and the CLR form, of x, y, c, d, text.
std::string TextOutFont(int x, int y, int c, int d, std::string_view text);
std::string TextOutClrFont(int x, int y, int c, int d, std::string_view text);
// The same for one side of a board: "SCOREBOARD:%d:TEXTOUT,0,..." and so on.
std::string SideTextOut(int side, int x, int y, int font, std::string_view text);
std::string SideTextOutClr(int side, int x, int y, int font, std::string_view text);
std::string SideTextOutFont(int side, int x, int y, int c, int d, std::string_view text);
std::string SideTextOutClrFont(int side, int x, int y, int c, int d, std::string_view text);
// "SCOREBOARD:SETTIMER,%d,%d,%d,%d,%d,%d,%s" of mode, start seconds, two flags, x, y, label.
std::string SetTimer(int mode, int startSeconds, int flag1, int flag2, int x, int y, std::string_view label);
// "SCOREBOARD:MAKESTART:" followed by a whole second command, sent and acknowledged as one.
std::string MakeStartWith(std::string_view command);
// "SCOREBOARD:BRIGHT:%d   " (three blanks at the end).
std::string Bright(int level);
// "SCOREBOARD:SCROLL,0,%d,%d,%s"
std::string Scroll(int x, int y, std::string_view text);
std::string WifiSsid(std::string_view network);
std::string WifiPassword(std::string_view password);
std::string Boot(std::string_view code);

// The command as debug output may show it: secrets (Wi-Fi password, boot code) masked.
std::string MaskSecrets(std::string_view command);

} // namespace plakora
