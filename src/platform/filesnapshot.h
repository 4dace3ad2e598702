#pragma once
// A file's bytes kept as shared blocks that never change once sealed, and the crash-safe write of
// such bytes done by a worker thread. A snapshot costs a few pointers and one short tail, so the
// owner can hand the whole file to the worker and go on appending.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/thread.h"

namespace platform {

// The bytes of a whole file at one moment, in order.
struct TFileSnapshot {
    std::vector<std::shared_ptr<const std::string>> blocks;
    size_t Size() const;
    std::string Join() const;
};

// Bytes that grow at the end and are cut back now and then. Sealed blocks are never written again
// (a snapshot may be reading them on another thread); only the tail is.
class TBlockText {
public:
    static constexpr size_t kBlockSize = 64 * 1024;

    void Append(std::string_view bytes);
    // Keeps the first size bytes (nothing when size is not below Size()).
    void Truncate(size_t size);
    void Clear();
    size_t Size() const { return sealedSize_ + tail_.size(); }
    // Whether the bytes from offset on begin with these.
    bool Matches(size_t offset, std::string_view bytes) const;
    // Whether the file at path holds exactly these bytes; read a block at a time, never whole.
    bool FileHolds(const std::string& path) const;
    TFileSnapshot Snapshot() const;
    std::string Join() const;

private:
    std::vector<std::shared_ptr<const std::string>> sealed_;
    std::vector<size_t> sealedEnds_;   // byte offset after each sealed block
    size_t sealedSize_ = 0;
    std::string tail_;
};

// Writes the snapshot through a temporary file in the same folder, fsync and rename, as
// WriteFileAtomic does with one string.
bool WriteFileAtomic(const std::string& path, const TFileSnapshot& bytes);

// What became of one submitted write.
enum class TWriteState { Waiting, Written, Failed, Replaced };
struct TWriteTicket {
    std::atomic<TWriteState> state{TWriteState::Waiting};
};

// Whole-file writes off the caller's thread. Each path has at most one write waiting: a newer
// snapshot of the same path replaces it, since only the newest bytes matter. Writes of one path
// never overlap, and each is the crash-safe write, so a kill at any moment leaves the previous or
// the new whole file. Every outcome also goes to SaveFailures(). Built without a thread
// (startThread false), nothing is written until Pass() or Settle() is called, which is how tests
// drive it.
class TBackgroundFileWriter {
public:
    explicit TBackgroundFileWriter(bool startThread = true);
    // Writes whatever is still waiting, then stops the worker.
    ~TBackgroundFileWriter();
    TBackgroundFileWriter(const TBackgroundFileWriter&) = delete;
    TBackgroundFileWriter& operator=(const TBackgroundFileWriter&) = delete;

    std::shared_ptr<TWriteTicket> Submit(const std::string& path, TFileSnapshot bytes);
    // One pass of the worker: writes every write waiting now. Only the worker calls it, or the test
    // when there is no worker.
    void Pass();
    // Returns once nothing of path is waiting or being written; without a worker it writes a
    // waiting snapshot of path on the calling thread.
    void Settle(const std::string& path);
    // Returns once nothing at all is waiting or being written.
    void SettleAll();

private:
    struct TJob {
        std::string path;
        TFileSnapshot bytes;
        std::shared_ptr<TWriteTicket> ticket;
    };
    bool HasWork(const std::string* path) const;   // under mutex_
    void WriteOne(std::unique_lock<std::mutex>& lock, std::deque<TJob>::iterator job);
    void Execute();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<TJob> waiting_;
    std::string writing_;    // the path being written, empty when none
    bool busy_ = false;
    bool stopping_ = false;
    bool threaded_;
    TThread thread_;   // last: stopped before the members it uses go
};

} // namespace platform
