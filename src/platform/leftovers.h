#pragma once
// What a write or an import leaves behind when the program is killed midway, and the locks that tell
// such leftovers from the files of a write still going on (in this program or in a second one started
// on the same data root). A lock is flock(2) on a file of the owner's: it goes with the owner's open
// file, so a kill releases it, and it is per open file, so two holders in one process exclude each
// other as two processes do.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The temporary file of a crash-safe write of "<file>" is named "<file>.tmp-" and six letters or
// digits, as mkstemp makes them. The name of the file whose temporary name is, or empty when name is
// no such temporary.
std::string TemporaryOf(std::string_view name);

// Whether name is prefix followed by six letters or digits, as mkstemp makes them of "XXXXXX".
bool NamedByTemplate(std::string_view name, std::string_view prefix);

// A new temporary file for path in path's folder, made by mkstemp and held (locked) by the caller
// until it closes fd; temp gets its path. -1 when none could be made.
int CreateHeldTemporary(const std::string& path, std::string& temp);
// The same for a template path of one's own, ending in "XXXXXX"; temp holds the template on the
// way in and the file's path on the way out.
int CreateHeldFromTemplate(std::string& temp);

// Removes the temporary files that writes of exactly path left behind: regular files named as
// TemporaryOf gives path's name, that no write holds now. Nothing else is touched.
void RemoveTemporariesOf(const std::string& path);
// The same in folder for every file whose name ownFile accepts (the files a program writes there),
// and, for such a file that is a link to a regular file, beside the file it leads to.
void RemoveTemporaries(const std::string& folder, const std::function<bool(const std::string& fileName)>& ownFile);
// Removes the regular files of folder whose names isLeftover accepts and that no write holds now.
void RemoveUnheldLeftovers(const std::string& folder, const std::function<bool(const std::string& name)>& isLeftover);

// A lock held on a lock file of its own name while its owner works; the file is removed when the
// lock is given up.
class THeldLock {
public:
    THeldLock() = default;
    ~THeldLock() { Release(); }
    THeldLock(THeldLock&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) { other.fd_ = -1; }
    THeldLock& operator=(THeldLock&& other) noexcept;
    THeldLock(const THeldLock&) = delete;
    THeldLock& operator=(const THeldLock&) = delete;

    // Makes the lock file, which must not be there yet, and holds it. Empty when it was there or
    // someone else took it first.
    static THeldLock CreateNew(const std::string& path);
    // Holds the lock file when it is there (a plain file, no link). Empty when it is not, or while
    // someone else holds it.
    static THeldLock TakeExisting(const std::string& path);

    explicit operator bool() const { return fd_ >= 0; }
    // Removes the lock file and lets the lock go.
    void Release();
    // Lets the lock go and leaves the lock file, for what it guards to be taken up again later.
    void LetGo();

private:
    static THeldLock Open(const std::string& path, int flags);
    int fd_ = -1;
    std::string path_;
};

} // namespace platform
