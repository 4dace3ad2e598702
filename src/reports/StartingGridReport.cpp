#include "reports/StartingGridReport.h"

#include <algorithm>

#include "engine/TRun.h"
#include "reports/ReportTable.h"
#include "reports/ReportTemplate.h"
#include "reports/RunReportFields.h"

namespace reports {

namespace {

// The sizes of one drawing, all from the printable width.
struct TGridLayout {
    int left = 0;   // the left margin
    int width = 0;  // W: pageRight - left margin
    int box = 0;    // B = W / 4
    int height = 0; // H = B / 2
    int pen = 1;    // B / 50, at least 1
};

// One grid place as a box: a line at half height with ticks at both ends, the start number above
// it, the place number at its left, the name below it.
void DrawBox(TCanvas& canvas, const TGridLayout& g, int x, int y, int place, const TRunCompetitor* competitor)
{
    const int B = g.box;
    const int H = g.height;
    canvas.Pen.Width = g.pen;
    canvas.Polyline({{x, y + H / 2 + H / 8}, {x, y + H / 2}, {x + B, y + H / 2}, {x + B, y + H / 2 + H / 8}});
    const TRect top{x, y, x + B, y + H / 2};
    if (competitor) {
        canvas.Font.Height = H / 2;
        canvas.TextRect(top, platform::Cp1251ToUtf16(competitor->GetNumberText()), tfBottom | tfCenter | tfSingleLine);
    }
    canvas.Font.Height = H / 4;
    canvas.TextRect(top, platform::Cp1251ToUtf16(std::to_string(place)), tfBottom | tfLeft | tfSingleLine);
    if (competitor) {
        const int p = g.pen;
        canvas.Font.Height = H / 6;
        canvas.TextRect(TRect{x + 2 * p, y + H / 2 + 2 * p, x + B - 2 * p, y + H},
                        platform::Cp1251ToUtf16(competitor->GetName()),
                        tfTop | tfCenter | tfSingleLine | tfEndEllipsis);
    }
}

// Two per row, each place half a box lower than the one before, alternating sides. Gives whether
// the page is full after this place.
bool PlaceTwoPerRow(TCanvas& canvas, const TGridLayout& g, TReportDrawState& state, int i, bool poleLeft,
                    const TRunCompetitor* competitor)
{
    const int half = g.width / 2;
    const int inset = (half - g.box) / 2;
    const bool poleSide = i % 2 == 0;
    const bool leftHalf = poleSide == poleLeft;
    state.pageLeft = g.left + (leftHalf ? 0 : half) + inset;
    DrawBox(canvas, g, state.pageLeft, state.pageCursor, i + 1, competitor);
    state.pageCursor = HeldSum(state.pageCursor, g.height / 2);
    return state.pageCursor + g.height >= state.dataBottom;
}

// Rows of three, then two in the gaps, one box height apart.
bool PlaceThreeTwo(TCanvas& canvas, const TGridLayout& g, TReportDrawState& state, int i, bool poleLeft,
                   const TRunCompetitor* competitor)
{
    const int k = i % 5;
    const int column = g.width / 3;
    const int rowSize = k <= 2 ? 3 : 2;
    const int position = k <= 2 ? k : k - 3;
    const int offset = k <= 2 ? g.box / 4 : column / 2 + g.box / 4;
    state.pageLeft = g.left + column * (poleLeft ? position : rowSize - 1 - position) + offset;
    DrawBox(canvas, g, state.pageLeft, state.pageCursor, i + 1, competitor);
    if (k == 2 || k == 4) state.pageCursor = HeldSum(state.pageCursor, g.height);
    return state.pageCursor + g.height / 2 >= state.dataBottom;
}

} // namespace

void PrintStartingGrid(const TRun& run, TPrintPreview* preview)
{
    if (!preview) return;
    const TReportTemplate report(run.GetReportTemplate());
    if (!report.HasReport()) return;
    const TPageSetup setup = report.ApplyPageSetup(*preview);
    const TFieldText fieldText = [&run](const AnsiString& key) { return ExpandReportVariable(run, key, 0, nullptr); };

    TPrintDocumentScope document(*preview);
    const std::vector<TRunCompetitor*>& grid = run.StartingGrid();
    const int places = static_cast<int>(grid.size());
    TReportDrawState state;
    ResetPageState(*preview, setup, state);
    TGridLayout g;
    g.left = setup.leftMargin;
    g.width = state.pageRight - setup.leftMargin;
    g.box = g.width / 4;
    g.height = g.box / 2;
    g.pen = std::max(g.box / 50, 1);
    const bool poleLeft = run.poleOnLeft == 1;

    int i = 0;
    for (;;) {
        TCanvas& canvas = *preview->Canvas();
        canvas.Font.Name = kReportFontName;
        DrawPageFrame(report, canvas, state, preview->PaperHeight() - setup.bottomMargin, fieldText);
        bool full = false;
        while (i < places && !full) {
            full = run.gridVariant == 1 ? PlaceThreeTwo(canvas, g, state, i, poleLeft, grid[i])
                                        : PlaceTwoPerRow(canvas, g, state, i, poleLeft, grid[i]);
            ++i;
        }
        // A new page only when another place follows: a last place that fills its page leaves no
        // empty page behind.
        if (i >= places) break;
        preview->NewPage();
        state.pageCursor = setup.topMargin;
        state.pageLeft = setup.leftMargin;
    }
}

} // namespace reports
