/*
 * Converts between calendar dates, times of day and TDateTime by counting days from 0001-01-01 and
 * subtracting kDelta, with the fraction as a share of 86,400,000 milliseconds. Decoding always
 * goes through Split, which rounds the fraction to whole milliseconds and takes its absolute
 * value, so a negative value decodes to a date before 1899-12-30 with a time counted forward. Now
 * reads the replaceable clock, and FormatDateTime builds on the two decoders.
 */
#include "platform/datetime.h"

#include <cmath>
#include <cstdio>

#include "platform/clock.h"

namespace platform {
namespace {

constexpr int64_t kMsPerDay = 86400000;
// Days from 0001-01-01 (proleptic Gregorian) to 1899-12-30, day zero of TDateTime.
constexpr int64_t kDelta = 693593;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must lie in 1..12; IsValidDate tests the month before it calls here.
    return (m == 2 && IsLeap(y)) ? 29 : days[m - 1];
}

// Days since 0001-01-01 of a valid date.
int64_t DayNumber(int y, int m, int d)
{
    int64_t n = 0;
    for (int i = 1; i < m; ++i) n += DaysInMonth(y, i);
    const int64_t yy = y - 1;
    // Example: for 1899-12-30 this is 1898*365 + 474 - 18 + 4 = 693230, plus 334 days of January
    // to November and 29, which makes 693593, exactly kDelta, so EncodeDate(1899, 12, 30) is 0.0.
    return yy * 365 + yy / 4 - yy / 100 + yy / 400 + n + d - 1;
}

void FromDayNumber(int64_t n, int& y, int& m, int& d)
{
    // Civil-from-days (Howard Hinnant), shifted to count from 0001-01-01.
    int64_t z = n - 719162 + 719468;   // days since 1970-01-01 rebased to 0000-03-01
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

// Splits a date-time into whole days since 1899-12-30 and milliseconds of the day, the time of
// day taken from the absolute fraction as the class library does for dates before 1899.
void Split(TDateTime dt, int64_t& days, int64_t& ms)
{
    const double v = dt.Val;
    double whole = std::trunc(v);
    // Example: -1.25 gives whole -1 and a fraction of 0.25 * 86400000 = 21600000 ms, so it decodes
    // as day -1 (1899-12-29) at 06:00.
    int64_t frac = std::llround(std::fabs(v - whole) * kMsPerDay);
    // Rounding can reach a full day: 0.9999999999 rounds to 86400000 ms. That becomes the next
    // whole day, one further from zero, at 00:00:00.000, so the time never reads 24:00.
    if (frac >= kMsPerDay) {
        frac -= kMsPerDay;
        whole += v >= 0 ? 1 : -1;
    }
    days = static_cast<int64_t>(whole);
    ms = frac;
}

} // namespace

bool IsValidDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out)
{
    if (!IsValidDate(year, month, day)) return false;
    // A valid date always gives a whole number, which is midnight of that day.
    out = TDateTime(static_cast<double>(DayNumber(year, month, day) - kDelta));
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime out;
    if (!TryEncodeDate(year, month, day, out)) throw EConvertError("Invalid argument to date encode");
    return out;
}

TDateTime EncodeTime(int hour, int minute, int second, int ms)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || ms < 0 || ms > 999)
        throw EConvertError("Invalid argument to time encode");
    // Example: 12:00:00.000 is 43200000 / 86400000 = 0.5.
    return TDateTime((hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + ms) / kMsPerDay);
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day)
{
    int64_t days, ms;
    Split(dt, days, ms);
    // Adding kDelta back turns days since 1899-12-30 into the day number that FromDayNumber
    // inverts.
    FromDayNumber(days + kDelta, year, month, day);
}

void DecodeTime(TDateTime dt, int& hour, int& minute, int& second, int& ms)
{
    int64_t days, m;
    Split(dt, days, m);
    hour = static_cast<int>(m / 3600000);
    minute = static_cast<int>(m / 60000 % 60);
    second = static_cast<int>(m / 1000 % 60);
    ms = static_cast<int>(m % 1000);
}

int DayOfWeek(TDateTime dt)
{
    int64_t days, ms;
    Split(dt, days, ms);
    // 1899-12-30 was a Saturday (7).
    int64_t r = (days + 6) % 7;
    // In C++ % keeps the sign of days, so -7 gives -1 here, and lifting it to 6 makes that day a
    // Saturday again.
    if (r < 0) r += 7;
    return static_cast<int>(r) + 1;
}

TDateTime DateOf(TDateTime dt) { return TDateTime(std::trunc(dt.Val)); }
// This agrees with Split: for -1.25 the result is 0.25, not -0.25.
TDateTime TimeOf(TDateTime dt) { return TDateTime(std::fabs(dt.Val - std::trunc(dt.Val))); }

TDateTime Now()
{
    const Clock& clock = SystemClock();
    const int64_t ms = clock.UnixTimeMs();
    std::tm tm{};
    // When local conversion fails, the UTC seconds are used instead and the milliseconds are lost.
    if (!clock.LocalTime(ms / 1000, tm)) return UnixToDateTime(ms / 1000);
    TDateTime date;
    TryEncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, date);
    // A leap second reports tm_sec 60, which EncodeTime would reject.
    const int sec = tm.tm_sec > 59 ? 59 : tm.tm_sec;
    return TDateTime(date.Val + EncodeTime(tm.tm_hour, tm.tm_min, sec, static_cast<int>(ms % 1000)).Val);
}

TDateTime UnixToDateTime(int64_t seconds) { return TDateTime(25569.0 + static_cast<double>(seconds) / 86400.0); }

// Rounds to the nearest whole second.
int64_t DateTimeToUnix(TDateTime dt) { return std::llround((dt.Val - 25569.0) * 86400.0); }

std::string FormatDateTime(const std::string& format, TDateTime dt)
{
    int y, mo, d, h, mi, s, ms;
    DecodeDate(dt, y, mo, d);
    DecodeTime(dt, h, mi, s, ms);
    std::string out;
    char buf[16];
    auto count = [&](size_t i, char c) {
        size_t n = 0;
        while (i + n < format.size() && (format[i + n] == c || format[i + n] == c - 32 || format[i + n] == c + 32)) ++n;
        return n;
    };
    for (size_t i = 0; i < format.size();) {
        const char c = format[i];
        const char lc = static_cast<char>((c >= 'A' && c <= 'Z') ? c + 32 : c);
        if (c == '"' || c == '\'') {
            // A quote with no closing partner copies the rest of the format as text.
            const size_t end = format.find(c, i + 1);
            const size_t stop = end == std::string::npos ? format.size() : end;
            out.append(format, i + 1, stop - i - 1);
            i = end == std::string::npos ? format.size() : end + 1;
            continue;
        }
        // Only the token's own length is taken from a longer run, so for day 5 "ddd" gives "05"
        // and then "5".
        size_t n = (lc == 'd' || lc == 'm' || lc == 'y' || lc == 'h' || lc == 'n' || lc == 's' || lc == 'z') ? count(i, lc) : 0;
        switch (lc) {
        case 'd': std::snprintf(buf, sizeof buf, n >= 2 ? "%02d" : "%d", d); n = n >= 2 ? 2 : 1; break;
        case 'm': std::snprintf(buf, sizeof buf, n >= 2 ? "%02d" : "%d", mo); n = n >= 2 ? 2 : 1; break;
        case 'y':
            if (n >= 4) { std::snprintf(buf, sizeof buf, "%04d", y); n = 4; }
            else { std::snprintf(buf, sizeof buf, "%02d", y % 100); n = n >= 2 ? 2 : 1; }
            break;
        case 'h': std::snprintf(buf, sizeof buf, n >= 2 ? "%02d" : "%d", h); n = n >= 2 ? 2 : 1; break;
        case 'n': std::snprintf(buf, sizeof buf, n >= 2 ? "%02d" : "%d", mi); n = n >= 2 ? 2 : 1; break;
        case 's': std::snprintf(buf, sizeof buf, n >= 2 ? "%02d" : "%d", s); n = n >= 2 ? 2 : 1; break;
        case 'z': std::snprintf(buf, sizeof buf, n >= 3 ? "%03d" : "%d", ms); n = n >= 3 ? 3 : 1; break;
        // Any other byte, including other letters, is copied as it stands and the scan moves on by
        // one.
        default: out += c; ++i; continue;
        }
        out += buf;
        i += n;
    }
    return out;
}

} // namespace platform
