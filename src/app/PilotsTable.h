#pragma once
// The pilots table of the registration page without its widgets: one row per pilot (free competitor),
// one column per kind of run (the first word of a run name), in each cell the pilot's result in the
// runs of that kind; and the texts the table exchanges with the clipboard. No Qt. GUI thread only.
#include <vector>

#include "platform/strings.h"

class TRun;
class TSportEvent;
struct TFreeCompetitor;

class TPilotsTable {
public:
    // Collects every pilot's runs and one run per kind (the first collected, the columns ordered by
    // the start of those runs). Runs met for the first time load their passings. A null event only
    // empties the columns.
    void Rebuild(TSportEvent* event);
    // The event is about to go: no column may name one of its runs any more.
    void Forget() { columnRuns.clear(); }

    // One run per column, each the representative of its kind; runs the open event owns.
    std::vector<TRun*> columnRuns;

    // The text before the first blank of a run name, the whole name without one.
    static AnsiString FirstWord(const AnsiString& runName);
    // First words ascending, ordinal over UTF-16 code units.
    static bool CompareRunNames(const TRun* a, const TRun* b);
    // Starts ascending (the start date's day plus the start time's fraction of a day).
    static bool CompareRunStarts(const TRun* a, const TRun* b);
    // The pilot's cell in the column of this run: a lap time, a sum of points or a position, the
    // kind chosen by the column's run; empty for none.
    static AnsiString GetPilotRunCell(const TFreeCompetitor& pilot, const TRun* column);

    // The names a pasted text gives, one a line (CR LF, LF or CR; a break at the very end makes no
    // line), trimmed and cut to the longest name, blank lines skipped; a tab inside a name becomes a
    // blank. A text of one line gives none.
    static std::vector<UnicodeString> PastedNames(const UnicodeString& text);
    // The table as clipboard text: every caption followed by a tab, CR LF; then each row's cells
    // joined by tabs, CR LF. Tabs and line breaks inside a cell become blanks, so a cell never
    // splits the table.
    static UnicodeString ClipboardTable(const std::vector<UnicodeString>& captions,
                                        const std::vector<std::vector<UnicodeString>>& rows);
};
