/*
 * Draws the competitor list as a titled grid: an 800-unit title band, then 400-unit rows holding
 * one page's slice of raceCompetitors. It also sets morePages for paging.
 */
#include "controls/TPrintRaceCompetitors.h"

#include <algorithm>
#include <string>

#include "controls/Printconstructor.h"

TPrintRaceCompetitors::TPrintRaceCompetitors()
{
    typeName = u"printRaceCompetitors";
    x = 1500;
    y = 5000;
    width = 21500;
    height = 13600;
}

void TPrintRaceCompetitors::draw(TCanvas* canvas, float scale, int offX, int offY, int printFlag)
{
    const int w = width;
    const long long n = static_cast<long long>(raceCompetitors.size());
    const int perPage = raceCompetitorsPerPage;
    const TTextFormat vs = tfVerticalCenter | tfSingleLine;
    auto line = [&](int x1, int y1, int x2, int y2) { drawScaledLine(canvas, x1, y1, x2, y2, scale, offX, offY); };

    setScaledFont(canvas, fontSize, scale);
    setThinPen(canvas);
    canvas->Brush.Style = TBrushStyle::bsClear;
    drawScaledText(canvas, x, y, x + w, y + 800, u"Список участников гонки", tfCenter | vs, scale, offX, offY);

    // The grid is capped at kMaxTableRows rows; a negative per-page count draws no rows.
    const int rows = std::min(perPage, kMaxTableRows);
    for (int i = 0; i < rows; ++i) {
        const long long idx = static_cast<long long>(page) * perPage + i;
        const int t = y + 800 + 400 * i;
        // Rows past the end of the list keep their lines but get no number or name, so the last
        // page shows an empty grid below the names.
        if (idx >= 0 && idx < n) {
            drawScaledText(canvas, x, t, x + 900, t + 400, platform::Utf8ToUtf16(std::to_string(idx + 1)),
                           tfRight | vs, scale, offX, offY);
            drawScaledText(canvas, x + 1100, t, x + w, t + 400, raceCompetitors[static_cast<size_t>(idx)].name,
                           tfLeft | vs, scale, offX, offY);
        }
        if (i == 0) line(x, t, x + w, t);
        line(x, t + 400, x + w, t + 400);
    }
    // Without rows a page shows nothing: further pages would never end.
    if (perPage < 1) morePages = 0;
    else morePages = n > static_cast<long long>(page) * perPage + perPage - 1 ? 1 : 0;

    const int bottom = y + 800 + 400 * std::max(rows, 0);
    for (int vx : {x, x + 1000, x + w}) line(vx, y + 800, vx, bottom);
    TPrintElement::draw(canvas, scale, offX, offY, printFlag);
}
