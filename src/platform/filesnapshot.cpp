/*
 * TBlockText appends into a private tail and seals it as an immutable shared block once it reaches
 * kBlockSize, so Snapshot shares sealed blocks by pointer and copies only the tail.
 * TBackgroundFileWriter keeps one job per path in waiting_. The worker, Pass or Settle takes a job
 * out under mutex_, writes it through WriteBlocks without the lock, then records the outcome on
 * the ticket and in SaveFailures. busy_ and writing_ cover the time a job is out of waiting_ but
 * not yet written.
 */
#include "platform/filesnapshot.h"

#include "platform/regularfile.h"
#include "platform/savefailures.h"
#include "platform/textfile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace platform {

size_t TFileSnapshot::Size() const
{
    size_t size = 0;
    for (const auto& block : blocks)
        size += block->size();
    return size;
}

std::string TFileSnapshot::Join() const
{
    std::string bytes;
    bytes.reserve(Size());
    for (const auto& block : blocks)
        bytes += *block;
    return bytes;
}

void TBlockText::Append(std::string_view bytes)
{
    tail_.append(bytes);
    // The whole tail is sealed, so a large append can make a block longer than kBlockSize: a 60
    // KiB tail plus 10 KiB seals one 70 KiB block. Sealed blocks are therefore never empty.
    if (tail_.size() >= kBlockSize) {
        sealedSize_ += tail_.size();
        sealed_.push_back(std::make_shared<const std::string>(std::move(tail_)));
        sealedEnds_.push_back(sealedSize_);
        tail_ = std::string();
        tail_.reserve(kBlockSize);
    }
}

void TBlockText::Truncate(size_t size)
{
    if (size >= Size())
        return;
    if (size >= sealedSize_) {
        tail_.resize(size - sealedSize_);
        return;
    }
    // The block that holds the cut becomes the tail again, as a copy: a snapshot may still read it.
    const size_t k = static_cast<size_t>(std::upper_bound(sealedEnds_.begin(), sealedEnds_.end(), size) - sealedEnds_.begin());
    const size_t blockStart = k == 0 ? 0 : sealedEnds_[k - 1];
    std::string tail(sealed_[k]->data(), size - blockStart);
    sealed_.resize(k);
    sealedEnds_.resize(k);
    sealedSize_ = blockStart;
    tail_ = std::move(tail);
}

bool TBlockText::Matches(size_t offset, std::string_view bytes) const
{
    if (offset > Size() || bytes.size() > Size() - offset)
        return false;
    // k is the block that holds byte offset, or the tail when offset lies past the sealed blocks.
    // After the first block, each further block is compared from its start.
    size_t k = static_cast<size_t>(std::upper_bound(sealedEnds_.begin(), sealedEnds_.end(), offset) - sealedEnds_.begin());
    while (!bytes.empty()) {
        const size_t blockStart = k == 0 ? 0 : sealedEnds_[k - 1];
        const std::string& block = k < sealed_.size() ? *sealed_[k] : tail_;
        const size_t at = offset - blockStart;
        const size_t n = std::min(bytes.size(), block.size() - at);
        if (block.compare(at, n, bytes.data(), n) != 0)
            return false;
        bytes.remove_prefix(n);
        offset += n;
        ++k;
    }
    return true;
}

void TBlockText::Clear()
{
    sealed_.clear();
    sealedEnds_.clear();
    sealedSize_ = 0;
    tail_.clear();
}

bool TBlockText::FileHolds(const std::string& path) const
{
    const int fd = OpenRegularForReading(path);
    if (fd < 0)
        return false;
    struct stat info {};
    // The sizes are compared first, so a file of another length is rejected without reading. An
    // empty file and empty text match without any read.
    bool same = ::fstat(fd, &info) == 0 && static_cast<size_t>(info.st_size) == Size();
    std::vector<char> buffer(same ? kBlockSize : 0);
    size_t offset = 0;
    while (same && offset < Size()) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        // End of file before Size() bytes, or a read error, means the file differs.
        if (n <= 0) {
            same = false;
            break;
        }
        same = Matches(offset, std::string_view(buffer.data(), static_cast<size_t>(n)));
        offset += static_cast<size_t>(n);
    }
    ::close(fd);
    return same && offset == Size();
}

TFileSnapshot TBlockText::Snapshot() const
{
    TFileSnapshot snapshot;
    snapshot.blocks.reserve(sealed_.size() + 1);
    snapshot.blocks = sealed_;
    // Sealed blocks are shared by pointer. The tail, which later appends change, is copied, and it
    // is skipped when empty.
    if (!tail_.empty())
        snapshot.blocks.push_back(std::make_shared<const std::string>(tail_));
    return snapshot;
}

std::string TBlockText::Join() const
{
    std::string bytes;
    bytes.reserve(Size());
    for (const auto& block : sealed_)
        bytes += *block;
    bytes += tail_;
    return bytes;
}

namespace {

bool WriteBlocks(int fd, const TFileSnapshot& bytes)
{
    std::vector<iovec> parts;
    for (const auto& block : bytes.blocks) {
        if (!block->empty())
            parts.push_back(iovec{const_cast<char*>(block->data()), block->size()});
    }
    size_t first = 0;
    while (first < parts.size()) {
        // writev takes at most IOV_MAX parts per call, so a long snapshot is written in batches.
        const int count = static_cast<int>(std::min<size_t>(parts.size() - first, IOV_MAX));
        const ssize_t n = ::writev(fd, parts.data() + first, count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // Step over what was written; a short write leaves the rest of a part for the next call.
        size_t done = static_cast<size_t>(n);
        // Example: parts of 100 and 50 bytes and a result of 120 finish the first part and leave
        // the second at offset 20 with 30 bytes to go.
        while (first < parts.size() && done >= parts[first].iov_len) {
            done -= parts[first].iov_len;
            ++first;
        }
        if (done > 0) {
            parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + done;
            parts[first].iov_len -= done;
        }
    }
    return true;
}

} // namespace

bool WriteFileAtomic(const std::string& path, const TFileSnapshot& bytes)
{
    // WriteFileAtomicWith is given WriteBlocks as the step that writes the open descriptor.
    return WriteFileAtomicWith(path, [&bytes](int fd) { return WriteBlocks(fd, bytes); });
}

// threaded_ is declared before thread_, so it is already set when the thread object is built.
// Execute runs only if the thread is started here.
TBackgroundFileWriter::TBackgroundFileWriter(bool startThread) : threaded_(startThread), thread_([this] { Execute(); })
{
    if (threaded_)
        thread_.Start();
}

TBackgroundFileWriter::~TBackgroundFileWriter()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.WaitFor();
    // Nothing waiting is lost: without a worker (or after it), the rest is written here.
    Pass();
}

std::shared_ptr<TWriteTicket> TBackgroundFileWriter::Submit(const std::string& path, TFileSnapshot bytes)
{
    auto ticket = std::make_shared<TWriteTicket>();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A path being written has already left waiting_, so a new snapshot of it queues behind
        // the running write. A replaced job keeps its place in the queue.
        auto same = std::find_if(waiting_.begin(), waiting_.end(), [&](const TJob& job) { return job.path == path; });
        if (same != waiting_.end()) {
            same->ticket->state.store(TWriteState::Replaced);
            same->bytes = std::move(bytes);
            same->ticket = ticket;
        } else {
            waiting_.push_back(TJob{path, std::move(bytes), ticket});
        }
    }
    changed_.notify_all();
    return ticket;
}

bool TBackgroundFileWriter::HasWork(const std::string* path) const
{
    if (!path)
        return busy_ || !waiting_.empty();
    if (busy_ && writing_ == *path)
        return true;
    return std::any_of(waiting_.begin(), waiting_.end(), [&](const TJob& job) { return job.path == *path; });
}

void TBackgroundFileWriter::WriteOne(std::unique_lock<std::mutex>& lock, std::deque<TJob>::iterator at)
{
    TJob job = std::move(*at);
    waiting_.erase(at);
    // These are set before unlocking, so Settle and SettleAll waiters still see the job as pending
    // while it is out of waiting_.
    busy_ = true;
    writing_ = job.path;
    lock.unlock();
    // The write runs unlocked, so Submit and waiters are not held up by disk I/O.
    const bool ok = WriteFileAtomic(job.path, job.bytes);
    SaveFailures().Report(job.path, ok);
    job.ticket->state.store(ok ? TWriteState::Written : TWriteState::Failed);
    job.bytes.blocks.clear();
    lock.lock();
    busy_ = false;
    writing_.clear();
    changed_.notify_all();
}

void TBackgroundFileWriter::Pass()
{
    std::unique_lock<std::mutex> lock(mutex_);
    // WriteOne unlocks for each write, so snapshots submitted in the meantime are written in the
    // same pass.
    while (!waiting_.empty())
        WriteOne(lock, waiting_.begin());
}

void TBackgroundFileWriter::Settle(const std::string& path)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // Without a running worker, the waiting job for path is written here. Otherwise only the
    // worker writes, and the caller waits.
    if (!threaded_ || thread_.Finished()) {
        auto same = std::find_if(waiting_.begin(), waiting_.end(), [&](const TJob& job) { return job.path == path; });
        if (same != waiting_.end())
            WriteOne(lock, same);
        return;
    }
    changed_.wait(lock, [&] { return !HasWork(&path); });
}

void TBackgroundFileWriter::SettleAll()
{
    if (!threaded_ || thread_.Finished()) {
        Pass();
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return !HasWork(nullptr); });
}

void TBackgroundFileWriter::Execute()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty())
            return;   // stopping, and everything is written
        WriteOne(lock, waiting_.begin());
    }
}

} // namespace platform
