#pragma once
// The one way the program opens one of its own files: only a regular file, or a symlink to one, is
// opened. Anything else named like one of our files (a FIFO, a device, a socket, a folder, a link to
// nowhere or to itself) is a file that cannot be opened, and the open never waits: a FIFO opened as
// usual would hold the thread until some writer came, and a signal could not end the program.
#include <cstdio>
#include <string>

namespace platform {

// Whether a symlink at the path itself is followed to its target (the program's files) or refused
// (records of our own that a link never stands for).
enum class TLinks { Follow, Refuse };

// The descriptor when it is a regular file, back in blocking mode (opened with O_NONBLOCK, so that
// a FIFO never held the open); else -1, the descriptor closed and errno EINVAL (EISDIR for a folder).
int KeepRegular(int fd);

// A descriptor open for reading (close-on-exec, reads that wait for data as usual), or -1 with errno
// set: EINVAL for an entry that is not a regular file, EISDIR for a folder.
int OpenRegularForReading(const std::string& path, TLinks links = TLinks::Follow);
// The same as a stream in binary mode; null when it cannot be opened.
FILE* OpenRegularStream(const std::string& path);
// A stream to append to the file in binary mode, created (0644 under the umask) when nothing has the
// name; null when the name is taken by anything but a regular file (a dangling link too: writing
// through it would create a file wherever it points).
FILE* OpenRegularForAppending(const std::string& path);

// The file a whole-file write of path replaces: path itself (when nothing has the name, or it is a
// regular file), or the regular file a symlink at path leads to, every link resolved. Empty, with
// errno set (EINVAL, EISDIR for a folder, or why it could not be looked at), when path is, directly
// or through links, anything but a regular file (a FIFO, socket, device, folder, a link to nowhere
// or to itself): every writer leaves such an entry in place and writes nothing.
std::string WriteTargetOf(const std::string& path);

} // namespace platform
