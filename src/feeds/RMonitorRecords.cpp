#include "feeds/RMonitorRecords.h"

#include "platform/cformat.h"
#include "platform/clock.h"

namespace rmonitor {

namespace {

// Our own table: a client expects English month names whatever the machine's locale says.
constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Laps to go that clients read as "no lap limit".
constexpr uint32_t kNoLapLimit = 9999;

// Every text field of every record goes through here. The protocol has no escape: clients split a
// record at every comma, quoted or not, so a comma would shift every field after it (a ghost row,
// or a record a strict client rejects); a quote, CR or LF would end the field or the record early
// and let the rest pass as a record of its own. Each becomes a blank, keeping the field's length.
AnsiString QuotedField(std::string_view text)
{
    AnsiString out(text.substr(0, text.find('\0')));
    for (char& c : out) {
        if (c == ',' || c == '"' || c == '\r' || c == '\n') c = ' ';
    }
    return out;
}

// Blanks and control characters separate words; DEL is a control character as well.
bool IsSeparator(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' || byte == 0x7F;
}

} // namespace

std::string FormatSeconds(int32_t seconds)
{
    if (seconds == -1) return "99:99:99";
    const uint32_t value = static_cast<uint32_t>(seconds);
    return platform::Format("%02u:%02u:%02u", value / 3600, value % 3600 / 60, value % 60);
}

std::string FormatMilliseconds(int32_t ms)
{
    if (ms == -1) return "99:99:99.000";
    return platform::Format("%02d:%02d:%02d.%03d", ms / 3600000, ms % 3600000 / 60000, ms % 60000 / 1000,
                            ms % 1000);
}

std::string FlagName(int32_t flagState)
{
    switch (flagState) {
    case 0: return "Green ";
    case 1: return "Yellow";
    case 2: return "Red   ";
    case 3: return "Finish";
    default: return "      ";
    }
}

AnsiString CutText(std::string_view text, size_t maxBytes)
{
    text = text.substr(0, text.find('\0'));
    return AnsiString(text.substr(0, maxBytes));
}

void SplitFullName(std::string_view fullName, AnsiString& firstName, AnsiString& lastName)
{
    fullName = fullName.substr(0, fullName.find('\0'));
    std::vector<AnsiString> words;
    size_t i = 0;
    while (words.size() < 2) {
        while (i < fullName.size() && IsSeparator(fullName[i])) ++i;
        if (i >= fullName.size()) break;
        AnsiString word;
        if (fullName[i] == '"') {
            // A quoted part is one word; a doubled quote inside it stands for one quote.
            ++i;
            while (i < fullName.size()) {
                if (fullName[i] == '"') {
                    if (i + 1 < fullName.size() && fullName[i + 1] == '"') {
                        word += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                word += fullName[i++];
            }
        } else {
            while (i < fullName.size() && !IsSeparator(fullName[i])) word += fullName[i++];
        }
        words.push_back(std::move(word));
    }
    firstName.clear();
    lastName.clear();
    if (words.size() >= 2) {
        firstName = CutText(words[1], kRMonitorNameBytes);
        lastName = CutText(words[0], kRMonitorNameBytes);
    } else if (words.size() == 1) {
        firstName = CutText(words[0], kRMonitorNameBytes);
    }
}

std::tm LocalTimeNow()
{
    const platform::Clock& clock = platform::SystemClock();
    std::tm now{};
    if (!clock.LocalTime(clock.UnixSeconds(), now)) {
        now = std::tm{};
        now.tm_mday = 1;
        now.tm_year = 70;
    }
    return now;
}

AnsiString RecordI(const std::tm& now)
{
    const int month = now.tm_mon >= 0 && now.tm_mon < 12 ? now.tm_mon : 0;
    return platform::Format("$I,\"%02d:%02d:%02d\",\"%02d %s %d\"\r\n", now.tm_hour, now.tm_min, now.tm_sec,
                            now.tm_mday, kMonths[month], now.tm_year + 1900);
}

AnsiString RecordB(int32_t runId, std::string_view runName)
{
    return platform::Format("$B,%d,\"%s\"\r\n", runId, QuotedField(runName).c_str());
}

AnsiString RecordA(int32_t number, int32_t transponder, std::string_view firstName, std::string_view lastName)
{
    return platform::Format("$A,\"%d\",\"%d\",%d,\"%s\",\"%s\",\" \",0\r\n", number, number, transponder,
                            QuotedField(firstName).c_str(), QuotedField(lastName).c_str());
}

AnsiString RecordJ(int32_t number, int32_t lapTime, int32_t totalTime)
{
    return platform::Format("$J,\"%d\",\"%s\",\"%s\"\r\n", number, FormatMilliseconds(lapTime).c_str(),
                            FormatMilliseconds(totalTime).c_str());
}

AnsiString RecordJX(int32_t number, int32_t eventTime, int32_t timeSinceStart, std::string_view label)
{
    return platform::Format("$JX,\"%d\",\"%s\",\"%s\",\"%s\"\r\n", number, FormatMilliseconds(eventTime).c_str(),
                            FormatMilliseconds(timeSinceStart).c_str(), QuotedField(label).c_str());
}

AnsiString RecordF(int32_t lapsToGo, int32_t timeToGo, const std::tm& now, int32_t raceTime, int32_t flagState)
{
    // A run without a lap limit passes -1; its unsigned form would read as four billion laps.
    const uint32_t laps = lapsToGo < 0 ? kNoLapLimit : static_cast<uint32_t>(lapsToGo);
    return platform::Format("$F,%u,\"%s\",\"%02d:%02d:%02d\",\"%s\",\"%s\"\r\n", laps,
                            FormatSeconds(timeToGo).c_str(), now.tm_hour, now.tm_min, now.tm_sec,
                            FormatSeconds(raceTime).c_str(), FlagName(flagState).c_str());
}

AnsiString RecordG(int32_t position, int32_t number, int32_t laps, int32_t totalTime)
{
    return platform::Format("$G,%d,\"%d\",%d,\"%s\"\r\n", position, number, laps,
                            FormatMilliseconds(totalTime).c_str());
}

AnsiString RecordH(int32_t position, int32_t number, int32_t bestLapNumber, int32_t bestLapTime)
{
    return platform::Format("$H,%d,\"%d\",%d,\"%s\"\r\n", position, number, bestLapNumber,
                            FormatMilliseconds(bestLapTime).c_str());
}

} // namespace rmonitor
