#include "app/PilotsTable.h"

#include <algorithm>

#include "engine/PointsToStr.h"
#include "engine/TRun.h"
#include "engine/TRunCompetitor.h"
#include "engine/TRunHit.h"
#include "engine/TextLimits.h"
#include "model/TFreeCompetitor.h"
#include "model/TGroup.h"
#include "model/TSportEvent.h"
#include "platform/strings.h"

namespace {

bool SeatsPilot(const TRun* run, int32_t pilotId)
{
    for (int i = 0; i < run->GetCompetitorCount(); ++i) {
        const int32_t seated = run->GetCompetitor(i)->freeCompetitorId;
        if (seated >= 0 && seated == pilotId) return true;
    }
    return false;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == u'\u00A0'; }

// Tabs and line breaks would split a cell of the clipboard table.
UnicodeString OneCell(UnicodeString text)
{
    for (char16_t& c : text)
        if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
    return text;
}

} // namespace

AnsiString TPilotsTable::FirstWord(const AnsiString& runName) { return runName.substr(0, runName.find(' ')); }

bool TPilotsTable::CompareRunNames(const TRun* a, const TRun* b)
{
    // std::u16string compares code unit by code unit.
    return platform::Cp1251ToUtf16(FirstWord(a->GetName())) < platform::Cp1251ToUtf16(FirstWord(b->GetName()));
}

bool TPilotsTable::CompareRunStarts(const TRun* a, const TRun* b) { return a->GetDateTime().Val < b->GetDateTime().Val; }

AnsiString TPilotsTable::GetPilotRunCell(const TFreeCompetitor& pilot, const TRun* column)
{
    // The model works the number out for its result sort too; the column's run says what it is.
    const double result = GetFreeCompetitorResult(pilot, column);
    if (column->GetRunMode() != TRunMode::Race) return FormatLapTime(static_cast<uint32_t>(result));
    if (result == 0) return AnsiString();
    if (RaceWithPoints(column)) return PointsToStr(static_cast<float>(result));
    return std::to_string(static_cast<int32_t>(result));
}

void TPilotsTable::Rebuild(TSportEvent* event)
{
    columnRuns.clear();
    if (!event) return;
    const int pilots = event->GetFreeCompetitorCount();
    for (int p = 0; p < pilots; ++p) event->GetFreeCompetitor(p)->runs.clear();

    for (int g = 0; g < event->GetGroupCount(); ++g) {
        const Dravik::TGroup* group = event->GetGroup(g);
        for (int r = 0; r < group->GetRunsCount(); ++r) {
            TRun* run = group->GetRun(r);
            for (int p = 0; p < pilots; ++p) {
                TFreeCompetitor* pilot = event->GetFreeCompetitor(p);
                if (!SeatsPilot(run, pilot->id)) continue;
                pilot->runs.push_back(run);
                const bool known = std::any_of(columnRuns.begin(), columnRuns.end(),
                                               [run](const TRun* c) { return c->GetId() == run->GetId(); });
                if (known) continue;
                // The first use of a run reads its passings and calculates its results.
                (void)run->GetLogCount();
                columnRuns.push_back(run);
            }
        }
    }
    // One run per kind, the first collected, then the kinds in the order of their runs' starts.
    std::stable_sort(columnRuns.begin(), columnRuns.end(), CompareRunNames);
    columnRuns.erase(std::unique(columnRuns.begin(), columnRuns.end(),
                                 [](const TRun* a, const TRun* b) { return FirstWord(a->GetName()) == FirstWord(b->GetName()); }),
                     columnRuns.end());
    std::stable_sort(columnRuns.begin(), columnRuns.end(), CompareRunStarts);
}

std::vector<UnicodeString> TPilotsTable::PastedNames(const UnicodeString& text)
{
    std::vector<UnicodeString> names;
    size_t start = 0;
    size_t lines = 0;
    while (start < text.size()) {
        ++lines;
        size_t end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
        // A tab or any other control of the pasted cell is a blank, as in every input.
        const UnicodeString line = platform::SingleLineText(std::u16string_view(text).substr(start, end - start),
                                                            UnicodeString::npos);
        size_t first = 0, last = line.size();
        while (first < last && IsBlank(line[first])) ++first;
        while (last > first && IsBlank(line[last - 1])) --last;
        // A longer name would not read back whole from the registry file.
        if (last > first)
            names.push_back(platform::SingleLineText(std::u16string_view(line).substr(first, last - first), kMaxNameLength));
        // CR LF is one break.
        start = end + (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n' ? 2 : 1);
    }
    // One line alone is no list: pasted by mistake, it would add a pilot nobody asked for.
    if (lines == 1) names.clear();
    return names;
}

UnicodeString TPilotsTable::ClipboardTable(const std::vector<UnicodeString>& captions,
                                           const std::vector<std::vector<UnicodeString>>& rows)
{
    UnicodeString text;
    for (const UnicodeString& caption : captions) {
        text += OneCell(caption);
        text += u'\t';
    }
    text += u"\r\n";
    for (const std::vector<UnicodeString>& row : rows) {
        for (size_t c = 0; c < row.size(); ++c) {
            if (c) text += u'\t';
            text += OneCell(row[c]);
        }
        text += u"\r\n";
    }
    return text;
}
