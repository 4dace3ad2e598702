#pragma once
// The program's data files (event, registry, hits files) whose last whole-file write failed, a full
// disk for instance. The old file stays as it was, so what is in memory is not on disk until a later
// write of the same file works; the run window shows the list so the operator knows. Writers report
// every outcome from any thread.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class TSaveFailures {
public:
    // ok false: path joins the list (at its end, once); ok true: it leaves it.
    void Report(const std::string& path, bool ok);
    // The paths whose last write failed, in the order they failed.
    std::vector<std::string> Failed() const;
    // Changes whenever the list changes, so a reader can tell it has seen the list already.
    uint64_t Version() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> failed_;
    uint64_t version_ = 0;
};

// The process's one list.
TSaveFailures& SaveFailures();

} // namespace platform
