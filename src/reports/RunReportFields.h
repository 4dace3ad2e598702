#pragma once
// The text behind a field key of a run report template: event header, run, date and competitor
// values. Keys compare without regard to letter case, except the numbers' patterns.
#include <vector>

#include "platform/strings.h"

class TRun;
class TRunCompetitor;
class TSportEvent;

namespace reports {

// The printed rows of a table, in printed order.
using TCompetitorList = std::vector<TRunCompetitor*>;

// key: the template's key (CP1251); row: index into list, 0 for headers and footers; list: the rows
// of the table, null for headers and footers (row keys give "" then); extraRuns: the runs a report
// compares with (none in a run report). A row outside a given list raises std::out_of_range. A key
// that matches nothing gives "".
AnsiString ExpandReportVariable(const TRun& run, const AnsiString& key, int row, const TCompetitorList* list,
                                const std::vector<const TRun*>& extraRuns = {});

// The event a run belongs to, or null for a run without one.
const TSportEvent* EventOf(const TRun& run);

} // namespace reports
