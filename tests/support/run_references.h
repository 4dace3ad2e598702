#pragma once
// Whether everything a run keeps that names a hit or a competitor names one the run still holds.
// A freed object is only seen by the sanitizer when it is read; this finds the reference before
// then. Shared by the engine tests and the fuzz targets, so it needs no test framework.
#include <string>

class TRun;

namespace testsupport {

// Describes the first reference (log entry, standings, lap row or list, result order, class group,
// gap reference, grid place, hit's competitor) that names a hit or competitor the run does not
// hold; empty when there is none. Changes nothing, except that with the log filter on it also
// walks the run log behind it by turning the filter off and on again (which rebuilds the filtered
// log from the run log, as any filter change does).
std::string FirstDanglingReference(TRun& run);

} // namespace testsupport
