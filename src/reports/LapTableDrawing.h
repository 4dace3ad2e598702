#pragma once
// The boxed lap table of one competitor, as run results and protocols print it: a heading of three
// lines (title, start number with class and theoretical lap, column labels), then one row per lap
// with its number, time and up to three sector times. The callers place the tables in columns and
// pages; these draw one heading or one row where they are told.
#include <cstdint>
#include <vector>

#include "platform/gui/TCanvas.h"
#include "platform/strings.h"

class TSportEvent;

namespace reports {

struct TLapTableColumns {
    int line = 0;          // the height of a heading line and a row
    int numberWidth = 0;   // the lap number column
    int timeWidth = 0;     // the lap time column, and each sector column
    int sectors = 0;       // sector columns, at most three
    // The whole table: an empty column of a time's width stands in for no sectors.
    int Width() const;
};

// A cell's text, bold for a best time.
struct TLapTableCell {
    UnicodeString text;
    bool bold = false;
};

// The second heading line: the start number, and the short class name in brackets when the
// registry has the competitor (once).
UnicodeString LapHeadingSecondLine(const TSportEvent* event, const AnsiString& numberText, int32_t registryId);

// The heading at (left, top), three lines high; theoretical: the theoretical lap, 0 for none.
void DrawLapHeading(TCanvas& canvas, const TLapTableColumns& columns, int left, int top, const UnicodeString& title,
                    const UnicodeString& second, int32_t theoretical);

// One lap row at (left, top). The number cell is as wide as lapCountText (the largest lap count)
// plus its insets; sectors holds one cell per sector column.
void DrawLapRow(TCanvas& canvas, const TLapTableColumns& columns, int left, int top, const UnicodeString& lapCountText,
                const UnicodeString& number, const TLapTableCell& time, const std::vector<TLapTableCell>& sectors);

} // namespace reports
