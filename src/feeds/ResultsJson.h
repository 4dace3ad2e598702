#pragma once
// What the JSON results feed sends: the run header, the best lap and the result rows, the JSON
// texts of the REFRESH and UPDATE frames, and the column names a client asks for. Plain values:
// the live timing window takes them from the run on the GUI thread, the feed only writes them out.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/strings.h"
#include "platform/variant.h"

// The run header: the body of a REFRESH frame; the JSON keys are the field names, in this order.
struct TRunInfo {
    UnicodeString eventName;   // always empty
    UnicodeString runName;     // group name, seven blanks, run name
    int32_t flagState = 0;
    int32_t sortType = 0;
    int32_t elapsedTime = 0;   // ms
    int32_t timeToGo = 0;      // ms
    int32_t lapsToGo = 0;
    int32_t totalLaps = 0;
    int32_t currentLap = 0;
    int32_t finishType = 0;
};

// The best lap of the run: the first two pairs of an UPDATE body.
struct TBestLap {
    int32_t time = 0;          // ms
    UnicodeString name;        // start number, " - ", name
};

// The values of one column for one competitor: the value, then a best flag text where one applies.
using Tresults = std::vector<platform::Variant>;
// One competitor's row: its values by column name, ordered by UTF-16 code units.
using TResultsItem = std::map<UnicodeString, Tresults>;
using TResultsRows = std::vector<TResultsItem>;

enum class TResultsFrameKind { Refresh, Update };

// One frame as it goes on the wire: the 8-bit header line, then the body in UTF-8.
struct TResultsFrame {
    AnsiString header;
    std::string body;
};

namespace resultsjson {

// The REFRESH body: the ten header keys, texts as strings, numbers as numbers.
UnicodeString RefreshText(const TRunInfo& info);
// The UPDATE body: "bestLapTime" (its digits as a string), "bestLapName", and "results" with one
// object per row; each column an object of its values under "0", "1", ... as strings.
UnicodeString UpdateText(const TBestLap& bestLap, const TResultsRows& rows);

// The frame of a JSON text: "\r\nSTARTJSON:<n>:REFRESH\r\n" or ":UPDATE", n counting the text's
// UTF-16 code units, and the text in UTF-8. The body is as long as the text needs.
TResultsFrame MakeFrame(TResultsFrameKind kind, const UnicodeString& text);

// Reads a client's request: the bytes up to the first NUL, decoded as UTF-8, as one JSON text.
// False when it is not JSON (the client keeps its columns). A JSON array gives one name per element,
// the element's JSON text without its double quotes; any other JSON value gives no names.
bool ReadColumnRequest(std::string_view bytes, std::vector<UnicodeString>& names);

} // namespace resultsjson
