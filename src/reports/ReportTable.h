#pragma once
// The pages of a report's data table, the same for run results and protocols: on every page the
// template's header and footer, then blocks of the table (one per section in split mode) until the
// page is full; and the pages that the parts after the table begin.
#include <functional>
#include <vector>

#include "reports/ReportTemplate.h"

namespace reports {

// A part of the table: in split mode one class, with its name as the title line.
struct TTableSection {
    bool titled = false;
    UnicodeString title;
    int rows = 0;
};

// The text of a cell: the column's key, the section and the row within it.
using TCellText = std::function<AnsiString(const AnsiString& key, int section, int row)>;

struct TReportTable {
    std::vector<TTableSection> sections;   // one untitled section when not split
    bool split = false;                    // an empty line before every section but the first
    TCellText cell;
    std::vector<AnsiString> multiColumnNames;
    bool pointsOrder = false;              // a protocol ordered by points: the template's points columns
    bool skipTable = false;                // only the header and footer of a first page (laps only)
};

// The font of every report page.
inline constexpr const char16_t* kReportFontName = u"Tahoma";

// Draws the table from the first page of a begun document; state holds the page set-up of that
// page. Gives the page-full flag that the parts after the table take over. A template without a
// data element, one whose data element has no child, or lines_per_page below 1 draws the header and
// footer of one page and no table.
bool DrawReportTable(TPrintPreview& preview, const TReportTemplate& report, const TPageSetup& setup,
                     TReportDrawState& state, const TReportTable& table, const TFieldText& fieldText,
                     const TTemplateDialect& dialect = kRunReportDialect);

// A page begun after the table (lap tables, comments): header and footer with the data area down to
// the paper's edge, the data font applied. Gives the area top, where the page's content begins.
int BeginFollowingPage(TPrintPreview& preview, const TReportTemplate& report, const TPageSetup& setup,
                       TReportDrawState& state, const TFieldText& fieldText,
                       const TTemplateDialect& dialect = kRunReportDialect);

} // namespace reports
