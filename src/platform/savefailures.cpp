/*
 * One mutex guards the list and a counter that grows only when the list really changes, so any
 * thread may report and a reader need fetch Failed only when Version has moved.
 */
#include "platform/savefailures.h"

#include <algorithm>

namespace platform {

void TSaveFailures::Report(const std::string& path, bool ok)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto at = std::find(failed_.begin(), failed_.end(), path);
    // A success for an unlisted path, or a failure for one already listed, changes neither list
    // nor version, which keeps each path in the list once.
    if (ok == (at == failed_.end()))
        return;   // nothing changes: a repeated failure is not news
    if (ok)
        failed_.erase(at);
    else
        failed_.push_back(path);
    ++version_;
}

std::vector<std::string> TSaveFailures::Failed() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return failed_;
}

uint64_t TSaveFailures::Version() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return version_;
}

void TSaveFailures::Clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (failed_.empty())
        return;
    failed_.clear();
    ++version_;
}

TSaveFailures& SaveFailures()
{
    static TSaveFailures failures;
    return failures;
}

} // namespace platform
