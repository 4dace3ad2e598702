#pragma once
// Where the lines of a TextRect go, as DrawText places them: one layout for every canvas, so a page
// recorded for the preview and the same page painted by Qt break and align their texts alike.
#include <functional>
#include <vector>

#include "platform/gui/TCanvas.h"

struct TTextLine {
    int X = 0;              // left edge of the line's cell
    int Y = 0;              // top edge of the line's cell
    UnicodeString Text;     // what is drawn (an ellipsis already applied)
    int Width = 0;
};

struct TTextLayout {
    std::vector<TTextLine> Lines;
    TRect Bounds;           // what tfCalcRect makes of the rectangle
};

// Lines break at CR LF, CR or LF unless tfSingleLine; tfWordBreak also breaks at blanks before a word
// that would pass the right edge (a longer word keeps its line); tfEndEllipsis cuts a line that is
// too wide and ends it with "...". tfVerticalCenter and tfBottom act only with tfSingleLine.
TTextLayout LayoutText(const ITextMetrics& metrics, const TFont& font, const TRect& rect,
                       const UnicodeString& text, TTextFormat formats);

// The largest n in [first, last] for which fits(n) holds, first - 1 when it does not hold for first.
// fits must hold for every n below one it holds for. It tries first, first + 1, first + 3, first + 7
// ... and then halves the gap, so what it measures is never much longer than what fits: a head of a
// text that fits is found in time close to its own length, however long the text it is cut from.
template <typename Fits>
long long LastFitting(long long first, long long last, const Fits& fits)
{
    long long good = first - 1;   // holds, or lies before first
    long long bad = last + 1;     // does not hold, or lies after last
    for (long long step = 1; good + step < bad; step *= 2) {
        if (!fits(good + step)) {
            bad = good + step;
            break;
        }
        good += step;
    }
    while (bad - good > 1) {
        const long long middle = good + (bad - good) / 2;
        (fits(middle) ? good : bad) = middle;
    }
    return good;
}

// How every text of ours too wide for its place ends, a line of a page and a cell of a list alike:
// its longest head that fits maxWidth with "..." after it ("..." alone when no letter does); a line
// that fits is kept. widthOf measures a text as it is drawn. A letter outside the basic plane is
// never split.
UnicodeString EndEllipsis(const UnicodeString& line, int maxWidth, const std::function<int(const UnicodeString&)>& widthOf);
