#pragma once
// What the run window asks of the program's other pages: the schedule's name for a run, the results
// print, the starting grid editor, the comment list, the points window, the registration page. The
// program implements it in one place and keeps it alive while the run window lives; the run window
// only holds a pointer. GUI thread only.
#include <QString>

class TRun;

class TRunWindowPages {
public:
    // The schedule title of run (its group), for the caption of the timing box.
    virtual QString RunScheduleTitle(TRun* run) = 0;
    // Shows the results print of run, a run with its gaps computed for the print.
    virtual void PrintRunResults(TRun* run) = 0;
    // Registered competitors were dropped on the run: the registration page lets go of its selection.
    virtual void CompetitorsDropped() = 0;
    // "Начислить очки" for the shown run.
    virtual void AssignPoints() = 0;
    // The comment list of the shown run, beside the run window.
    virtual void ShowComments() = 0;
    // The starting grid editor of run (possibly none).
    virtual void StartingGrid(TRun* run) = 0;

protected:
    // Not owned through this interface.
    ~TRunWindowPages() = default;
};
