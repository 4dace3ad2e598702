#include "reports/RunResultsReport.h"

#include <algorithm>
#include <ctime>

#include "engine/TRun.h"
#include "model/TCompetitorInfo.h"
#include "model/TSportEvent.h"
#include "platform/cformat.h"
#include "platform/clock.h"
#include "reports/ReportTable.h"
#include "reports/RunReportFields.h"

namespace reports {

namespace {

// One drawing of a run's results: the template, the page set-up and the state it passes from the
// table to the lap tables and on to the comments.
class TResultsDrawing {
public:
    TResultsDrawing(const TRun& run, TPrintPreview& preview, const TReportTemplate& report)
        : run_(run), event_(EventOf(run)), preview_(preview), report_(report),
          fields_([this](const AnsiString& key) { return ExpandReportVariable(run_, key, 0, nullptr); })
    {
    }

    void Draw()
    {
        setup_ = report_.ApplyPageSetup(preview_);
        TPrintDocumentScope document(preview_);
        ResetPageState(preview_, setup_, state_);
        preview_.Canvas()->Font.Name = kReportFontName;
        pageFull_ = DrawReportTable(preview_, report_, setup_, state_, Table(), fields_);
        // Without a data font the lap tables and comments keep the size the table ended with.
        if (state_.dataFontSize == 0) state_.dataFontSize = preview_.Canvas()->Font.Size();
        if (run_.GetPrintDetailedLaps()) DrawLapTables();
        DrawComments();
    }

private:
    bool Shown(const TRunCompetitor* c) const
    {
        return !run_.GetLogFilterOn() || c->GetTransponder() == run_.GetFilterTransponder();
    }

    // The table's lists: one of all competitors, or one per class group in split mode. With the log
    // filter on, only the filter transponder's competitor, and in split mode only its class.
    TReportTable Table()
    {
        TReportTable table;
        table.split = run_.GetSplitClasses() != 0;
        table.skipTable = run_.lapsOnly != 0;
        if (table.split) {
            for (const TClassResults& group : run_.GetClassGroups()) {
                TCompetitorList list;
                for (TRunCompetitor* c : group.competitors)
                    if (Shown(c)) list.push_back(c);
                if (list.empty() && run_.GetLogFilterOn()) continue;
                const AnsiString name = event_ ? event_->GetClassName(group.classId) : AnsiString();
                lists_.push_back(std::move(list));
                table.sections.push_back({true, platform::Cp1251ToUtf16(name), static_cast<int>(lists_.back().size())});
            }
        } else {
            TCompetitorList list;
            for (int i = 0; i < run_.GetCompetitorCount(); ++i)
                if (TRunCompetitor* c = run_.GetCompetitor(i); Shown(c)) list.push_back(c);
            lists_.push_back(std::move(list));
            table.sections.push_back({false, UnicodeString(), static_cast<int>(lists_.back().size())});
        }
        table.cell = [this](const AnsiString& key, int section, int row) {
            return ExpandReportVariable(run_, key, row, &lists_[static_cast<size_t>(section)]);
        };
        return table;
    }

    int NewPage() { return BeginFollowingPage(preview_, report_, setup_, state_, fields_); }

    TCanvas& Canvas() { return *preview_.Canvas(); }

    // The start number, and the short class name when the registry knows the competitor once.
    UnicodeString SecondHeadingLine(const TRunCompetitor& c) const
    {
        AnsiString text = c.GetNumberText();
        if (const TCompetitorInfo* info = event_ ? event_->FindCompetitorById(c.GetRegistryId()) : nullptr)
            text += " (" + event_->GetClassShortName(info->GetClassId()) + ")";
        return platform::Cp1251ToUtf16(text);
    }

    // The sum of the best sector times when the first counted lap has no more sectors than those.
    static int TheoreticalBestLap(const TRunCompetitor& c)
    {
        const TRunHit* first = c.GetQualLapHit(0);
        const int n = std::clamp(c.sectorsSeen, 0, kSectorSlots);
        if (!first || first->sectorCount > n) return 0;
        int sum = 0;
        for (int s = 0; s < n; ++s) sum += c.bestSectors[s];
        return sum;
    }

    void DrawLapTables()
    {
        const int lh = Canvas().TextHeight(u" ");
        Canvas().Font.SetSize(state_.dataFontSize);
        const int k = std::min(run_.GetMaxSectorCount(), 3);
        Canvas().Font.Style = fsBold;
        const int w1 = Canvas().TextWidth(u" 000");
        const int w2 = Canvas().TextWidth(u" 0:00.000");
        const int w3 = std::max(k * w2, w2);
        const int w = w1 + w2 + w3;
        Canvas().Font.Style = 0;

        state_.pageCursor += lh;
        int areaTop = state_.pageCursor;
        std::vector<const TRunCompetitor*> laps;
        int mostLaps = 0;
        for (int i = 0; i < run_.GetCompetitorCount(); ++i) {
            const TRunCompetitor* c = run_.GetCompetitor(i);
            if (c->GetLaps() <= 0) break;
            if (!Shown(c)) continue;
            laps.push_back(c);
            mostLaps = std::max(mostLaps, c->GetLaps());
        }
        if (state_.pageCursor + 6 * lh >= state_.dataBottom) pageFull_ = true;

        const TTextFormat a = tfLeft | tfSingleLine | tfEndEllipsis;
        const TTextFormat b = tfRight | tfSingleLine;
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
                areaTop = NewPage();
                pageFull_ = false;
            }
            const TRunCompetitor& c = *laps[current];
            TCanvas& canvas = Canvas();
            const int left = state_.pageLeft;
            if (lap == 0 || moved) {
                // A heading needs 4 lines; where even the area top has fewer it is drawn there all the
                // same, or no column and no page would ever take it.
                if (state_.pageCursor + 4 * lh >= state_.dataBottom && state_.pageCursor != areaTop) {
                    nextColumn();
                    continue;
                }
                moved = false;
                canvas.Font.Style = fsBold;
                const int y0 = state_.pageCursor;
                canvas.TextRect(TRect{left, y0, left + w, y0 + lh},
                                platform::Cp1251ToUtf16(platform::Format("#%d ", c.GetPlace()) + c.GetName()), a);
                state_.pageCursor += lh;
                const int y1 = state_.pageCursor;
                canvas.MoveTo(left, y1);
                canvas.LineTo(left, y1 + 2 * lh);
                canvas.LineTo(left + w, y1 + 2 * lh);
                canvas.LineTo(left + w, y1);
                canvas.LineTo(left, y1);
                const TRect second{left + 100, y1, left + w - 100, y1 + lh};
                canvas.TextRect(second, SecondHeadingLine(c), a);
                if (const int theoretical = TheoreticalBestLap(c))
                    canvas.TextRect(second,
                                    u"Теор: " + platform::Cp1251ToUtf16(FormatLapTime(static_cast<uint32_t>(theoretical))),
                                    tfRight | tfSingleLine | tfEndEllipsis);
                canvas.Font.Style = 0;
                canvas.MoveTo(left, y1 + lh);
                canvas.LineTo(left + w, y1 + lh);
                canvas.MoveTo(left + w1, y1 + lh);
                canvas.LineTo(left + w1, y1 + 2 * lh);
                canvas.TextOut(left + 200, y1 + lh, u"#");
                canvas.MoveTo(left + w1 + w2, y1 + lh);
                canvas.LineTo(left + w1 + w2, y1 + 2 * lh);
                canvas.TextOut(left + w1 + 200, y1 + lh, u"Время");
                for (int s = 0; s < k; ++s) {
                    const int x = left + w1 + w2 + s * w2;
                    canvas.MoveTo(x, y1 + lh);
                    canvas.LineTo(x, y1 + 2 * lh);
                    canvas.TextOut(x + 200, y1 + lh, platform::Utf8ToUtf16(platform::Format("S%d", s + 1)));
                }
                state_.pageCursor += 2 * lh;
            }

            const int y = state_.pageCursor;
            const TRunHit* hit = c.GetLapHit(lap);
            canvas.MoveTo(left, y);
            canvas.LineTo(left, y + lh);
            canvas.LineTo(left + w, y + lh);
            canvas.LineTo(left + w, y);
            canvas.LineTo(left, y);
            const int numberWidth = canvas.TextWidth(platform::Utf8ToUtf16(std::to_string(mostLaps)));
            canvas.TextRect(TRect{left + 100, y, left + 100 + numberWidth + 400, y + lh},
                            hit ? platform::Utf8ToUtf16(std::to_string(hit->lapNumber)) : UnicodeString(), a);
            canvas.MoveTo(left + w1, y);
            canvas.LineTo(left + w1, y + lh);
            TRect cell{left + w1, y, left + w1 + w2 - 50, y + lh};
            if (hit && hit->lapTime == c.GetBestLapTime()) canvas.Font.Style = fsBold;
            canvas.TextRect(cell, hit ? platform::Cp1251ToUtf16(FormatLapTime(static_cast<uint32_t>(hit->lapTime))) : UnicodeString(),
                            b);
            canvas.Font.Style = 0;
            for (int s = 0; s < k; ++s) {
                const int x = left + w1 + w2 + s * w2;
                canvas.MoveTo(x, y);
                canvas.LineTo(x, y + lh);
                cell.Left += w2;
                cell.Right += w2;
                const bool has = hit && s < hit->sectorCount;
                if (has && hit->sectorTimes[s] == c.bestSectors[s]) canvas.Font.Style = fsBold;
                canvas.TextRect(cell, has ? platform::Cp1251ToUtf16(hit->GetColumnText(-(s + 1))) : UnicodeString(), b);
                canvas.Font.Style = 0;
            }
            ++lap;
            state_.pageCursor += lh;
            if (lap >= c.GetLaps()) {
                lap = 0;
                ++current;
            }
            if (state_.pageCursor + 3 * lh >= state_.dataBottom) nextColumn();
        }
        state_.pageCursor += Canvas().TextHeight(u" ");
    }

    static UnicodeString TimeOfDay(uint32_t seconds)
    {
        std::tm tm{};
        if (!platform::SystemClock().LocalTime(seconds, tm)) return UnicodeString();
        char text[32];
        const size_t n = std::strftime(text, sizeof text, "%T", &tm);
        return platform::Utf8ToUtf16(std::string(text, n));
    }

    void DrawComments()
    {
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
            const UnicodeString text = platform::Utf8ToUtf16(platform::Format("%d.  ", ++number)) + TimeOfDay(comment.key) +
                                       u"  " + platform::Cp1251ToUtf16(comment.text);
            canvas.TextOut(state_.pageLeft, state_.pageCursor, text);
            state_.pageCursor += lh;
            if (state_.pageCursor + 3 * lh >= state_.dataBottom) {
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
    std::vector<TCompetitorList> lists_;
    bool pageFull_ = false;
};

} // namespace

void PrintResults(const TRun& run, TPrintPreview* preview)
{
    if (!preview) return;
    const TReportTemplate report(run.GetReportTemplate());
    if (!report.HasReport()) return;
    TResultsDrawing(run, *preview, report).Draw();
}

TDrawProc ResultsDrawProc(const TRun& run)
{
    return [&run](TPrintPreview* preview) { PrintResults(run, preview); };
}

} // namespace reports
