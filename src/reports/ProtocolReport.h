#pragma once
// The printed result protocol over several runs: its template's header and footer on every page,
// the table of its lines (whole or one table per class), then, when it prints all laps, a lap table
// for every competitor with laps.
#include "reports/ReportTemplate.h"

class TComplexProtocol;
class TPrintPreview;

namespace reports {

// Computes the protocol from its source runs as they are now and draws it (PrintReport).
void MakeReport(TComplexProtocol& protocol, TPrintPreview* preview);

// Draws the computed protocol as a new document of the preview. A template that cannot be used
// (none chosen, missing, no report element) leaves the preview as it was; a number in it that is
// not whole raises EConvertError after the document has been ended.
void PrintReport(const TComplexProtocol& protocol, TPrintPreview* preview);

// The lap tables after the data table, in columns down the page and on further pages; state is
// where the table left the drawing. Nothing is drawn when no line has a lap.
void PrintAllLaps(const TComplexProtocol& protocol, TPrintPreview& preview, const TReportTemplate& report,
                  const TPageSetup& setup, TReportDrawState& state, const TFieldText& fieldText);

} // namespace reports
