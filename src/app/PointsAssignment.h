#pragma once
// Points of a run from the schema the run names. No Qt.
class TRun;
class TSportEvent;

namespace app {

// When the run names a schema and the event has one of exactly that name (the first of several),
// competitor i of the run's results order gets that schema's points for place i + 1 (0 beyond its
// list) and the answer is true. Otherwise nothing changes and the answer is false: the caller opens
// the points dialog. Nothing is saved.
[[nodiscard]] bool AssignRunSchemePoints(TRun* run, TSportEvent* event);

} // namespace app
