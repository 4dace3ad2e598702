#pragma once
// The comment list without its widgets: the comments of the run the run window shows, added,
// edited and deleted by row. An edit or a deletion is tied to the run and the comment it began on,
// so once the shown run changes or is cleared it touches nothing of another run or comment. No Qt;
// GUI thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/strings.h"

class TRun;

class TCommentList {
public:
    // The run window's shown run (may answer null).
    std::function<TRun*()> shownRun;

    int Count() const;
    // The row's time of day ("hh:mm:ss", local) and text; false for a row the shown run lacks.
    bool Row(int row, std::string& timeOfDay, AnsiString& text) const;
    // A comment with the PC clock's time and an empty text; false without a shown run.
    bool Add();

    // The comment of that row of the shown run, held until it is committed or erased.
    struct TTarget {
        TRun* run = nullptr;
        int row = -1;
        uint32_t key = 0;
        AnsiString text;
    };
    [[nodiscard]] TTarget Target(int row) const;
    // True when the target is still the comment of that row of the shown run.
    bool Holds(const TTarget& target) const;

    void BeginEdit(int row) { edit_ = Target(row); }
    // Writes the text into the comment the edit began on; false when that comment is gone.
    bool CommitEdit(const AnsiString& text);
    // Erases the target's comment; false when it is gone.
    bool Erase(const TTarget& target);
    // The run is about to go; or every run (the event closes).
    void Forget(const TRun* run);
    void ForgetAll() { edit_ = {}; }

private:
    TRun* Shown() const { return shownRun ? shownRun() : nullptr; }
    TTarget edit_;
};
