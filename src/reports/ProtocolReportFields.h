#pragma once
// The text behind a field key of a protocol's report template: event header, protocol and line
// values, and the values of a line's competitor in one source run.
#include <cstdint>
#include <vector>

#include "engine/RunModes.h"
#include "platform/strings.h"

class TComplexProtocol;
struct TPC;

namespace reports {

// key: the template's key (CP1251); row: index into list, 0 for headers and footers; list: the
// lines of the table (all lines, or one class group's), null for headers and footers (row keys
// give "" then). A row outside a given list raises std::out_of_range. A key that matches nothing
// gives "".
AnsiString GetFieldValue(const TComplexProtocol& protocol, const AnsiString& key, int row,
                         const std::vector<TPC*>* list);

// A line's gap as the protocol prints it: "+" and the time behind, or "+N кр" laps behind; the empty
// text for no gap and for a line without a result of its own under the sort mode.
AnsiString FormatGap(const TPC& line, TSortMode sortMode);
// The line's lap count, with its laps penalty as "(%+d)"; the empty text without laps.
AnsiString FormatLapCount(const TPC& line);

} // namespace reports
