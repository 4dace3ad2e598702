#pragma once
// The RMonitor feed's competitor row, its line queue and the exact text of every record it sends.
// Records are CP1251 text ending in CR LF; numbers and dates are written without the locale.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/strings.h"

// One row of the race table and of the practice table; copied by value.
struct TCompetitor {
    int32_t changed = 0;       // 1: sent as $G / $H with the next commit
    int32_t number = 0;        // start number: registration number and number in the records
    int32_t transponder = 0;   // the key of the row
    AnsiString firstName;      // at most kRMonitorNameBytes bytes
    AnsiString lastName;
    int32_t laps = 0;
    int32_t totalTime = 0;     // ms
    int32_t bestLapNumber = 0;
    int32_t bestLapTime = 0;   // ms
    int32_t lastLapTime = 0;   // ms; kept, but no record carries it
};

// Finished record lines, each with its CR LF, in the order they were queued.
using RMonitorLineQueue = std::vector<AnsiString>;

inline constexpr size_t kRMonitorNameBytes = 31;
inline constexpr size_t kRMonitorRunNameBytes = 40;

namespace rmonitor {

// "HH:MM:SS" of a number of seconds (hours not wrapped); "99:99:99" for -1.
std::string FormatSeconds(int32_t seconds);
// "HH:MM:SS.mmm" of a number of milliseconds; "99:99:99.000" for -1.
std::string FormatMilliseconds(int32_t ms);
// The six-character flag text of a flag state; six blanks for a state without a name.
std::string FlagName(int32_t flagState);

// Splits "Last First [more...]" into the two name fields, each cut to kRMonitorNameBytes bytes.
void SplitFullName(std::string_view fullName, AnsiString& firstName, AnsiString& lastName);
// The text up to its first NUL, cut to maxBytes.
AnsiString CutText(std::string_view text, size_t maxBytes);

// The local date and time now, from the replaceable clock.
std::tm LocalTimeNow();

AnsiString RecordI(const std::tm& now);
AnsiString RecordB(int32_t runId, std::string_view runName);
AnsiString RecordA(int32_t number, int32_t transponder, std::string_view firstName, std::string_view lastName);
AnsiString RecordJ(int32_t number, int32_t lapTime, int32_t totalTime);
AnsiString RecordJX(int32_t number, int32_t eventTime, int32_t timeSinceStart, std::string_view label);
AnsiString RecordF(int32_t lapsToGo, int32_t timeToGo, const std::tm& now, int32_t raceTime, int32_t flagState);
AnsiString RecordG(int32_t position, int32_t number, int32_t laps, int32_t totalTime);
AnsiString RecordH(int32_t position, int32_t number, int32_t bestLapNumber, int32_t bestLapTime);

} // namespace rmonitor
