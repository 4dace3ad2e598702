/*
 * Draws a run's printed results onto a print preview in three stages that share one page state:
 * the results table, then the lap tables when the run prints detailed laps, then the comments.
 * TResultsDrawing holds the run, its event, the template, the page setup and the draw state
 * (cursor, left edge, data bottom, data font size). pageFull_ is set by a stage when its space
 * runs out, and the next place that draws answers it by starting a new page. lists_ holds the
 * competitor lists that the table's cell function indexes by section, so they live as long as the
 * drawing.
 */
#include "reports/RunResultsReport.h"

#include <algorithm>
#include <ctime>

#include "engine/RunLogCells.h"
#include "engine/TRun.h"
#include "model/TCompetitorInfo.h"
#include "model/TSportEvent.h"
#include "platform/cformat.h"
#include "platform/clock.h"
#include "reports/LapTableDrawing.h"
#include "reports/ReportTable.h"
#include "reports/RunReportFields.h"

namespace reports {

namespace {

// One drawing of a run's results: the template, the page set-up and the state it passes from the
// table to the lap tables and on to the comments.
class TResultsDrawing {
public:
    // fields_ expands header and footer keys with row 0 and no list, so competitor keys give "" in
    // them.
    TResultsDrawing(const TRun& run, TPrintPreview& preview, const TReportTemplate& report)
        : run_(run), event_(EventOf(run)), preview_(preview), report_(report),
          fields_([this](const AnsiString& key) { return ExpandReportVariable(run_, key, 0, nullptr); })
    {
    }

    void Draw()
    {
        // The page setup is applied before the document begins; ResetPageState and every new page
        // use it.
        setup_ = report_.ApplyPageSetup(preview_);
        // The scope ends the document on every way out of Draw, an exception included.
        TPrintDocumentScope document(preview_);
        ResetPageState(preview_, setup_, state_);
        preview_.Canvas()->Font.Name = kReportFontName;
        // The table's result tells the lap tables whether they must start on a new page.
        pageFull_ = DrawReportTable(preview_, report_, setup_, state_, Table(), fields_);
        // Without a data font the lap tables and comments keep the size the table ended with.
        if (state_.dataFontSize == 0) state_.dataFontSize = preview_.Canvas()->Font.Size();
        if (run_.GetPrintDetailedLaps()) DrawLapTables();
        DrawComments();
    }

private:
    bool Shown(const TRunCompetitor* c) const
    {
        // With the log filter on, only the competitor whose transponder equals the filter
        // transponder is shown; with it off, every competitor is.
        return !run_.GetLogFilterOn() || c->GetTransponder() == run_.GetFilterTransponder();
    }

    // The table's lists: one of all competitors, or one per class group in split mode. With the log
    // filter on, only the filter transponder's competitor, and in split mode only its class.
    TReportTable Table()
    {
        TReportTable table;
        table.split = run_.GetSplitClasses() != 0;
        // "Laps only" is passed as skipTable, leaving the table drawing to DrawReportTable.
        table.skipTable = run_.lapsOnly != 0;
        if (table.split) {
            for (const TClassResults& group : run_.GetClassGroups()) {
                TCompetitorList list;
                for (TRunCompetitor* c : group.competitors)
                    if (Shown(c)) list.push_back(c);
                // Only under the log filter is a class group without shown competitors dropped;
                // otherwise an empty group still gets its section heading.
                if (list.empty() && run_.GetLogFilterOn()) continue;
                const AnsiString name = event_ ? event_->GetClassName(group.classId) : AnsiString();
                lists_.push_back(std::move(list));
                // Each section is pushed together with its list, so a section index is also the
                // index into lists_. The count comes from lists_.back() because list has been
                // moved.
                table.sections.push_back({true, platform::Cp1251ToUtf16(name), static_cast<int>(lists_.back().size())});
            }
        } else {
            TCompetitorList list;
            for (int i = 0; i < run_.GetCompetitorCount(); ++i)
                if (TRunCompetitor* c = run_.GetCompetitor(i); Shown(c)) list.push_back(c);
            lists_.push_back(std::move(list));
            table.sections.push_back({false, UnicodeString(), static_cast<int>(lists_.back().size())});
        }
        // The cell function looks up rows in lists_ by section, which is why lists_ is a member
        // and not local to Table.
        table.cell = [this](const AnsiString& key, int section, int row) {
            return ExpandReportVariable(run_, key, row, &lists_[static_cast<size_t>(section)]);
        };
        return table;
    }

    // Gives the top of the new page's data area, which callers take as the top of their columns.
    int NewPage() { return BeginFollowingPage(preview_, report_, setup_, state_, fields_); }

    TCanvas& Canvas() { return *preview_.Canvas(); }

    // The sum of the best sector times when the first counted lap has no more sectors than those.
    static int TheoreticalBestLap(const TRunCompetitor& c)
    {
        // Gives 0 when there is no first counted lap, or when that lap has more sectors than have
        // been seen. Example: with 3 sectors seen, a 3-sector first lap sums bestSectors[0..2],
        // while a 4-sector one gives 0.
        const TRunHit* first = c.GetQualLapHit(0);
        // The clamp keeps the bestSectors indexes inside its kSectorSlots slots.
        const int n = std::clamp(c.sectorsSeen, 0, kSectorSlots);
        if (!first || first->sectorCount > n) return 0;
        int sum = 0;
        for (int s = 0; s < n; ++s) sum += c.bestSectors[s];
        return sum;
    }

    void DrawLapTables()
    {
        // lh is measured in the font the table left, before the data size is set.
        const int lh = Canvas().TextHeight(u" ");
        Canvas().Font.SetSize(state_.dataFontSize);
        TLapTableColumns columns;
        columns.line = lh;
        // At most three sector columns, whatever the run's sector count.
        columns.sectors = std::min(run_.GetMaxSectorCount(), 3);
        Canvas().Font.Style = fsBold;
        // Widths are measured in bold so that cells drawn bold fit.
        columns.numberWidth = Canvas().TextWidth(u" 000");
        columns.timeWidth = Canvas().TextWidth(u" 0:00.000");
        const int w = columns.Width();
        Canvas().Font.Style = 0;

        // One blank line between the table and the lap tables.
        state_.pageCursor += lh;
        int areaTop = state_.pageCursor;
        std::vector<const TRunCompetitor*> laps;
        int mostLaps = 0;
        for (int i = 0; i < run_.GetCompetitorCount(); ++i) {
            const TRunCompetitor* c = run_.GetCompetitor(i);
            // The scan stops at the first competitor without laps; no later competitor gets a lap
            // table.
            if (c->GetLaps() <= 0) break;
            if (!Shown(c)) continue;
            laps.push_back(c);
            mostLaps = std::max(mostLaps, c->GetLaps());
        }
        // With fewer than 6 lines left, the first lap table starts on a new page.
        if (state_.pageCursor + 6 * lh >= state_.dataBottom) pageFull_ = true;

        // The highest lap count among the shown competitors, passed as the same text to every row.
        const UnicodeString lapCountText = platform::Utf8ToUtf16(std::to_string(mostLaps));
        size_t current = 0;
        int lap = 0;
        bool moved = false;
        // Moves the drawing area one column to the right; past the last column the page is full.
        const auto nextColumn = [&] {
            state_.pageLeft += w + 300;
            state_.pageCursor = areaTop;
            if (state_.pageLeft + w + 50 >= state_.pageRight) {
                pageFull_ = true;
                moved = true;
            }
        };
        while (current < laps.size()) {
            if (pageFull_) {
                // The area top becomes the data top of the new page, so columns there start below
                // its header.
                areaTop = NewPage();
                pageFull_ = false;
            }
            const TRunCompetitor& c = *laps[current];
            TCanvas& canvas = Canvas();
            const int left = state_.pageLeft;
            // A heading goes at each competitor's first lap, and again when its table goes on
            // after a new page.
            if (lap == 0 || moved) {
                // A heading needs 4 lines; where even the area top has fewer it is drawn there all the
                // same, or no column and no page would ever take it.
                if (state_.pageCursor + 4 * lh >= state_.dataBottom && state_.pageCursor != areaTop) {
                    nextColumn();
                    continue;
                }
                moved = false;
                DrawLapHeading(canvas, columns, left, state_.pageCursor,
                               platform::Cp1251ToUtf16(platform::Format("#%d ", c.GetPlace()) + c.GetName()),
                               LapHeadingSecondLine(event_, c.GetNumberText(), c.GetRegistryId()), TheoreticalBestLap(c));
                // The heading takes 3 lines. The 4 lines asked for above leave room for at least
                // one lap row beneath it.
                state_.pageCursor += 3 * lh;
            }

            // Laps count from index 0. A null hit draws a row of empty cells.
            const TRunHit* hit = c.GetLapHit(lap);
            std::vector<TLapTableCell> sectors;
            for (int s = 0; s < columns.sectors; ++s) {
                const bool has = hit && s < hit->sectorCount;
                // A sector cell is marked when its time equals the competitor's best for that
                // sector.
                sectors.push_back({has ? platform::Cp1251ToUtf16(HitColumnText(*hit, -(s + 1))) : UnicodeString(),
                                   has && hit->sectorTimes[s] == c.bestSectors[s]});
            }
            DrawLapRow(canvas, columns, left, state_.pageCursor, lapCountText,
                       hit ? platform::Utf8ToUtf16(std::to_string(hit->lapNumber)) : UnicodeString(),
                       {hit ? platform::Cp1251ToUtf16(FormatLapTime(static_cast<uint32_t>(hit->lapTime))) : UnicodeString(),
                        hit && hit->lapTime == c.GetBestLapTime()},
                       sectors);
            ++lap;
            state_.pageCursor += lh;
            // After the competitor's last lap, the next competitor starts with lap 0, which brings
            // its heading.
            if (lap >= c.GetLaps()) {
                lap = 0;
                ++current;
            }
            // With fewer than 3 lines left, the table goes on in the next column.
            if (state_.pageCursor + 3 * lh >= state_.dataBottom) nextColumn();
        }
        state_.pageCursor += Canvas().TextHeight(u" ");
    }

    static UnicodeString TimeOfDay(uint32_t seconds)
    {
        std::tm tm{};
        // The comment's key is a time in seconds; a failed local-time conversion gives an empty
        // time.
        if (!platform::SystemClock().LocalTime(seconds, tm)) return UnicodeString();
        char text[32];
        // %T writes hh:mm:ss, which fits in 32 bytes; n is the length written.
        const size_t n = std::strftime(text, sizeof text, "%T", &tm);
        return platform::Utf8ToUtf16(std::string(text, n));
    }

    void DrawComments()
    {
        // wp is the printable width; comment columns are a third of it wide.
        const int wp = preview_.PaperWidth() - setup_.rightMargin - setup_.leftMargin;
        int commentTop = state_.pageCursor;
        int number = 0;
        for (const TCommentItem& comment : run_.Comments()) {
            if (pageFull_) {
                commentTop = NewPage();
                pageFull_ = false;
            }
            TCanvas& canvas = Canvas();
            const int lh = canvas.TextHeight(u" ");
            // Comments are numbered from 1 in the run's order.
            const UnicodeString text = platform::Utf8ToUtf16(platform::Format("%d.  ", ++number)) + TimeOfDay(comment.key) +
                                       u"  " + platform::Cp1251ToUtf16(comment.text);
            canvas.TextOut(state_.pageLeft, state_.pageCursor, text);
            state_.pageCursor += lh;
            if (state_.pageCursor + 3 * lh >= state_.dataBottom) {
                // Starting at the left margin, this allows two columns per page: the first move
                // passes the test, and the second fails it and fills the page. A new page follows
                // only when another comment remains.
                if (state_.pageLeft < setup_.leftMargin + wp / 3) {
                    state_.pageLeft += wp / 3;
                    state_.pageCursor = commentTop;
                } else {
                    pageFull_ = true;
                }
            }
        }
    }

    const TRun& run_;
    const TSportEvent* event_;
    TPrintPreview& preview_;
    const TReportTemplate& report_;
    TFieldText fields_;
    TPageSetup setup_;
    TReportDrawState state_;
    // One list per table section, in section order.
    std::vector<TCompetitorList> lists_;
    // Set by whichever stage ran out of room; the next stage or iteration answers it with a new
    // page.
    bool pageFull_ = false;
};

} // namespace

// Does nothing without a preview, or when the template has no report.
void PrintResults(const TRun& run, TPrintPreview* preview)
{
    if (!preview) return;
    const TReportTemplate report(run.GetReportTemplate());
    if (!report.HasReport()) return;
    // A new drawing object each call, so lists_ and the page state start empty.
    TResultsDrawing(run, *preview, report).Draw();
}

TDrawProc ResultsDrawProc(const TRun& run)
{
    // The run is captured by reference. A null preview reaches PrintResults and draws nothing.
    return [&run](TPrintPreview* preview) { PrintResults(run, preview); };
}

} // namespace reports
