#pragma once
// One row of the event's schedule: a snapshot of a run's start and names when the schedule was built.
#include "platform/datetime.h"
#include "platform/strings.h"

class TRun;

class TScheduleItem {
public:
    TScheduleItem(TDateTime start, const UnicodeString& runName, const UnicodeString& groupName)
        : start_(start), runName_(runName), groupName_(groupName)
    {
    }

    TDateTime GetStartTime() const { return start_; }
    // "hh:nn" of the start.
    UnicodeString GetTimeText() const;
    const UnicodeString& GetRunName() const { return runName_; }
    const UnicodeString& GetGroupName() const { return groupName_; }
    TRun* GetRun() const { return run_; }
    void SetRun(TRun* run) { run_ = run; }

private:
    TDateTime start_;
    UnicodeString runName_;
    UnicodeString groupName_;
    TRun* run_ = nullptr;   // not owned
};
