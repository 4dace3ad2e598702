// The lap tables of a protocol: a boxed table per competitor with laps, in protocol order, running
// down the page in columns and on to further pages.
#include <algorithm>
#include <string>

#include "engine/TRunHit.h"
#include "model/TComplexProtocol.h"
#include "model/TSportEvent.h"
#include "platform/cformat.h"
#include "reports/LapTableDrawing.h"
#include "reports/ProtocolReport.h"
#include "reports/ReportTable.h"

namespace reports {

namespace {

// The most sector columns a table gets, whatever the protocol's sector count.
constexpr int kMaxSectorColumns = 3;

UnicodeString Wide(const AnsiString& text) { return platform::Cp1251ToUtf16(text); }

// The sum of the best sectors when they cover every sector of the best lap; 0 otherwise.
int32_t TheoreticalLap(const TPC& line)
{
    // The best lap's sector count is taken from the first counted lap; fewer best sectors than
    // that give 0, and no theoretical lap is shown.
    if (line.countedLaps.empty() || line.bestSectors.size() < line.countedLaps.front().sectors.size()) return 0;
    uint32_t sum = 0;
    // The sum is made in uint32_t and cast back to int32_t.
    for (int32_t t : line.bestSectors) sum += static_cast<uint32_t>(t);
    return static_cast<int32_t>(sum);
}

void DrawTitle(TCanvas& canvas, TReportDrawState& state, const TLapTableColumns& g, const TPC& line, int index,
               const TSportEvent* event)
{
    // The index is the competitor's place among those with laps, shown 1-based.
    DrawLapHeading(canvas, g, state.pageLeft, state.pageCursor, Wide(platform::Format("#%d ", index + 1) + line.name),
                   LapHeadingSecondLine(event, line.numberText, line.registryId), TheoreticalLap(line));
    // The heading takes three lines.
    state.pageCursor += 3 * g.line;
}

void DrawRow(TCanvas& canvas, TReportDrawState& state, const TLapTableColumns& g, const UnicodeString& lapCountText,
             const TPC& line, const TLapItem& lap)
{
    std::vector<TLapTableCell> sectors;
    // At most g.sectors cells; sectors of the lap beyond that are not shown.
    for (size_t s = 0; s < static_cast<size_t>(g.sectors) && s < lap.sectors.size(); ++s) {
        const int32_t t = lap.sectors[s];
        // A sector is bold when it equals the best time for its index, so tied sectors are all
        // bold.
        sectors.push_back({Wide(FormatLapTime(static_cast<uint32_t>(t))), s < line.bestSectors.size() && t == line.bestSectors[s]});
    }
    DrawLapRow(canvas, g, state.pageLeft, state.pageCursor, lapCountText,
               lap.lapNumber != 0 ? Wide(platform::Format("%d", lap.lapNumber)) : UnicodeString(),
               {Wide(FormatLapTime(static_cast<uint32_t>(lap.time))), lap.time == line.bestLap}, sectors);
    state.pageCursor += g.line;
}

} // namespace

void PrintAllLaps(const TComplexProtocol& protocol, TPrintPreview& preview, const TReportTemplate& report,
                  const TPageSetup& setup, TReportDrawState& state, const TFieldText& fieldText)
{
    TCanvas* canvas = preview.Canvas();
    if (!canvas) return;
    TLapTableColumns g;
    g.line = canvas->TextHeight(u" ");
    // Without a font of the data element the tables keep the size the canvas has now.
    if (state.dataFontSize == 0) state.dataFontSize = canvas->Font.Size();
    canvas->Font.SetSize(state.dataFontSize);
    // Example: a maxSectorCount of 5 gives three columns, and a negative one gives none.
    g.sectors = std::clamp(protocol.maxSectorCount, 0, kMaxSectorColumns);
    canvas->Font.Style &= ~fsBold;
    g.numberWidth = canvas->TextWidth(u" 0000");
    canvas->Font.Style |= fsBold;
    // The time column is measured in bold because best times are drawn bold and must fit.
    g.timeWidth = canvas->TextWidth(u" 0:00.000");
    canvas->Font.Style &= ~fsBold;
    // Two lines of space are left before the first table.
    state.pageCursor += 2 * g.line;

    std::vector<const TPC*> withLaps;
    size_t mostLaps = 0;
    for (const auto& line : protocol.lines) {
        if (line->allLaps.empty()) continue;
        withLaps.push_back(line.get());
        mostLaps = std::max(mostLaps, line->allLaps.size());
    }
    const UnicodeString lapCountText = Wide(std::to_string(mostLaps));
    // With fewer than six lines left on the page, the tables start on a following page.
    bool newPage = state.pageCursor + 6 * g.line >= state.dataBottom;
    int columnTop = state.pageCursor;
    // With no competitor having laps, nothing more is drawn, though the cursor has already moved
    // on by two lines.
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
            // The canvas is fetched again after a new page begins, and the columns start at the
            // top it returns.
            columnTop = BeginFollowingPage(preview, report, setup, state, fieldText, kProtocolReportDialect);
            canvas = preview.Canvas();
            newPage = false;
            freshPage = true;
        }
        const TPC& line = *withLaps[competitor];
        // A title is drawn at a competitor's first lap, and again when the competitor's table goes
        // on to a new page.
        if (lap == 0 || repeatTitle) {
            // A title needs four lines, its three and one row; otherwise the table moves to the
            // next column 100 further right, or to a new page when that column would not fit.
            if (state.pageCursor + 4 * g.line >= state.dataBottom && !freshPage) {
                state.pageLeft += g.Width() + 100;
                state.pageCursor = columnTop;
                if (state.pageLeft + g.Width() >= state.pageRight) newPage = repeatTitle = true;
                // The loop runs again for the same competitor and lap, now in the new column or
                // page.
                continue;
            }
            repeatTitle = false;
            DrawTitle(*canvas, state, g, line, static_cast<int>(competitor), event);
        }
        freshPage = false;
        DrawRow(*canvas, state, g, lapCountText, line, line.allLaps[lap]);
        if (++lap == line.allLaps.size()) {
            lap = 0;
            // After the last competitor's last lap, nothing more is drawn.
            if (++competitor == withLaps.size()) return;
        }
        // With fewer than three lines left, the rows go on in the next column 300 further right
        // without a new title; a new page is begun when the column would pass pageRight.
        if (state.pageCursor + 3 * g.line >= state.dataBottom) {
            state.pageLeft += g.Width() + 300;
            state.pageCursor = columnTop;
            if (state.pageLeft + g.Width() + 50 >= state.pageRight) newPage = repeatTitle = true;
        }
    }
}

} // namespace reports
