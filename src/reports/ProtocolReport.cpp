/*
 * Prints a protocol through its named report template: the main table first, then, when asked, the
 * lap tables on the same pages. PrintReport builds the table's row lists and sections from the
 * protocol and hands DrawReportTable a cell callback that reads them. A single draw state is
 * shared by both drawing calls, so the lap tables start where the table ended. MakeReport computes
 * the protocol before printing; PrintReport draws it as it is.
 */
#include "reports/ProtocolReport.h"

#include "model/TComplexProtocol.h"
#include "model/TSportEvent.h"
#include "reports/ProtocolReportFields.h"
#include "reports/ReportTable.h"

namespace reports {

namespace {

// Sort modes 3 (most points first) and 4 (fewest points first).
bool IsPointsOrder(TSortMode sortMode) { return sortMode == TSortMode::PointsDescending || sortMode == TSortMode::PointsAscending; }

} // namespace

void MakeReport(TComplexProtocol& protocol, TPrintPreview* preview)
{
    protocol.Compute();
    PrintReport(protocol, preview);
}

void PrintReport(const TComplexProtocol& protocol, TPrintPreview* preview)
{
    if (!preview) return;
    // A protocol has no default template: without a name there is nothing to draw.
    if (protocol.GetTemplate().empty()) return;
    // A template that loads with no report in it draws nothing either.
    const TReportTemplate report(protocol.GetTemplate());
    if (!report.HasReport()) return;
    const TPageSetup setup = report.ApplyPageSetup(*preview);
    // Fields outside the table are read with row 0 and no row list.
    const TFieldText fieldText = [&protocol](const AnsiString& key) { return GetFieldValue(protocol, key, 0, nullptr); };

    // The tables read copies of the lists: one per class group in split mode, else all lines.
    std::vector<std::vector<TPC*>> lists;
    // The cell callback holds lists by reference; both live until the drawing below is done.
    TReportTable table;
    table.split = protocol.GetSplitClasses() != 0;
    const TSportEvent* event = protocol.GetEvent();
    if (table.split) {
        for (const auto& group : protocol.classGroups) {
            lists.push_back(group->lines);
            const AnsiString name = event ? event->GetClassName(group->classId) : AnsiString();
            // The section is named after its class; without an event the name is empty.
            table.sections.push_back({true, platform::Cp1251ToUtf16(name), static_cast<int>(group->lines.size())});
        }
    }
    // Split mode with no class groups falls back to one unnamed section of all lines, as the
    // unsplit mode does.
    if (lists.empty()) {
        lists.emplace_back();
        for (const auto& line : protocol.lines) lists.back().push_back(line.get());
        table.sections.push_back({false, UnicodeString(), static_cast<int>(lists.back().size())});
    }
    table.cell = [&protocol, &lists](const AnsiString& key, int section, int row) {
        // The section picks the list, and row is an index into that list.
        return GetFieldValue(protocol, key, row, &lists[static_cast<size_t>(section)]);
    };
    // Each source's run name becomes a multi-column name, in source order.
    for (const auto& source : protocol.sources) table.multiColumnNames.push_back(source->runName);
    table.pointsOrder = IsPointsOrder(protocol.GetSortMode());

    // The document scope covers both drawing calls, so the lap tables join the same document.
    TPrintDocumentScope document(*preview);
    TReportDrawState state;
    ResetPageState(*preview, setup, state);
    preview->Canvas()->Font.Name = kReportFontName;
    DrawReportTable(*preview, report, setup, state, table, fieldText, kProtocolReportDialect);
    // The lap tables go on from the state the table left, on its last page.
    if (protocol.GetPrintAllLaps()) PrintAllLaps(protocol, *preview, report, setup, state, fieldText);
}

} // namespace reports
