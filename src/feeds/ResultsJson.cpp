/*
 * Builds the JSON texts the results feed sends, wraps them in frames, and reads a client's column
 * request. RefreshText and UpdateText write their text by hand into one UTF-16 string. The small
 * Append helpers add the keys, the numbers and the commas between pairs. MakeFrame then puts the
 * header line in front and turns the text into UTF-8. ReadColumnRequest goes the other way, from
 * the client's bytes to a list of names.
 */
#include "feeds/ResultsJson.h"

#include <algorithm>
#include <type_traits>

#include "platform/cformat.h"
#include "platform/json.h"

namespace resultsjson {

namespace {

// Writes the decimal digits with any minus sign, so -1500 becomes "-1500". These are ASCII
// characters, so each byte becomes one UTF-16 unit.
void AppendNumber(UnicodeString& out, int64_t value)
{
    const std::string digits = std::to_string(value);
    out.append(digits.begin(), digits.end());
}

void AppendKey(UnicodeString& out, std::u16string_view key)
{
    platform::AppendJsonString(out, key);
    out += u':';
}

// Writes its own leading comma, so it may only follow a pair that is already written.
void AppendNumberPair(UnicodeString& out, std::u16string_view key, int32_t value)
{
    out += u',';
    AppendKey(out, key);
    AppendNumber(out, value);
}

// A value as the text the client reads: numbers as their digits, texts as they are.
UnicodeString ValueText(const platform::Variant& value)
{
    // CP1251 texts are converted and UTF-16 texts pass unchanged. Every other alternative is cast
    // to a 64-bit number and written as its digits.
    return std::visit(
        [](const auto& v) -> UnicodeString {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, AnsiString>) {
                return platform::Cp1251ToUtf16(v);
            } else if constexpr (std::is_same_v<V, UnicodeString>) {
                return v;
            } else {
                UnicodeString digits;
                AppendNumber(digits, static_cast<int64_t>(v));
                return digits;
            }
        },
        value);
}

// Columns come out in the map's key order. Each value becomes a string under its index, so a
// column holding 12 and a text gives {"<name>":{"0":"12","1":"<text>"}}. A row with no columns
// gives {}.
void AppendRow(UnicodeString& out, const TResultsItem& row)
{
    out += u'{';
    bool firstColumn = true;
    for (const auto& [name, values] : row) {
        if (!firstColumn) out += u',';
        firstColumn = false;
        AppendKey(out, name);
        out += u'{';
        for (size_t k = 0; k < values.size(); ++k) {
            if (k > 0) out += u',';
            UnicodeString index;
            AppendNumber(index, static_cast<int64_t>(k));
            AppendKey(out, index);
            platform::AppendJsonString(out, ValueText(values[k]));
        }
        out += u'}';
    }
    out += u'}';
}

} // namespace

UnicodeString RefreshText(const TRunInfo& info)
{
    UnicodeString out = u"{";
    AppendKey(out, u"eventName");
    platform::AppendJsonString(out, info.eventName);
    // This comma is written by hand because AppendNumberPair adds a comma only in front of its own
    // pair.
    out += u',';
    AppendKey(out, u"runName");
    platform::AppendJsonString(out, info.runName);
    AppendNumberPair(out, u"flagState", info.flagState);
    AppendNumberPair(out, u"sortType", info.sortType);
    AppendNumberPair(out, u"elapsedTime", info.elapsedTime);
    AppendNumberPair(out, u"timeToGo", info.timeToGo);
    AppendNumberPair(out, u"lapsToGo", info.lapsToGo);
    AppendNumberPair(out, u"totalLaps", info.totalLaps);
    AppendNumberPair(out, u"currentLap", info.currentLap);
    AppendNumberPair(out, u"finishType", info.finishType);
    out += u'}';
    return out;
}

UnicodeString UpdateText(const TBestLap& bestLap, const TResultsRows& rows)
{
    UnicodeString out = u"{";
    AppendKey(out, u"bestLapTime");
    UnicodeString time;
    // The time goes out as a string of digits, so 83456 becomes "83456", unlike the plain numbers
    // of the REFRESH body.
    AppendNumber(time, bestLap.time);
    platform::AppendJsonString(out, time);
    out += u',';
    AppendKey(out, u"bestLapName");
    platform::AppendJsonString(out, bestLap.name);
    out += u',';
    AppendKey(out, u"results");
    out += u'[';
    for (size_t k = 0; k < rows.size(); ++k) {
        if (k > 0) out += u',';
        AppendRow(out, rows[k]);
    }
    // With no rows this closes an empty array: "results":[].
    out += u"]}";
    return out;
}

TResultsFrame MakeFrame(TResultsFrameKind kind, const UnicodeString& text)
{
    TResultsFrame frame;
    // The count is of UTF-16 code units, not body bytes: a Cyrillic letter counts once here but
    // takes two bytes in the UTF-8 body.
    frame.header = platform::Format("\r\nSTARTJSON:%zu:%s\r\n", text.size(),
                                    kind == TResultsFrameKind::Refresh ? "REFRESH" : "UPDATE");
    frame.body = platform::Utf16ToUtf8(text);
    return frame;
}

bool ReadColumnRequest(std::string_view bytes, std::vector<UnicodeString>& names)
{
    // Read as a C string: a client that sends its request with a terminating NUL is understood.
    const std::string_view text = bytes.substr(0, bytes.find('\0'));
    // Without a NUL, find returns npos and the whole input is read. Text that does not parse
    // returns false before names is cleared, so the caller's list stays as it was.
    const std::optional<platform::JsonValue> request = platform::ParseJson(platform::Utf8ToUtf16(text));
    if (!request) return false;
    names.clear();
    // Any JSON value other than an array leaves the list empty and still returns true.
    if (request->kind != platform::JsonValue::Kind::Array) return true;
    for (const platform::JsonValue& element : request->items) {
        // Each name is the element's JSON text with every double quote removed: "Time" gives Time,
        // and 5 gives 5.
        UnicodeString name = platform::WriteJson(element);
        name.erase(std::remove(name.begin(), name.end(), u'"'), name.end());
        names.push_back(std::move(name));
    }
    return true;
}

} // namespace resultsjson
