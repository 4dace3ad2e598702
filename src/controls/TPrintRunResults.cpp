/*
 * Draws a run's lap chart. A thick-framed title band holds the start text, the run kind and the
 * run number. Below it is a grid with a 1400-unit label column and one column per place, holding
 * each competitor's name, number, one page of laps, gap, average and sum. Laps equal to the
 * competitor's bestLap get a heavy frame, and the grid's vertical lines are drawn last over its
 * full height.
 */
#include "controls/TPrintRunResults.h"

#include <algorithm>
#include <string>

#include "controls/Printconstructor.h"

namespace {
UnicodeString Decimal(long long v) { return platform::Utf8ToUtf16(std::to_string(v)); }
} // namespace

TPrintRunResults::TPrintRunResults()
{
    typeName = u"printRunResults";
    x = 1500;
    y = 5000;
    width = 21500;
    height = 13600;
}

void TPrintRunResults::draw(TCanvas* canvas, float scale, int offX, int offY, int printFlag)
{
    const int w = width;
    auto text = [&](int l, int t, int r, int b, const UnicodeString& s, TTextFormat f) {
        drawScaledText(canvas, l, t, r, b, s, f, scale, offX, offY);
    };
    auto line = [&](int x1, int y1, int x2, int y2) { drawScaledLine(canvas, x1, y1, x2, y2, scale, offX, offY); };
    const TTextFormat vs = tfVerticalCenter | tfSingleLine;
    // Without columns there is no column width: the chart keeps its label column only.
    const int cols = colCount > 0 ? colCount : 0;
    // The label column takes 1400 units: width 21500 and 10 columns give 2010 units per column.
    const int colW = cols > 0 ? (w - 1400) / cols : 0;
    // Places beyond the competitor list still get their number in the header row, but their cells
    // stay empty.
    const int shown = std::min<int>(cols, static_cast<int>(runCompetitors.size()));
    // Cell text stays 100 units inside the column lines at x+1400+k*colW and x+1400+(k+1)*colW.
    auto cellLeft = [&](int k) { return x + 1500 + k * colW; };
    auto cellRight = [&](int k) { return x + 1300 + (k + 1) * colW; };
    auto label = [&](int t, int b, const UnicodeString& s) { text(x + 100, t, x + 1300, b, s, vs); };

    setScaledFont(canvas, titleFontSize, scale);
    setThickPen(canvas, scale);
    drawScaledFrame(canvas, x, y, x + w, y + 800, scale, offX, offY);
    canvas->Brush.Style = TBrushStyle::bsClear;
    text(x + 200, y, x + w - 200, y + 800,
         u"Старт заезда: " + startText + u"  " + (isRace == 0 ? u"Квалификация" : u"Гонка"), tfLeft | vs);
    text(x + 200, y, x + w - 200, y + 800, u"Номер заезда: " + Decimal(runNumber), tfRight | vs);

    setScaledFont(canvas, fontSize, scale);
    drawScaledFrame(canvas, x, y + 800, x + w, y + 1200, scale, offX, offY);
    label(y + 800, y + 1200, u"Место");
    for (int k = 0; k < cols; ++k) text(cellLeft(k), y + 800, cellRight(k), y + 1200, Decimal(k + 1), tfCenter | vs);

    label(y + 1200, y + 2000, u"Имя");
    for (int k = 0; k < shown; ++k)
        text(cellLeft(k), y + 1200, cellRight(k), y + 2000, runCompetitors[static_cast<size_t>(k)].name,
             tfLeft | tfWordBreak);
    setThinPen(canvas);
    line(x, y + 2000, x + w, y + 2000);

    int t = y + 2000;
    label(t, t + 400, u"Круг/№");
    for (int k = 0; k < shown; ++k)
        text(cellLeft(k), t, cellRight(k), t + 400, runCompetitors[static_cast<size_t>(k)].number, tfLeft | vs);
    t += 400;
    line(x, t, x + w, t);

    // One page shows lapsPerPage laps from firstLap on, capped at kMaxTableRows; the labels count
    // laps from 1.
    const int lapRows = std::min<int>(lapsPerPage, kMaxTableRows);
    for (int j = 0; j < lapRows; ++j) {
        label(t, t + 400, Decimal(static_cast<long long>(firstLap) + j + 1));
        for (int k = 0; k < shown; ++k) {
            const TPrintConstructorRunCompetitor& c = runCompetitors[static_cast<size_t>(k)];
            const long long index = static_cast<long long>(firstLap) + j;
            // A competitor with fewer laps shows 0 in the remaining rows.
            const int32_t lap = index >= 0 && static_cast<long long>(c.laps.size()) > index ? c.laps[static_cast<size_t>(index)] : 0;
            text(cellLeft(k), t, cellRight(k), t + 400, formatRaceTime(lap, decimals), tfRight | vs);
            if (lap == c.bestLap) {
                // 75 x scale device units, framing the whole column cell rather than the inset
                // text box.
                canvas->Pen.Width = static_cast<int>(150 * scale / 2);
                drawScaledFrame(canvas, x + 1400 + k * colW, t, x + 1400 + (k + 1) * colW, t + 400, scale, offX, offY);
                canvas->Pen.Width = 1;
            }
        }
        t += 400;
        line(x, t, x + w, t);
    }

    label(t, t + 400, u"Отстав.");
    for (int k = 0; k < shown; ++k)
        text(cellLeft(k), t, cellRight(k), t + 400, formatGap(runCompetitors[static_cast<size_t>(k)].gap, decimals),
             tfRight | vs);
    t += 400;
    line(x, t, x + w, t);

    // Laps are added in unsigned 32 bits, wrapping on overflow; the result is cast to int32 for
    // the average and sum rows.
    auto lapSum = [](const TPrintConstructorRunCompetitor& c) {
        uint32_t sum = 0;   // 32 bits, as the chart has always added them
        for (int32_t lap : c.laps) sum += static_cast<uint32_t>(lap);
        return sum;
    };
    label(t, t + 400, u"Средн.");
    for (int k = 0; k < shown; ++k) {
        const TPrintConstructorRunCompetitor& c = runCompetitors[static_cast<size_t>(k)];
        UnicodeString average;
        // With no laps the average cell stays empty rather than dividing by zero.
        if (!c.laps.empty())
            average = formatRaceTime(static_cast<int32_t>(lapSum(c) / static_cast<uint32_t>(c.laps.size())), decimals);
        text(cellLeft(k), t, cellRight(k), t + 400, average, tfRight | vs);
    }
    t += 400;
    line(x, t, x + w, t);

    label(t, t + 400, u"Сумма");
    for (int k = 0; k < shown; ++k)
        text(cellLeft(k), t, cellRight(k), t + 400,
             formatRaceTime(static_cast<int32_t>(lapSum(runCompetitors[static_cast<size_t>(k)])), decimals), tfRight | vs);
    t += 400;
    line(x, t, x + w, t);

    // The vertical lines come last: the left edge, the label column's edge and each column's right
    // edge, from the header row down to the sum row.
    line(x, y + 800, x, t);
    line(x + 1400, y + 800, x + 1400, t);
    for (int k = 1; k <= cols; ++k) line(x + 1400 + k * colW, y + 800, x + 1400 + k * colW, t);

    TPrintElement::draw(canvas, scale, offX, offY, printFlag);
}
