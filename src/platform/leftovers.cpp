#include "platform/leftovers.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"
#include "platform/regularfile.h"

namespace platform {

namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr size_t kTemporaryRandom = 6;   // the X's of mkstemp's template

bool IsTemplateCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Whether fd is still the file of that name: a clean-up may have removed the name (and another file
// may have taken it) between the open and the lock.
bool StillNamed(int fd, const std::string& path)
{
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// The lock of fd taken without waiting, on the file that still bears the name. Where the file system
// has no locks (flock fails for another reason than a holder), nothing tells a write going on from a
// leftover, and the file counts as held: there the clean-up is what it was without locks.
bool HoldIfStillNamed(int fd, const std::string& path)
{
    return (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) && StillNamed(fd, path);
}

// Opens a regular file (no link, no fifo) that may be a lock or a leftover; -1 otherwise.
int OpenRegular(const std::string& path, int flags)
{
    return KeepRegular(::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
}

// Removes a leftover unless a write holds it now. The lock is held across the removal, so a write
// that made the file a moment ago and had not locked it yet finds its name gone and makes another.
void RemoveUnheld(const std::string& path)
{
    const int fd = OpenRegular(path, O_RDONLY);
    if (fd < 0) return;
    if (HoldIfStillNamed(fd, path)) ::unlink(path.c_str());
    ::close(fd);
}

} // namespace

bool NamedByTemplate(std::string_view name, std::string_view prefix)
{
    if (name.size() != prefix.size() + kTemporaryRandom || name.substr(0, prefix.size()) != prefix) return false;
    for (char c : name.substr(prefix.size()))
        if (!IsTemplateCharacter(c)) return false;
    return true;
}

std::string TemporaryOf(std::string_view name)
{
    if (name.size() <= kTemporaryMark.size() + kTemporaryRandom) return std::string();
    const size_t mark = name.size() - kTemporaryRandom - kTemporaryMark.size();
    if (!NamedByTemplate(name.substr(mark), kTemporaryMark)) return std::string();
    return std::string(name.substr(0, mark));
}

int CreateHeldFromTemplate(std::string& temp)
{
    const std::string pattern = temp;
    // A few tries: each fails only when a clean-up took the new file for a leftover at that moment.
    for (int attempt = 0; attempt < 8; ++attempt) {
        temp = pattern;
        const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) return -1;
        if (HoldIfStillNamed(fd, temp)) return fd;
        ::close(fd);
    }
    return -1;
}

int CreateHeldTemporary(const std::string& path, std::string& temp)
{
    temp = path;
    temp.append(kTemporaryMark).append(kTemporaryRandom, 'X');
    return CreateHeldFromTemplate(temp);
}

void RemoveTemporariesOf(const std::string& path)
{
    const std::string name = NameOfPath(path);
    RemoveTemporaries(FolderOfPath(path), [&name](const std::string& fileName) { return fileName == name; });
}

void RemoveTemporaries(const std::string& folder, const std::function<bool(const std::string& fileName)>& ownFile)
{
    RemoveUnheldLeftovers(folder, [&ownFile](const std::string& name) {
        const std::string of = TemporaryOf(name);
        return !of.empty() && ownFile(of);
    });
    // A file of ours that is a link is written beside the file it leads to (WriteTargetOf), so a
    // killed write left its temporary there: those of exactly that file's name go too.
    for (const std::string& name : ListEntries(folder, "*")) {
        if (!ownFile(name)) continue;
        const std::string path = folder + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) continue;
        const std::string target = WriteTargetOf(path);
        if (!target.empty()) RemoveTemporariesOf(target);
    }
}

void RemoveUnheldLeftovers(const std::string& folder, const std::function<bool(const std::string& name)>& isLeftover)
{
    for (const std::string& name : ListEntries(folder, "*"))
        if (isLeftover(name)) RemoveUnheld(folder + "/" + name);
}

THeldLock& THeldLock::operator=(THeldLock&& other) noexcept
{
    if (this != &other) {
        Release();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

THeldLock THeldLock::Open(const std::string& path, int flags)
{
    THeldLock lock;
    const int fd = OpenRegular(path, flags);
    if (fd < 0) return lock;
    if (!HoldIfStillNamed(fd, path)) {
        ::close(fd);
        return lock;
    }
    lock.fd_ = fd;
    lock.path_ = path;
    return lock;
}

THeldLock THeldLock::CreateNew(const std::string& path) { return Open(path, O_RDWR | O_CREAT | O_EXCL); }

THeldLock THeldLock::TakeExisting(const std::string& path) { return Open(path, O_RDWR); }

void THeldLock::LetGo()
{
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    path_.clear();
}

void THeldLock::Release()
{
    if (fd_ < 0) return;
    // Removed while held: whoever opened it meanwhile finds, once it has the lock, that the name is gone.
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
    path_.clear();
}

} // namespace platform
