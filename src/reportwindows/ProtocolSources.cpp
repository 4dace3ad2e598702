/*
 * Maps the event's schedule rows to check-list lines and back; a line index is a schedule index in
 * all three functions, so they agree only while the schedule stays unchanged between calls.
 */
#include "reportwindows/ProtocolSources.h"

#include "model/TComplexProtocol.h"
#include "model/TSportEvent.h"

std::vector<AnsiString> SourceRunLines(const TSportEvent& event)
{
    std::vector<AnsiString> lines;
    for (int i = 0; i < event.GetScheduleCount(); ++i)
        lines.push_back(event.GetScheduleRunName(i) + " (" + event.GetScheduleGroupName(i) + ")");
    return lines;
}

std::vector<bool> SourceRunTicks(const TSportEvent& event, const TComplexProtocol& protocol, int lineCount)
{
    std::vector<bool> ticks;
    for (int i = 0; i < lineCount; ++i) ticks.push_back(protocol.IsSourceRun(event.GetScheduleRun(i)) != 0);
    return ticks;
}

void SetSourceRuns(const TSportEvent& event, TComplexProtocol& protocol, const std::vector<bool>& ticks)
{
    // Cleared first, so runs whose lines are unticked stop being sources.
    protocol.ClearSources();
    for (int i = 0; i < static_cast<int>(ticks.size()); ++i)
        if (ticks[static_cast<size_t>(i)]) protocol.AddSourceRun(event.GetScheduleRun(i));
}
