/*
 * Draws a table element: the header row at the element's top on every page, then that page's data
 * rows, each stacked by its own height. It also sets morePages. Cells are laid out left to right,
 * filled, framed, and hold either their text or a split pair of numbers.
 */
#include "controls/TPrintRaceResults.h"

#include <string>

#include "controls/Printconstructor.h"
#include "platform/cformat.h"

TPrintRaceResults::TPrintRaceResults()
{
    typeName = u"printRaceResults";
    x = 1500;
    y = 5000;
    width = 21500;
    height = 13600;
}

void TPrintRaceResults::draw(TCanvas* canvas, float scale, int offX, int offY, int printFlag)
{
    setScaledFont(canvas, fontSize, scale);
    setThinPen(canvas);
    canvas->Brush.Style = TBrushStyle::bsClear;
    // With no rows even the header is absent, and only the selection frame is drawn.
    const long long count = static_cast<long long>(rows.size());
    if (count == 0) {
        TPrintElement::draw(canvas, scale, offX, offY, printFlag);
        return;
    }
    const int headerCells = static_cast<int>(rows[0].cells.size());
    int top = y;
    drawRow(canvas, rows[0], top, headerCells, scale, offX, offY);
    top += rows[0].height;

    // Below one row a page there is nothing to page through: the header alone, and no more pages.
    const long long perPage = raceResultsPerPage;
    long long last = 0;
    // Page p shows rows p*perPage+1 through p*perPage+perPage. The loop stops at the first index
    // past the table, and last keeps that index.
    for (long long i = 1; i <= perPage; ++i) {
        const long long idx = static_cast<long long>(page) * perPage + i;
        last = idx;
        if (idx < 1 || idx >= count) break;
        drawRow(canvas, rows[static_cast<size_t>(idx)], top, headerCells, scale, offX, offY);
        top += rows[static_cast<size_t>(idx)].height;
    }
    // Example: 46 rows (header plus 45), 20 a page. Page 1 ends with last 40, and 45 > 40, so more
    // pages. Page 2 breaks at 46, and 45 > 46 fails, so none.
    morePages = perPage >= 1 && count - 1 > last ? 1 : 0;
    TPrintElement::draw(canvas, scale, offX, offY, printFlag);
}

void TPrintRaceResults::drawRow(TCanvas* canvas, TTableRow& row, int top, int headerCells, float scale, int offX,
                                int offY)
{
    int offset = 0;
    for (TTableCell& c : row.cells) {
        int cw = c.width;
        // Width -2 shares the element width by the header's cell count: 21500 over 5 cells gives
        // 4300 each.
        if (cw == -2) cw = headerCells > 0 ? width / headerCells : 0;
        // The rect is written back into the cell, so drawing changes rows.
        c.rect = {x + offset, top, x + offset + cw, top + row.height};
        if (cw == -1) c.rect.Right = x + width;

        canvas->Font.Color = c.textColor;
        canvas->Brush.Color = c.backColor;
        canvas->Brush.Style = TBrushStyle::bsSolid;
        canvas->Pen.Color = 0x000000;
        fillScaledRect(canvas, c.rect.Left, c.rect.Top, c.rect.Right, c.rect.Bottom, scale, offX, offY);

        int32_t first = 0;
        int32_t second = 0;
        // Text of the form PTS:a,b, read after conversion to CP1251, draws a halved cell. a is
        // centred in the top-left quarter, b in the bottom-right quarter, with a diagonal between
        // them.
        if (platform::Scan(platform::Utf16ToCp1251(c.text), "PTS:%d,%d", first, second) == 2) {
            const int rl = c.rect.Left, rt = c.rect.Top, rr = c.rect.Right, rb = c.rect.Bottom;
            const int mx = rl + (rr - rl) / 2;
            const int my = rt + (rb - rt) / 2;
            const int savedHeight = canvas->Font.Height;
            // 70% of the negative height, truncated toward zero, so -17 becomes -11; the height is
            // restored after both numbers.
            canvas->Font.Height = savedHeight * 7 / 10;
            drawScaledText(canvas, rl, rt, mx, my, platform::Utf8ToUtf16(std::to_string(first)),
                           tfCenter | tfVerticalCenter, scale, offX, offY);
            drawScaledText(canvas, mx, my, rr, rb, platform::Utf8ToUtf16(std::to_string(second)),
                           tfCenter | tfVerticalCenter, scale, offX, offY);
            canvas->Font.Height = savedHeight;
            drawScaledLine(canvas, rl, rb, rr, rt, scale, offX, offY);
        } else {
            drawScaledText(canvas, c.rect.Left + 100, c.rect.Top, c.rect.Right - 100, c.rect.Bottom, c.text, c.format,
                           scale, offX, offY);
        }
        setThinPen(canvas);
        drawScaledFrame(canvas, c.rect.Left, c.rect.Top, c.rect.Right, c.rect.Bottom, scale, offX, offY);
        offset += cw;
    }
}
