#include "platform/regularfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"

namespace platform {
namespace {

// The kind of what the path names, as errno: 0 for a regular file.
int KindError(const struct stat& st)
{
    if (S_ISREG(st.st_mode)) return 0;
    return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
}

FILE* Stream(int fd, const char* mode)
{
    if (fd < 0) return nullptr;
    FILE* file = ::fdopen(fd, mode);
    if (!file) ::close(fd);
    return file;
}

} // namespace

int KeepRegular(int fd)
{
    if (fd < 0) return -1;
    struct stat st {};
    int error = ::fstat(fd, &st) != 0 ? errno : KindError(st);
    if (error == 0) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) error = errno;
    }
    if (error == 0) return fd;
    ::close(fd);
    errno = error;
    return -1;
}

int OpenRegularForReading(const std::string& path, TLinks links)
{
    // What is not a regular file is never opened at all, so no device sees an open. The check on the
    // open descriptor is the one that counts: an entry swapped in between is refused there, and
    // O_NONBLOCK lets an open of a FIFO return at once instead of waiting for a writer.
    struct stat st {};
    if ((links == TLinks::Follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) return -1;
    if (const int error = KindError(st)) {
        errno = error;
        return -1;
    }
    const int noFollow = links == TLinks::Refuse ? O_NOFOLLOW : 0;
    return KeepRegular(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | noFollow));
}

FILE* OpenRegularStream(const std::string& path) { return Stream(OpenRegularForReading(path), "rb"); }

FILE* OpenRegularForAppending(const std::string& path)
{
    constexpr int kFlags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    struct stat st {};
    int fd = -1;
    if (::stat(path.c_str(), &st) == 0) {
        if (const int error = KindError(st)) {
            errno = error;
            return nullptr;
        }
        fd = ::open(path.c_str(), kFlags);
    } else if (errno == ENOENT && ::lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
        // Nothing has the name: a new file, and no link that appears meanwhile is followed.
        fd = ::open(path.c_str(), kFlags | O_CREAT | O_NOFOLLOW, 0644);
    } else {
        if (errno == 0 || errno == ENOENT) errno = EINVAL;   // a link to nowhere
        return nullptr;
    }
    return Stream(KeepRegular(fd), "ab");
}

std::string WriteTargetOf(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? path : std::string();
    if (S_ISREG(st.st_mode)) return path;
    // A FIFO, socket, device or folder of the name is someone's and stays: a rename over it would
    // put a regular file in its place.
    if (!S_ISLNK(st.st_mode)) {
        errno = KindError(st);
        return std::string();
    }
    // Written through the link: the file it leads to is replaced in its own folder, and the link
    // stays. A link that leads nowhere, to itself or to anything but a regular file is left as it
    // is and nothing is written: a new file made where it points would be nobody's.
    const std::string target = RealPath(path);
    if (target.empty() || ::stat(target.c_str(), &st) != 0) return std::string();
    if (const int error = KindError(st)) {
        errno = error;
        return std::string();
    }
    return target;
}

} // namespace platform
