#pragma once
// The drawing routine a print preview window calls with its preview to draw all pages anew: the
// run window binds the run's results to it, the groups-and-runs editor the event's schedule.
#include <functional>

class TPrintPreview;

namespace reports {

using TDrawProc = std::function<void(TPrintPreview* preview)>;

} // namespace reports
