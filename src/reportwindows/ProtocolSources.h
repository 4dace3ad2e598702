#pragma once
// The source runs of a protocol as the protocols page shows them: one line of its check list per
// schedule row of the event, ticked when the row's run is a source of the protocol. GUI thread only.
#include <vector>

#include "platform/strings.h"

class TComplexProtocol;
class TSportEvent;

// One line per schedule row, in schedule order: "run name (group name)".
std::vector<AnsiString> SourceRunLines(const TSportEvent& event);

// For each of the first lineCount schedule rows: whether its run is a source of the protocol (by
// run id). A line past the schedule is not ticked.
std::vector<bool> SourceRunTicks(const TSportEvent& event, const TComplexProtocol& protocol, int lineCount);

// The protocol's sources become the runs of the ticked lines, in line order, each run once; a
// ticked line past the schedule adds nothing.
void SetSourceRuns(const TSportEvent& event, TComplexProtocol& protocol, const std::vector<bool>& ticks);
