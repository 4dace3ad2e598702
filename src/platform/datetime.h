#pragma once
// TDateTime: days since 30.12.1899 as a double; the fraction is the time of day.
#include <cstdint>
#include <stdexcept>
#include <string>

// Raised by the encode operations for an impossible date or time (day 31 in February, hour 24).
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TDateTime {
    double Val = 0.0;
    TDateTime() = default;
    constexpr TDateTime(double v) : Val(v) {}
    operator double() const { return Val; }
};

namespace platform {

bool IsValidDate(int year, int month, int day);
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
TDateTime EncodeDate(int year, int month, int day);                 // throws EConvertError
TDateTime EncodeTime(int hour, int minute, int second, int ms);     // throws EConvertError
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, int& hour, int& minute, int& second, int& ms);
int DayOfWeek(TDateTime dt);                                        // 1 = Sunday ... 7 = Saturday

TDateTime DateOf(TDateTime dt);   // whole-day part
TDateTime TimeOf(TDateTime dt);   // fractional part

// Local date and time now, from the replaceable clock.
TDateTime Now();
// Seconds since 1970 (UTC) <-> TDateTime without time zone conversion.
TDateTime UnixToDateTime(int64_t seconds);
int64_t DateTimeToUnix(TDateTime dt);

// Formats with the class library's tokens: d dd m mm yy yyyy h hh n nn s ss z zzz;
// text in double or single quotes is copied; every other character is copied as it stands.
std::string FormatDateTime(const std::string& format, TDateTime dt);

} // namespace platform
