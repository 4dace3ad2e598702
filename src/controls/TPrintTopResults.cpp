/*
 * Draws the day's best-times table in page units, scaled and offset by the caller: a framed title,
 * a header row, one row per top value, vertical column rules, and a framed footer with the track
 * record. Rows read topValues from entry 1, since entry 0 is the record, and rows with no entry
 * are left blank.
 */
#include "controls/TPrintTopResults.h"

#include <algorithm>

#include "controls/Printconstructor.h"

TPrintTopResults::TPrintTopResults()
{
    typeName = u"printTopResults";
    x = 23700;
    y = 5000;
    width = 4500;
    height = 13600;
}

void TPrintTopResults::draw(TCanvas* canvas, float scale, int offX, int offY, int printFlag)
{
    const int w = width;
    auto text = [&](int l, int t, int r, int b, const UnicodeString& s, TTextFormat f) {
        drawScaledText(canvas, l, t, r, b, s, f, scale, offX, offY);
    };
    auto line = [&](int x1, int y1, int x2, int y2) { drawScaledLine(canvas, x1, y1, x2, y2, scale, offX, offY); };
    const TTextFormat vs = tfVerticalCenter | tfSingleLine;

    setScaledFont(canvas, titleFontSize, scale);
    setThickPen(canvas, scale);
    drawScaledFrame(canvas, x, y, x + w, y + 800, scale, offX, offY);
    text(x, y, x + w, y + 800, u"Лучшее время дня", tfCenter | vs);

    setScaledFont(canvas, fontSize, scale);
    canvas->Brush.Style = TBrushStyle::bsClear;
    drawScaledFrame(canvas, x, y + 800, x + w, y + 1200, scale, offX, offY);
    text(x + 100, y + 800, x + 500, y + 1200, u"#", vs);
    text(x + 600, y + 800, x + 1700, y + 1200, u"Модель", vs);
    text(x + 1800, y + 800, x + 3000, y + 1200, u"Время", vs);
    text(x + 3100, y + 800, x + w - 100, y + 1200, u"Имя", vs);

    setThinPen(canvas);
    // An empty value drawn for rows past the end of topValues, so the table still shows topCount
    // rows, capped at kMaxTableRows.
    static const TTopValue none;
    const int rows = std::min<int>(topCount, kMaxTableRows);
    for (int i = 0; i < rows; ++i) {
        const int t = y + 1200 + 400 * i;
        const TTopValue& v = topValues.size() > static_cast<size_t>(i) + 1 ? topValues[static_cast<size_t>(i) + 1] : none;
        text(x + 100, t, x + w - 100, t + 400, v.place, vs);
        text(x + 600, t, x + 1600, t + 400, v.model, vs);
        text(x + 1800, t, x + 2900, t + 400, v.time, tfRight | vs);
        text(x + 3100, t, x + w - 100, t + 400, v.name, vs);
        line(x, t + 400, x + w, t + 400);
    }
    // The footer starts under the last row: 30 rows, when kMaxTableRows allows them, put it at y +
    // 13200, so it ends at y + 13600, the default height.
    const int yb = y + 1200 + 400 * (rows > 0 ? rows : 0);
    for (int vx : {x, x + 500, x + 1700, x + 3000, x + w}) line(vx, y + 800, vx, yb);

    setThickPen(canvas, scale);
    drawScaledFrame(canvas, x, yb, x + w, yb + 400, scale, offX, offY);
    canvas->Font.Style = fsBold;
    text(x + 100, yb, x + w - 100, yb + 400, u"Рекорд трассы: ", vs);
    // The record time goes into the same cell as its label, right-aligned, so both share the
    // footer.
    if (!topValues.empty()) text(x + 100, yb, x + w - 100, yb + 400, topValues[0].time, tfRight | vs);

    TPrintElement::draw(canvas, scale, offX, offY, printFlag);
}
