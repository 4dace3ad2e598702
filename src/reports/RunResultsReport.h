#pragma once
// The printed results of a run: its template's header and footer on every page, the results table
// (whole or one table per class), then the lap table of every competitor with laps when the run
// prints detailed laps, then the run's comments.
#include "reports/DrawProc.h"

class TPrintPreview;
class TRun;

namespace reports {

// Draws the whole document anew on the preview from the run's current data and print settings
// (template, split by classes, detailed laps, laps only, log filter). A template that cannot be used
// leaves the preview as it was; a number in it that is not whole raises EConvertError after the
// document has been ended.
void PrintResults(const TRun& run, TPrintPreview* preview);

// The results preview's drawing routine bound to the run, which must outlive it.
TDrawProc ResultsDrawProc(const TRun& run);

} // namespace reports
