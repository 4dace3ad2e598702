/*
 * Draws one heading or one row of a lap table, taking every position from TLapTableColumns, so a
 * heading and its rows line up when both get the same columns. Each call draws its texts first and
 * the grid lines after them.
 */
#include "reports/LapTableDrawing.h"

#include <algorithm>

#include "engine/TRunHit.h"
#include "model/TCompetitorInfo.h"
#include "model/TSportEvent.h"
#include "platform/cformat.h"

namespace reports {

namespace {

// Left texts are cut with an ellipsis when too long; right-aligned time cells are cut without one.
constexpr TTextFormat kLeftFormats = tfLeft | tfSingleLine | tfEndEllipsis;
constexpr TTextFormat kRightFormats = tfRight | tfSingleLine;

// The path starts and ends at (left, top), so all four sides are drawn.
void Outline(TCanvas& canvas, int left, int top, int right, int bottom)
{
    canvas.MoveTo(left, top);
    canvas.LineTo(left, bottom);
    canvas.LineTo(right, bottom);
    canvas.LineTo(right, top);
    canvas.LineTo(left, top);
}

void VerticalLine(TCanvas& canvas, int x, int top, int bottom)
{
    canvas.MoveTo(x, top);
    canvas.LineTo(x, bottom);
}

void Cell(TCanvas& canvas, const TRect& r, const TLapTableCell& cell)
{
    if (cell.bold) canvas.Font.Style = fsBold;
    canvas.TextRect(r, cell.text, kRightFormats);
    // The style is set back to 0, not to what it was before, so any style the caller had set is
    // cleared by each cell.
    canvas.Font.Style = 0;
}

} // namespace

// Example: numberWidth 500 and timeWidth 1000 give 500 + 1000 + 3000 = 4500 with three sectors,
// and 500 + 1000 + 1000 = 2500 with none.
int TLapTableColumns::Width() const { return numberWidth + timeWidth + std::max(timeWidth * sectors, timeWidth); }

UnicodeString LapHeadingSecondLine(const TSportEvent* event, const AnsiString& numberText, int32_t registryId)
{
    // With a null event or a registryId the event does not know, the line is the number text
    // alone.
    AnsiString text = numberText;
    if (const TCompetitorInfo* info = event ? event->FindCompetitorById(registryId) : nullptr)
        text += " (" + event->GetClassShortName(info->GetClassId()) + ")";
    return platform::Cp1251ToUtf16(text);
}

void DrawLapHeading(TCanvas& canvas, const TLapTableColumns& columns, int left, int top, const UnicodeString& title,
                    const UnicodeString& second, int32_t theoretical)
{
    const int h = columns.line;
    const int right = left + columns.Width();
    const int y = top + h;
    // The title is at top, the second line at y, and the column labels at y + h; timeEnd is where
    // the first sector column begins.
    const int timeEnd = left + columns.numberWidth + columns.timeWidth;
    canvas.Font.Style = fsBold;
    canvas.TextRect(TRect{left, top, right, top + h}, title, kLeftFormats);
    // The second line is inset 100 on each side, and the theoretical lap is drawn right-aligned in
    // the same rectangle.
    const TRect secondLine{left + 100, y, right - 100, y + h};
    canvas.TextRect(secondLine, second, kLeftFormats);
    if (theoretical != 0)   // at the right end of the second line
        canvas.TextRect(secondLine, u"Теор: " + platform::Cp1251ToUtf16(FormatLapTime(static_cast<uint32_t>(theoretical))),
                        kLeftFormats | tfRight);
    canvas.Font.Style = 0;
    // Each label starts 200 into its column.
    canvas.TextOut(left + 200, y + h, u"#");
    canvas.TextOut(left + columns.numberWidth + 200, y + h, u"Время");
    for (int s = 0; s < columns.sectors; ++s)
        canvas.TextOut(timeEnd + s * columns.timeWidth + 200, y + h, platform::Utf8ToUtf16(platform::Format("S%d", s + 1)));

    // The lines over the texts, whose opaque backgrounds would cut them.
    Outline(canvas, left, y, right, y + 2 * h);
    // The box covers the second line and the labels, not the title; this line splits the two.
    canvas.MoveTo(left, y + h);
    canvas.LineTo(right, y + h);
    VerticalLine(canvas, left + columns.numberWidth, y + h, y + 2 * h);
    VerticalLine(canvas, timeEnd, y + h, y + 2 * h);
    // These lines fall at the start of each sector column, matching the lines DrawLapRow draws.
    for (int s = 0; s < columns.sectors; ++s) VerticalLine(canvas, timeEnd + s * columns.timeWidth, y + h, y + 2 * h);
}

void DrawLapRow(TCanvas& canvas, const TLapTableColumns& columns, int left, int top, const UnicodeString& lapCountText,
                const UnicodeString& number, const TLapTableCell& time, const std::vector<TLapTableCell>& sectors)
{
    const int h = columns.line;
    const int w0 = columns.numberWidth;
    const int w1 = columns.timeWidth;
    // The number cell runs from 100 into the row to 400 beyond the width of lapCountText, so every
    // row's number has the same room whatever its own length.
    canvas.TextRect(TRect{left + 100, top, left + 100 + canvas.TextWidth(lapCountText) + 400, top + h}, number,
                    kLeftFormats);
    // Cells stop 50 short of the next column's line, so right-aligned text keeps clear of it.
    Cell(canvas, TRect{left + w0, top, left + w0 + w1 - 50, top + h}, time);
    for (int s = 0; s < columns.sectors; ++s) {
        const TLapTableCell empty;
        // A sector with no cell in sectors is drawn empty, so the column and its lines are still
        // there.
        Cell(canvas, TRect{left + w0 + (s + 1) * w1, top, left + w0 + (s + 2) * w1 - 50, top + h},
             static_cast<size_t>(s) < sectors.size() ? sectors[static_cast<size_t>(s)] : empty);
    }
    // The lines over the texts, whose opaque backgrounds would cut them.
    Outline(canvas, left, top, left + columns.Width(), top + h);
    VerticalLine(canvas, left + w0, top, top + h);
    // Example: with w0 500 and w1 1000, lines fall at left + 1500, 2500 and 3500, the borders
    // before each sector cell.
    for (int s = 0; s < columns.sectors; ++s) VerticalLine(canvas, left + w0 + w1 + s * w1, top, top + h);
}

} // namespace reports
