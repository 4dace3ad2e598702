// The lap tables of a protocol: a boxed table per competitor with laps, in protocol order, running
// down the page in columns and on to further pages.
#include <algorithm>
#include <string>

#include "engine/TRunHit.h"
#include "model/TCompetitorInfo.h"
#include "model/TComplexProtocol.h"
#include "model/TSportEvent.h"
#include "platform/cformat.h"
#include "reports/ProtocolReport.h"
#include "reports/ReportTable.h"

namespace reports {

namespace {

constexpr TTextFormat kLeftFormats = tfLeft | tfSingleLine | tfEndEllipsis;
constexpr TTextFormat kRightFormats = tfRight | tfSingleLine;
constexpr int kMaxSectorColumns = 3;

UnicodeString Wide(const AnsiString& text) { return platform::Cp1251ToUtf16(text); }

// The widths of one drawing: number column, time column (and each sector column), whole table.
struct TLapTableLayout {
    int line = 0;
    int sectors = 0;
    int numberWidth = 0;
    int timeWidth = 0;
    int width = 0;
    UnicodeString lapCountText;   // the largest lap count, which sizes the number cell
};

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

// The sum of the best sectors when they cover every sector of the best lap; 0 otherwise.
int32_t TheoreticalLap(const TPC& line)
{
    if (line.countedLaps.empty() || line.bestSectors.size() < line.countedLaps.front().sectors.size()) return 0;
    uint32_t sum = 0;
    for (int32_t t : line.bestSectors) sum += static_cast<uint32_t>(t);
    return static_cast<int32_t>(sum);
}

// The two title lines, the box and the column labels of a competitor's table.
void DrawTitle(TCanvas& canvas, TReportDrawState& state, const TLapTableLayout& g, const TPC& line, int index,
               const TSportEvent* event)
{
    const int h = g.line;
    const int left = state.pageLeft;
    const int right = left + g.width;
    canvas.Font.Style |= fsBold;
    canvas.TextRect(TRect{left, state.pageCursor, right, state.pageCursor + h},
                    Wide(platform::Format("#%d ", index + 1) + line.name), kLeftFormats);
    state.pageCursor += h;

    AnsiString second = line.numberText;
    if (const TCompetitorInfo* info = event ? event->FindCompetitorById(line.registryId) : nullptr)
        second += " (" + event->GetClassShortName(info->GetClassId()) + ")";
    const int top = state.pageCursor;
    Outline(canvas, left, top, right, top + 2 * h);
    const TRect secondLine{left + 100, top, right - 100, top + h};
    canvas.TextRect(secondLine, Wide(second), kLeftFormats);
    if (const int32_t theoretical = TheoreticalLap(line))
        canvas.TextRect(secondLine, Wide(platform::Ansi("Теор: ") + FormatLapTime(static_cast<uint32_t>(theoretical))),
                        kLeftFormats | tfRight);   // at the right end of the line
    canvas.Font.Style &= ~fsBold;

    canvas.MoveTo(left, top + h);
    canvas.LineTo(right, top + h);
    VerticalLine(canvas, left + g.numberWidth, top + h, top + 2 * h);
    canvas.TextOut(left + 200, top + h, u"#");
    const int timeEnd = left + g.numberWidth + g.timeWidth;
    VerticalLine(canvas, timeEnd, top + h, top + 2 * h);
    canvas.TextOut(left + g.numberWidth + 200, top + h, u"Время");
    for (int s = 0; s < g.sectors; ++s) {
        const int x = timeEnd + s * g.timeWidth;
        VerticalLine(canvas, x, top + h, top + 2 * h);
        canvas.TextOut(x + 200, top + h, Wide(platform::Format("S%d", s + 1)));
    }
    state.pageCursor += 2 * h;
}

void DrawLapRow(TCanvas& canvas, TReportDrawState& state, const TLapTableLayout& g, const TPC& line,
                const TLapItem& lap)
{
    const int h = g.line;
    const int left = state.pageLeft;
    const int top = state.pageCursor;
    Outline(canvas, left, top, left + g.width, top + h);
    VerticalLine(canvas, left + g.numberWidth, top, top + h);
    canvas.TextRect(TRect{left + 100, top, left + 100 + canvas.TextWidth(g.lapCountText) + 400, top + h},
                    lap.lapNumber != 0 ? Wide(platform::Format("%d", lap.lapNumber)) : UnicodeString(), kLeftFormats);

    if (lap.time == line.bestLap) canvas.Font.Style |= fsBold;
    canvas.TextRect(TRect{left + g.numberWidth, top, left + g.numberWidth + g.timeWidth - 50, top + h},
                    Wide(FormatLapTime(static_cast<uint32_t>(lap.time))), kRightFormats);
    canvas.Font.Style &= ~fsBold;

    for (int s = 0; s < g.sectors; ++s) {
        VerticalLine(canvas, left + g.numberWidth + g.timeWidth + s * g.timeWidth, top, top + h);
        const size_t at = static_cast<size_t>(s);
        const bool has = at < lap.sectors.size();
        if (has && at < line.bestSectors.size() && lap.sectors[at] == line.bestSectors[at]) canvas.Font.Style |= fsBold;
        canvas.TextRect(TRect{left + g.numberWidth + (s + 1) * g.timeWidth, top,
                              left + g.numberWidth + (s + 2) * g.timeWidth - 50, top + h},
                        has ? Wide(FormatLapTime(static_cast<uint32_t>(lap.sectors[at]))) : UnicodeString(),
                        kRightFormats);
        canvas.Font.Style &= ~fsBold;
    }
    state.pageCursor += h;
}

} // namespace

void PrintAllLaps(const TComplexProtocol& protocol, TPrintPreview& preview, const TReportTemplate& report,
                  const TPageSetup& setup, TReportDrawState& state, const TFieldText& fieldText)
{
    TCanvas* canvas = preview.Canvas();
    if (!canvas) return;
    TLapTableLayout g;
    g.line = canvas->TextHeight(u" ");
    // Without a font of the data element the tables keep the size the canvas has now.
    if (state.dataFontSize == 0) state.dataFontSize = canvas->Font.Size();
    canvas->Font.SetSize(state.dataFontSize);
    g.sectors = std::clamp(protocol.maxSectorCount, 0, kMaxSectorColumns);
    canvas->Font.Style &= ~fsBold;
    g.numberWidth = canvas->TextWidth(u" 0000");
    canvas->Font.Style |= fsBold;
    g.timeWidth = canvas->TextWidth(u" 0:00.000");
    canvas->Font.Style &= ~fsBold;
    g.width = g.numberWidth + g.timeWidth + std::max(g.timeWidth * g.sectors, g.timeWidth);
    state.pageCursor += 2 * g.line;

    std::vector<const TPC*> withLaps;
    size_t mostLaps = 0;
    for (const auto& line : protocol.lines) {
        if (line->allLaps.empty()) continue;
        withLaps.push_back(line.get());
        mostLaps = std::max(mostLaps, line->allLaps.size());
    }
    g.lapCountText = Wide(std::to_string(mostLaps));
    bool newPage = state.pageCursor + 6 * g.line >= state.dataBottom;
    int columnTop = state.pageCursor;
    if (withLaps.empty()) return;

    const TSportEvent* event = protocol.GetEvent();
    size_t competitor = 0;
    size_t lap = 0;
    bool repeatTitle = false;
    // A page just begun draws its first title even when fewer than four lines fit, so the moves to
    // further columns and pages always end.
    bool freshPage = false;
    for (;;) {
        if (newPage) {
            columnTop = BeginFollowingPage(preview, report, setup, state, fieldText, kProtocolReportDialect);
            canvas = preview.Canvas();
            newPage = false;
            freshPage = true;
        }
        const TPC& line = *withLaps[competitor];
        if (lap == 0 || repeatTitle) {
            if (state.pageCursor + 4 * g.line >= state.dataBottom && !freshPage) {
                state.pageLeft += g.width + 100;
                state.pageCursor = columnTop;
                if (state.pageLeft + g.width >= state.pageRight) newPage = repeatTitle = true;
                continue;
            }
            repeatTitle = false;
            DrawTitle(*canvas, state, g, line, static_cast<int>(competitor), event);
        }
        freshPage = false;
        DrawLapRow(*canvas, state, g, line, line.allLaps[lap]);
        if (++lap == line.allLaps.size()) {
            lap = 0;
            if (++competitor == withLaps.size()) return;
        }
        if (state.pageCursor + 3 * g.line >= state.dataBottom) {
            state.pageLeft += g.width + 300;
            state.pageCursor = columnTop;
            if (state.pageLeft + g.width + 50 >= state.pageRight) newPage = repeatTitle = true;
        }
    }
}

} // namespace reports
