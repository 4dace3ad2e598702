/*
 * Serves the comment rows of the run that Shown() returns, for display and editing. An edit or
 * erase refers to a row through a TTarget snapshot (run, row, key, text). Holds checks that
 * snapshot against the run before anything is written, so a row that moved or changed in the
 * meantime is left alone.
 */
#include "session/TCommentList.h"

#include <ctime>

#include "engine/TRun.h"
#include "platform/cformat.h"
#include "platform/clock.h"

int TCommentList::Count() const
{
    const TRun* run = Shown();
    return run ? static_cast<int>(run->Comments().size()) : 0;
}

bool TCommentList::Row(int row, std::string& timeOfDay, AnsiString& text) const
{
    const TRun* run = Shown();
    if (!run || row < 0 || static_cast<size_t>(row) >= run->Comments().size()) return false;
    const TCommentItem& comment = run->Comments()[static_cast<size_t>(row)];
    std::tm local{};
    // The key is read as Unix seconds and shown as local HH:MM:SS; if the conversion fails, the
    // time is empty.
    timeOfDay = platform::SystemClock().LocalTime(comment.key, local)
                    ? platform::Format("%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec)
                    : std::string();
    text = comment.text;
    return true;
}

bool TCommentList::Add()
{
    TRun* run = Shown();
    if (!run) return false;
    // A new comment is stamped with the current Unix seconds and starts with empty text.
    run->Comments().push_back({static_cast<uint32_t>(platform::SystemClock().UnixSeconds()), AnsiString()});
    return true;
}

TCommentList::TTarget TCommentList::Target(int row) const
{
    TRun* run = Shown();
    if (!run || row < 0 || static_cast<size_t>(row) >= run->Comments().size()) return {};
    const TCommentItem& comment = run->Comments()[static_cast<size_t>(row)];
    return {run, row, comment.key, comment.text};
}

bool TCommentList::Holds(const TTarget& target) const
{
    TRun* run = Shown();
    // The target matches only if it is for the run shown now, its row is in range, and both the
    // key and the text are unchanged.
    if (!target.run || target.run != run || target.row < 0 || static_cast<size_t>(target.row) >= run->Comments().size())
        return false;
    const TCommentItem& comment = run->Comments()[static_cast<size_t>(target.row)];
    return comment.key == target.key && comment.text == target.text;
}

bool TCommentList::CommitEdit(const AnsiString& text)
{
    const TTarget target = edit_;
    // The pending edit is cleared before the check, so a failed commit also ends the edit.
    edit_ = {};
    if (!Holds(target)) return false;
    target.run->Comments()[static_cast<size_t>(target.row)].text = text;
    return true;
}

bool TCommentList::Erase(const TTarget& target)
{
    if (!Holds(target)) return false;
    auto& comments = target.run->Comments();
    comments.erase(comments.begin() + target.row);
    return true;
}

void TCommentList::Forget(const TRun* run)
{
    // A pending edit on a run that goes away is dropped.
    if (run && edit_.run == run) edit_ = {};
}
