#pragma once
// The rows that the designer's table elements draw: best times, lap chart columns, race competitor
// lines and the cells of the race results table. Plain copyable values.
#include <cstdint>
#include <vector>

#include "platform/gui/TCanvas.h"
#include "platform/strings.h"

struct TTopValue {
    UnicodeString time;     // printed as it stands, compared as text
    UnicodeString name;
    UnicodeString model;    // the grouping key
    UnicodeString place;    // written by TPrintConstructor::groupTopValues
};

struct TPrintConstructorRunCompetitor {
    UnicodeString name;
    UnicodeString number;
    int32_t bestLap = 0;        // ms; the lap cell equal to it is framed
    int32_t gap = 0;            // > 0 ms, < 0 laps behind (negated), 0 none
    std::vector<int32_t> laps;  // ms, lap 1 first
};

// Carried along with the list; only name is drawn.
struct TPrintConsturctorRaceCompetitor {
    UnicodeString name;
    UnicodeString text2;
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    int32_t value4 = 0;
};

struct TTableCell {
    UnicodeString text;         // "PTS:%d,%d" draws a points cell
    TTextFormat format = tfLeft;
    int32_t width = 0;          // -1: to the element's right edge; -2: an equal share of the header row
    TRect rect;                 // where it was last drawn, page units
    uint32_t textColor = 0x000000;
    uint32_t backColor = 0xFFFFFF;
};

struct TTableRow {
    int32_t height = 400;
    std::vector<TTableCell> cells;
};
