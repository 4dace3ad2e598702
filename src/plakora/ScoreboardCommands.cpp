/*
 * Builds the command texts of the scoreboard set. Each builder formats its numeric fields through
 * platform::Format into a head that ends in a comma or colon, then WithText appends the caller's
 * text byte for byte. The controller queues these strings for the boards. MaskSecrets rebuilds a
 * command for debug output from its secret prefix and a fixed mask.
 */
#include "plakora/ScoreboardCommands.h"

#include "platform/cformat.h"

namespace plakora {

namespace {

// The numbers go through the locale-free formatter; the text is appended as bytes, so it may hold
// anything, NUL excepted (our texts come NUL-terminated).
std::string WithText(std::string head, std::string_view text)
{
    // No separator is added here: every head passed in already ends with the comma or colon the
    // board expects before the text.
    head.append(text);
    return head;
}

// The mask is eight asterisks whatever the secret's length, so masked output does not show how
// long the secret was.
constexpr std::string_view kMask = "********";

} // namespace

std::string SideClear(int side)
{
    return platform::Format("SCOREBOARD:%d:CLEAR", side);
}

std::string TextOut(int x, int y, int font, std::string_view text)
{
    // TextOut(3, 16, 13, "AB") gives "SCOREBOARD:TEXTOUT,0,3,16,13,AB"; the field after TEXTOUT is
    // always 0.
    return WithText(platform::Format("SCOREBOARD:TEXTOUT,0,%d,%d,%d,", x, y, font), text);
}

std::string TextOutClr(int x, int y, int font, std::string_view text)
{
    return WithText(platform::Format("SCOREBOARD:TEXTOUTCLR,0,%d,%d,%d,", x, y, font), text);
}

std::string TextOut2(int x, int y, int font, std::string_view text)
{
    return WithText(platform::Format("SCOREBOARD:TEXTOUT2,0,%d,%d,%d,", x, y, font), text);
}

std::string TextOutFont(int x, int y, int c, int d, std::string_view text)
{
    // c goes out before d, in the order received here; the caller's reversed order is handled by
    // the controller.
    return WithText(platform::Format("SCOREBOARD:TEXTOUT:FONT,0,%d,%d,%d,%d,", x, y, c, d), text);
}

std::string TextOutClrFont(int x, int y, int c, int d, std::string_view text)
{
    return WithText(platform::Format("SCOREBOARD:TEXTOUTCLR:FONT,0,%d,%d,%d,%d,", x, y, c, d), text);
}

std::string SideTextOut(int side, int x, int y, int font, std::string_view text)
{
    // The side sits between the prefix and the verb: SideTextOut(2, 0, 0, 9, "X") gives
    // "SCOREBOARD:2:TEXTOUT,0,0,0,9,X".
    return WithText(platform::Format("SCOREBOARD:%d:TEXTOUT,0,%d,%d,%d,", side, x, y, font), text);
}

std::string SideTextOutClr(int side, int x, int y, int font, std::string_view text)
{
    return WithText(platform::Format("SCOREBOARD:%d:TEXTOUTCLR,0,%d,%d,%d,", side, x, y, font), text);
}

std::string SideTextOutFont(int side, int x, int y, int c, int d, std::string_view text)
{
    return WithText(platform::Format("SCOREBOARD:%d:TEXTOUT:FONT,0,%d,%d,%d,%d,", side, x, y, c, d), text);
}

std::string SideTextOutClrFont(int side, int x, int y, int c, int d, std::string_view text)
{
    return WithText(platform::Format("SCOREBOARD:%d:TEXTOUTCLR:FONT,0,%d,%d,%d,%d,", side, x, y, c, d), text);
}

std::string SetTimer(int mode, int startSeconds, int flag1, int flag2, int x, int y, std::string_view label)
{
    // Six numbers and then the label, which may be empty, leaving the command ending in a comma.
    return WithText(platform::Format("SCOREBOARD:SETTIMER,%d,%d,%d,%d,%d,%d,", mode, startSeconds, flag1, flag2, x, y),
                    label);
}

std::string MakeStartWith(std::string_view command)
{
    // MakeStartWith("SCOREBOARD:CLEAR") gives "SCOREBOARD:MAKESTART:SCOREBOARD:CLEAR", with the
    // whole inner command repeated.
    return WithText(std::string(kMakeStart) + ":", command);
}

std::string Bright(int level)
{
    return platform::Format("SCOREBOARD:BRIGHT:%d   ", level);
}

std::string Scroll(int x, int y, std::string_view text)
{
    return WithText(platform::Format("SCOREBOARD:SCROLL,0,%d,%d,", x, y), text);
}

std::string WifiSsid(std::string_view network)
{
    return WithText("SCOREBOARD:WIFISSID:", network);
}

std::string WifiPassword(std::string_view password)
{
    return WithText(std::string(kWifiPasswordPrefix), password);
}

std::string Boot(std::string_view code)
{
    return WithText(std::string(kBootPrefix), code);
}

std::string MaskSecrets(std::string_view command)
{
    // The first matching prefix wins and everything after it is replaced: WifiPassword("abc")
    // shows as "SCOREBOARD:WIFIPASSWORD:********".
    for (std::string_view prefix : {kWifiPasswordPrefix, kBootPrefix}) {
        if (StartsWith(command, prefix))
            return WithText(std::string(prefix), kMask);
    }
    // Any command that starts with neither secret prefix is returned unchanged.
    return std::string(command);
}

} // namespace plakora
