// The board text formatters: fixed-width times, gaps and names in the style of each board model.
// Arithmetic is done in 64 bits and clamped where the style clamps, so an out-of-range time from
// the program gives the style's limit instead of overflowing.
#include <algorithm>
#include <cstdint>

#include "plakora/TDynplakora.h"
#include "platform/cformat.h"
#include "platform/strings.h"

namespace plakora {

namespace {

// Rounds milliseconds to the nearest hundredth, half up: 1234 ms gives 1239 / 10 = 123. The
// callers that clamp do so on this rounded value.
int64_t Hundredths(int64_t ms)
{
    return (ms + 5) / 10;
}

// Rounds milliseconds to the nearest tenth, half up: 754321 ms gives 754371 / 100 = 7543.
int64_t Tenths(int64_t ms)
{
    return (ms + 50) / 100;
}

// Narrows a 64-bit result for a "%d" field; U does the same for "%u".
int I(int64_t v)
{
    return static_cast<int>(v);
}

unsigned U(uint64_t v)
{
    return static_cast<unsigned>(v);
}

// Minutes, seconds and hundredths with the minutes as "%d" or "%2d".
std::string MinutesHundredths(int64_t h, bool wideMinutes)
{
    // Splits hundredths into minutes (6000 each), seconds and hundredths: h = 12345 gives 2, then
    // 345 / 100 = 3, then 45, so "2:03.45". wideMinutes pads the minutes to two columns.
    return wideMinutes ? platform::Format("%2d:%02d.%02d", I(h / 6000), I((h % 6000) / 100), I(h % 100))
                       : platform::Format("%d:%02d.%02d", I(h / 6000), I((h % 6000) / 100), I(h % 100));
}

bool IsOneOf(int model, std::initializer_list<int> models)
{
    return std::find(models.begin(), models.end(), model) != models.end();
}

} // namespace

std::string TDynplakora::FormatLapTime(unsigned timeMs, int style)
{
    // Widened to 64 bits so that adding 5 for rounding cannot wrap near the top of the unsigned
    // range.
    const uint64_t time = timeMs;
    // Styles other than 0, 1 and 2 give an empty string.
    switch (style) {
    case 0: {
        // Zero, and anything from four minutes (240000 ms) up, prints the dashed placeholder.
        if (time == 0 || time >= 240000)
            return "-:--.--";
        // Adding 5 rounds to hundredths before the split, and this can carry into the minute:
        // 59996 ms gives 60001, so the minute branch prints "1:00.00".
        const uint64_t t = time + 5;
        if (t < 60000)
            return platform::Format("\x01" " %2u.%02u", U(t / 1000), U((t % 1000) / 10));
        return platform::Format("%u:%02u.%02u", U(t / 60000), U((t % 60000) / 1000), U((t % 1000) / 10));
    }
    case 1: {
        if (time == 0)
            return "--:--.--";
        // The cap of 5999999 ms keeps the minutes at two digits, so the longest text is
        // "99:59.99".
        const uint64_t t = std::min<uint64_t>(time + 5, 5999999);
        return platform::Format("%2u:%02u.%02u", U(t / 60000), U((t % 60000) / 1000), U((t % 1000) / 10));
    }
    case 2:
        // Style 2 keeps milliseconds without rounding. Zero and times from four minutes on give
        // the OUTLAP text.
        if (time == 0 || time >= 240000)
            return "\x01\x01" "OUTLAP";
        if (time < 60000)
            return platform::Format(" \x01" "%2u.%03u", U(time / 1000), U(time % 1000));
        return platform::Format("%u:%02u.%03u", U(time / 60000), U((time % 60000) / 1000), U(time % 1000));
    default:
        return std::string();
    }
}

std::string TDynplakora::FormatModelTime(int timeMs, int model)
{
    const int64_t time = timeMs;
    // Models 99 and 106 clamp to 59999 hundredths, at most 9:59.99. Under a minute they differ
    // only in the byte before the seconds.
    if (model == 99 || model == 106) {
        const int64_t h = std::clamp<int64_t>(Hundredths(time), 0, 59999);
        if (h >= 6000)
            return MinutesHundredths(h, false);
        return model == 99 ? platform::Format(" \x01" "%02d.%02d", I(h / 100), I(h % 100))
                           : platform::Format(" \x04" "%02d.%02d", I(h / 100), I(h % 100));
    }
    // This group has no upper cap. From ten minutes on it uses tenths: 754321 ms gives 7543
    // tenths, 7543 / 600 = 12 minutes, 343 / 10 = 34 s and 3, so "12:34.3".
    if (IsOneOf(model, {100, 102, 105, 112, 116, 119, 121, 123, 125, 126, 127, 129, 136, 138})) {
        const int64_t u = time < 600000 ? Hundredths(time) : Tenths(time);
        if (time >= 600000)
            return platform::Format("%2d:%02d.%d", I(u / 600), I((u % 600) / 10), I(u % 10));
        if (time >= 60000)
            return MinutesHundredths(u, false);
        return platform::Format(" \x03" "%02d.%02d", I(u / 100), I(u % 100));
    }
    if (IsOneOf(model, {104, 107, 111, 113, 115, 137})) {
        const int64_t h = std::clamp<int64_t>(Hundredths(time), 0, 9999);
        return platform::Format("%02d.%02d", I(h / 100), I(h % 100));
    }
    // Models 108 and 109 always use the minutes form, clamped to 9:59.99.
    if (model == 108 || model == 109)
        return MinutesHundredths(std::clamp<int64_t>(Hundredths(time), 0, 59999), false);
    // Model 133 caps at 5999999 ms. The branches under ten minutes print time rather than c; the
    // two are equal there because the cap only acts far above ten minutes.
    if (model == 133) {
        const int64_t c = std::min<int64_t>(time, 5999999);
        if (c >= 600000)
            return MinutesHundredths(Hundredths(c), true);
        if (c >= 60000)
            return platform::Format("%d:%02d.%03d", I(time / 60000), I((time % 60000) / 1000), I(time % 1000));
        return platform::Format(" \x03" "%02d.%03d", I(time / 1000), I(time % 1000));
    }
    if (model == 134) {
        // A zero time gives a filler with the board byte instead of "0.000"; other times cap at
        // 999.999 s.
        if (time == 0)
            return "  \x03" "   ";
        const int64_t c = std::min<int64_t>(time, 999999);
        return platform::Format("\x03" "%3d.%03d", I(c / 1000), I(c % 1000));
    }
    // Precision falls as the time grows, keeping a six-character field: 123456 ms rounds to 123461
    // and prints "123.46".
    if (model == 139) {
        const int64_t c = std::min<int64_t>(time, 9999999);
        if (c < 100000)
            return platform::Format("%02d.%03d", I(c / 1000), I(c % 1000));
        if (c < 1000000) {
            const int64_t t = c + 5;
            return platform::Format("%03d.%02d", I(t / 1000), I((t % 1000) / 10));
        }
        const int64_t t = c + 50;
        return platform::Format("%04d.%01d", I(t / 1000), I((t % 1000) / 100));
    }
    return " ";
}

std::string TDynplakora::FormatBestTime(int timeMs, int model)
{
    // Only models 99, 100 and 105 have a best-time column; the others get a blank.
    if (model != 99 && model != 100 && model != 105)
        return " ";
    // Clamped to 599999 hundredths, at most 99:59.99, printed with two-column minutes.
    const int64_t h = std::clamp<int64_t>(Hundredths(timeMs), 0, 599999);
    if (h >= 6000)
        return MinutesHundredths(h, true);
    return model == 99 ? platform::Format("  \x01" "%02d.%02d", I(h / 100), I(h % 100))
                       : platform::Format("  \x03" "%02d.%02d", I(h / 100), I(h % 100));
}

std::string TDynplakora::FormatGap(int gap, int model)
{
    // A zero gap is a blank field whose width and byte depend on the model.
    if (gap == 0) {
        if (model == 113 || model == 115 || model == 125)
            return "   \x03" "  ";
        return model == 133 ? std::string(8, ' ') : std::string(6, ' ');
    }
    if (gap < 0) {
        // A negative gap counts laps behind. It is negated in 64 bits so INT_MIN cannot overflow,
        // then capped at 99: -3 gives "+3 " followed by the model's suffix.
        const int n = I(std::min<int64_t>(-static_cast<int64_t>(gap), 99));
        const std::string laps = platform::Format("+%-2d", n);
        switch (model) {
        case 99:
            return laps + "\x01" + platform::Ansi("КР");
        case 100:
            return laps + "\\" + platform::Ansi("КР");
        case 111:
            return laps + "\x04" "L";
        case 113: case 115: case 125: case 136:
            return laps + "\x03" "L ";
        case 133:
            return laps + "\x03" "KP   ";
        default:
            return laps + "\x03" "KP";
        }
    }
    // Model 133 shows milliseconds below 100 s and rounded hundredths from there, with the gap
    // capped at 999999 ms.
    if (model == 133) {
        const int64_t g = std::min<int64_t>(gap, 999999);
        if (g < 100000)
            return platform::Format("+%02d.%03d", I(g / 1000), I(g % 1000));
        const int64_t h = Hundredths(g);
        return platform::Format("+%03d.%02d", I(h / 100), I(h % 100));
    }
    // Other models show seconds and hundredths capped at 99.99 s.
    const int64_t h = std::min<int64_t>(Hundredths(gap), 9999);
    return platform::Format("+%02d.%02d", I(h / 100), I(h % 100));
}

std::string TDynplakora::FormatGapShort(int gap)
{
    if (gap < 0) {
        const unsigned n = U(std::min<uint64_t>(static_cast<uint64_t>(-static_cast<int64_t>(gap)), 99));
        return platform::Format("+%-2u", n) + "\x01" + platform::Ansi("КР");
    }
    if (gap == 0)
        return "   \t  ";
    // Adding 5 rounds to hundredths. From 100 s on the value is pinned at 99990, which prints
    // "+99.99".
    uint64_t t = static_cast<uint64_t>(gap) + 5;
    if (t >= 100000)
        t = 99990;
    return platform::Format("+%02u.%02u", U(t / 1000), U((t % 1000) / 10));
}

std::string TDynplakora::FormatShortTime(int timeMs, int model)
{
    // Only model 125 has this column; the others get an empty string.
    if (model != 125)
        return std::string();
    const int64_t h = std::clamp<int64_t>(Hundredths(timeMs), 0, 9999);
    return platform::Format("%02d.%02d", I(h / 100), I(h % 100));
}

std::string TDynplakora::FormatName(std::string name, int width, int model)
{
    if (model != 127 && model != 133)
        return std::string();
    // The copy is cut to width, and a width of zero or less empties it. It is then padded to at
    // least 16 characters, so a width above 16 can give a longer name.
    name.resize(width <= 0 ? 0 : std::min(name.size(), static_cast<size_t>(width)));
    if (name.size() < 16)
        name.append(16 - name.size(), ' ');
    return name;
}

} // namespace plakora
