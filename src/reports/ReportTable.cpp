#include "reports/ReportTable.h"

#include <algorithm>
#include <vector>

#include "platform/gui/CanvasTextLayout.h"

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

// A cell's text on paper is never clipped unseen (the start of a right-aligned time, the end of a
// name): a text wider than its cell is drawn in a smaller size that fits, baseline kept, down to two
// thirds of the font and no less than 6 points; what is too wide even then ends in an ellipsis.
void DrawCellText(TCanvas& canvas, const TRect& r, const UnicodeString& text, TTextFormat formats)
{
    if (canvas.TextWidth(text) <= r.Width()) {
        canvas.TextRect(r, text, formats);
        return;
    }
    const TFont font = canvas.Font;
    const int size = font.Size();
    const int smallest = std::max(6, size * 2 / 3);
    const int ascent = canvas.Metrics().Ascent(font);
    int points = size - 1;
    for (; points > smallest; --points) {
        canvas.Font.SetSize(points);
        if (canvas.TextWidth(text) <= r.Width()) break;
    }
    if (points < smallest) points = size;   // a font already at the least size keeps it
    canvas.Font.SetSize(points);
    if (canvas.TextWidth(text) > r.Width()) formats |= tfSingleLine | tfEndEllipsis;
    const TRect lowered{r.Left, r.Top + ascent - canvas.Metrics().Ascent(canvas.Font), r.Right, r.Bottom};
    canvas.TextRect(lowered, text, formats);
    canvas.Font = font;
}

// A header wider than its cell goes over more lines: broken at blanks, and a word wider than the
// cell broken where it must be, with a hyphen. Gives the lines joined by line feeds.
UnicodeString FitHeader(const TCanvas& canvas, const UnicodeString& header, int width, int& lineCount)
{
    std::vector<UnicodeString> lines;
    // A cell with no room for a text keeps its header as given.
    const auto fits = [&](std::u16string_view t) { return width <= 0 || canvas.Metrics().TextWidth(canvas.Font, t) <= width; };
    size_t at = 0;
    while (at <= header.size()) {
        size_t end = header.find_first_of(u"\r\n", at);
        if (end == UnicodeString::npos) end = header.size();
        const std::u16string_view given(header.data() + at, end - at);
        at = end + (header.compare(end, 2, u"\r\n") == 0 ? 2 : 1);
        if (fits(given)) {
            lines.emplace_back(given);
            continue;
        }
        // The words with one blank between them: every line is a piece of this text.
        UnicodeString words;
        std::vector<size_t> wordEnds;
        for (size_t w = 0; w < given.size();) {
            size_t space = given.find(u' ', w);
            if (space == std::u16string_view::npos) space = given.size();
            if (space > w) {
                if (!words.empty()) words += u' ';
                words.append(given.substr(w, space - w));
                wordEnds.push_back(words.size());
            }
            w = space + 1;
        }
        if (wordEnds.empty()) lines.emplace_back();
        const auto piece = [&](size_t from, size_t to) { return std::u16string_view(words).substr(from, to - from); };
        const long long wordCount = static_cast<long long>(wordEnds.size());
        for (long long k = 0; k < wordCount;) {
            size_t from = k == 0 ? 0 : wordEnds[static_cast<size_t>(k) - 1] + 1;
            const size_t wordEnd = wordEnds[static_cast<size_t>(k)];
            // A word wider than the cell: as much as fits with its hyphen on each line.
            while (wordEnd - from > 1) {
                const std::u16string_view rest = piece(from, wordEnd);
                const long long size = static_cast<long long>(rest.size());
                const long long room =
                    LastFitting(1, size, [&](long long n) { return fits(rest.substr(0, static_cast<size_t>(n))); });
                if (room == size) break;
                UnicodeString hyphenated;
                const long long fitting = LastFitting(1, std::min(room, size - 1), [&](long long n) {
                    hyphenated.assign(rest.substr(0, static_cast<size_t>(n)));
                    hyphenated += u'-';
                    return fits(hyphenated);
                });
                // Not even one letter and its hyphen fit: the letter goes alone.
                const size_t keep = static_cast<size_t>(std::max(fitting, 1LL));
                lines.push_back(UnicodeString(rest.substr(0, keep)) + (fitting >= 1 ? u"-" : u""));
                from += keep;
            }
            // The line takes as many of the next words as fit.
            const long long last = LastFitting(k + 1, wordCount - 1, [&](long long j) {
                return fits(piece(from, wordEnds[static_cast<size_t>(j)]));
            });
            lines.emplace_back(piece(from, wordEnds[static_cast<size_t>(last)]));
            k = last + 1;
        }
    }
    UnicodeString joined;
    for (size_t i = 0; i < lines.size(); ++i) joined += (i ? u"\n" : u"") + lines[i];
    lineCount = static_cast<int>(lines.size());
    return joined;
}

// The height of a row of the table: its last cell's, in the rows' style.
int RowHeight(TCanvas& canvas, const TReportData& data)
{
    if (data.columns.empty()) return 0;
    const TFontStyles style = canvas.Font.Style;
    canvas.Font.Style = 0;
    const int row = canvas.TextHeight(data.columns.back().header);
    canvas.Font.Style = style;
    return row;
}

// One block at pageCursor; gives the page-full flag. A block below another one on its page draws
// nothing and gives a full page when its header would have to be cut here.
bool DrawBlock(TCanvas& canvas, const TReportTemplate& report, TReportDrawState& state, const TReportTable& table,
               TTablePosition& at, bool firstOnPage)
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
    // Every number here is held, so the sum of three stays within an int.
    if (data.centered) x = (state.pageLeft + state.pageRight - data.TableWidth()) / 2;

    const int line = canvas.TextHeight(u" ");
    // The header row is as high as its highest header.
    std::vector<UnicodeString> headers;
    int headerLines = 1;
    for (const TReportColumn& column : data.columns) {
        int lines = 1;
        headers.push_back(FitHeader(canvas, column.header, column.width - 400, lines));
        headerLines = std::max(headerLines, lines);
    }
    const int row = RowHeight(canvas, data);
    const TTableSection& section = table.sections[at.section];
    // Below another block, a block whose header does not fit whole with a row goes to the next page.
    if (!firstOnPage) {
        const long long lead = table.split ? (at.section >= 1) + section.titled : 0;
        if (state.pageCursor + (lead + headerLines) * line + row > state.dataBottom) return true;
    }
    if (table.split) {
        if (at.section >= 1) state.pageCursor = HeldSum(state.pageCursor, line);
        if (section.titled) {
            const int bottom = HeldSum(state.pageCursor, line);
            DrawCellText(canvas, TRect{x, state.pageCursor, state.pageRight, bottom}, section.title,
                         ParseTextAlignment("left"));
            state.pageCursor = bottom;
        }
    }

    canvas.Pen.Width = 10;
    const int top = state.pageCursor;
    int left = x;
    // The header row leaves room for one row of the table above the data bottom: a header taller
    // than that is cut after the last whole line that fits and drawn clipped there, so no header,
    // however long, keeps the rows off the page. Its first line stays where the data area has no
    // room for a row at all (a footer right below the page header), as the row itself does.
    const long long room = std::max(0LL, static_cast<long long>(state.dataBottom) - top - row);
    const long long shownLines = std::clamp<long long>(room / std::max(line, 1), 1, headerLines);
    const int headerHeight = HeldLength(line * shownLines);
    int rowHeight = 0;
    for (size_t i = 0; i < data.columns.size(); ++i) {
        const TReportColumn& column = data.columns[i];
        rowHeight = headerHeight;
        canvas.TextRect(TRect{left + 200, top, left + column.width - 200, HeldSum(top, rowHeight)}, headers[i],
                        column.formats);
        left = HeldSum(left, column.width);
    }
    const int right = left;
    canvas.Font.Style = 0;
    state.pageCursor = HeldSum(state.pageCursor, rowHeight);

    int drawn = 0;
    std::vector<int> rowTops;
    while (at.row < section.rows && drawn < limit) {
        rowTops.push_back(state.pageCursor);
        left = x;
        for (const TReportColumn& column : data.columns) {
            rowHeight = canvas.TextHeight(column.header);
            const AnsiString text = table.cell(column.key, static_cast<int>(at.section), at.row);
            DrawCellText(canvas,
                         TRect{left + 200, state.pageCursor, left + column.width - 200, HeldSum(state.pageCursor, rowHeight)},
                         platform::Cp1251ToUtf16(text), column.formats);
            left = HeldSum(left, column.width);
        }
        ++at.row;
        ++drawn;
        state.pageCursor = HeldSum(state.pageCursor, rowHeight);
        if (state.pageCursor + 3 * rowHeight >= state.dataBottom) {
            pageFull = true;
            break;
        }
    }
    if (at.row >= section.rows) {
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
        left = HeldSum(left, data.columns[i].width);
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
        bool firstOnPage = true;
        do {
            pageFull = DrawBlock(canvas, report, state, whole, at, firstOnPage);
            firstOnPage = false;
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
