#include "reports/ReportTable.h"

#include <algorithm>
#include <vector>

namespace reports {

namespace {

// Where the table stands between blocks and pages.
struct TTablePosition {
    size_t section = 0;
    int row = 0;
    bool done = false;
};

bool NoTable(const TReportData& data)
{
    return !data.present || !data.hasChildren || (data.linesPerPage && *data.linesPerPage < 1);
}

// One block at pageCursor; gives the page-full flag.
bool DrawBlock(TCanvas& canvas, const TReportTemplate& report, TReportDrawState& state, const TReportTable& table,
               TTablePosition& at)
{
    const TReportData data = report.ReadData(table.multiColumnNames, table.pointsOrder);
    if (data.font) {
        canvas.Font.SetSize(*data.font);
        state.dataFontSize = canvas.Font.Size();
    }
    if (data.headerBold) canvas.Font.Style = fsBold;
    const int limit = data.linesPerPage.value_or(table.sections[at.section].rows);
    int x = data.xpos.value_or(state.pageLeft);
    bool pageFull = false;
    if (table.skipTable || NoTable(data)) {
        at.done = true;
        return pageFull;
    }
    if (data.centered) x = (state.pageLeft + state.pageRight - data.TableWidth()) / 2;

    const int line = canvas.TextHeight(u" ");
    if (table.split) {
        if (at.section >= 1) state.pageCursor += line;
        const TTableSection& section = table.sections[at.section];
        if (section.titled) {
            canvas.TextRect(TRect{x, state.pageCursor, state.pageRight, state.pageCursor + line}, section.title,
                            ParseTextAlignment("left"));
            state.pageCursor += line;
        }
    }

    canvas.Pen.Width = 10;
    const int top = state.pageCursor;
    int left = x;
    int rowHeight = 0;
    for (const TReportColumn& column : data.columns) {
        rowHeight = canvas.TextHeight(column.header);
        canvas.TextRect(TRect{left + 200, top, left + column.width - 200, top + rowHeight}, column.header,
                        column.formats);
        left += column.width;
    }
    const int right = left;
    canvas.Font.Style = 0;
    state.pageCursor += rowHeight;

    int drawn = 0;
    std::vector<int> rowTops;
    const TTableSection* section = &table.sections[at.section];
    while (at.row < section->rows && drawn < limit) {
        rowTops.push_back(state.pageCursor);
        left = x;
        for (const TReportColumn& column : data.columns) {
            rowHeight = canvas.TextHeight(column.header);
            const AnsiString text = table.cell(column.key, static_cast<int>(at.section), at.row);
            canvas.TextRect(TRect{left + 200, state.pageCursor, left + column.width - 200, state.pageCursor + rowHeight},
                            platform::Cp1251ToUtf16(text), column.formats);
            left += column.width;
        }
        ++at.row;
        ++drawn;
        state.pageCursor += rowHeight;
        if (state.pageCursor + 3 * rowHeight >= state.dataBottom) {
            pageFull = true;
            break;
        }
    }
    if (at.row >= section->rows) {
        if (!table.split || at.section + 1 >= table.sections.size()) {
            at.done = true;
        } else {
            ++at.section;
            at.row = 0;
            // The next class starts on this page only when 7 more rows fit.
            if (drawn < limit && !pageFull && state.pageCursor + 7 * rowHeight >= state.dataBottom) pageFull = true;
        }
    }
    if (drawn >= limit && !at.done) pageFull = true;

    // The grid goes over the texts: a text's opaque background would cut every line drawn before it.
    const int bottom = state.pageCursor;
    for (const int y : rowTops) {
        canvas.MoveTo(x, y);
        canvas.LineTo(right, y);
    }
    left = x;
    for (size_t i = 0; i + 1 < data.columns.size(); ++i) {
        left += data.columns[i].width;
        canvas.MoveTo(left, top);
        canvas.LineTo(left, bottom);
    }
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.MoveTo(x, top);
    canvas.LineTo(right, top);
    canvas.LineTo(right, bottom);
    canvas.LineTo(x, bottom);
    canvas.LineTo(x, top);
    return pageFull;
}

} // namespace

bool DrawReportTable(TPrintPreview& preview, const TReportTemplate& report, const TPageSetup& setup,
                     TReportDrawState& state, const TReportTable& table, const TFieldText& fieldText,
                     const TTemplateDialect& dialect)
{
    TReportTable whole = table;
    if (whole.sections.empty()) whole.sections.push_back({});
    TTablePosition at;
    bool pageFull = false;
    for (;;) {
        TCanvas& canvas = *preview.Canvas();
        DrawPageFrame(report, canvas, state, preview.PaperHeight() - setup.bottomMargin, fieldText, dialect);
        do {
            pageFull = DrawBlock(canvas, report, state, whole, at);
        } while (!at.done && !pageFull);
        if (at.done) return pageFull;
        preview.NewPage();
        preview.Canvas()->Font.Name = kReportFontName;
        ResetPageState(preview, setup, state);
    }
}

int BeginFollowingPage(TPrintPreview& preview, const TReportTemplate& report, const TPageSetup& setup,
                       TReportDrawState& state, const TFieldText& fieldText, const TTemplateDialect& dialect)
{
    preview.NewPage();
    TCanvas& canvas = *preview.Canvas();
    canvas.Font.Name = kReportFontName;
    ResetPageState(preview, setup, state);
    report.DrawHeader(canvas, state, fieldText, dialect);
    const int areaTop = state.pageCursor;
    state.dataBottom = preview.PaperHeight();
    report.DrawFooter(canvas, state, fieldText, dialect);
    state.pageCursor = areaTop;
    canvas.Font.SetSize(state.dataFontSize);
    return areaTop;
}

} // namespace reports
