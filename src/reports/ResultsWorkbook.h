#pragma once
// The results workbook of a run: the competitors in result order with their number, name, best lap
// and laps, on a sheet "Результаты", beside an empty sheet "Покруговка". Written with libxlsxwriter.
// GUI thread only (it reads the run).
#include <string>

class TRun;

namespace reports {

// A best lap in ms as the fraction of a day that a time cell holds.
double LapTimeAsDays(int milliseconds);

// The file name the save dialog proposes: the run's name (UTF-8) and ".xlsx"; a '/' of the name,
// which would name a folder, becomes '_'.
std::string ProposedWorkbookName(const TRun& run);

// Writes the workbook to path (UTF-8). The file appears whole or not at all: it is written beside
// the target under a temporary name and renamed over it, so a failed write keeps an older file of
// that name. False with a message for the operator (UTF-8) when it could not be written.
[[nodiscard]] bool WriteResultsWorkbook(const TRun& run, const std::string& path, std::string& error);

} // namespace reports
