#include "platform/textfile.h"

#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cformat.h"
#include "platform/leftovers.h"
#include "platform/paths.h"
#include "platform/regularfile.h"

namespace platform {

void TextWriter::Write(std::string_view text)
{
    // Whole runs of bytes between line ends at once.
    while (!text.empty()) {
        const size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            bytes_.append(text);
            return;
        }
        bytes_.append(text.data(), end);
        bytes_.append("\r\n", 2);
        text.remove_prefix(end + 1);
    }
}

void TextWriter::Printf(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const std::string s = FormatV(fmt, args);
    va_end(args);
    Write(s);
}

void TextWriter::PutByte(char c) { bytes_ += c; }

bool WriteAll(int fd, std::string_view bytes)
{
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool TextWriter::Save(const std::string& path) const { return WriteFileAtomic(path, bytes_); }

TextReader::~TextReader() { Close(); }

namespace {

// True when the file's lines end in CR alone: it holds a lone CR, and an LF only among the line ends
// that close it (an editor elsewhere may add one after the last line). Our files end every line in
// CR LF, so the look ahead stops at the end of their first line; a value of ours may hold a lone
// CR, but a file of ours has an LF at the end of every line, so only a file of one line can read so.
bool LinesEndInCrAlone(FILE* file)
{
    bool loneCr = false, afterCr = false, lf = false;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        if (lf && c != '\r' && c != '\n') {
            // Something after an LF: the LF ended a line inside the file.
            std::rewind(file);
            return false;
        }
        if (afterCr && c != '\n') loneCr = true;
        if (c == '\n') lf = true;
        afterCr = c == '\r';
    }
    std::rewind(file);
    return loneCr || afterCr;
}

} // namespace

bool TextReader::Open(const std::string& path)
{
    Close();
    file_ = OpenRegularStream(path);
    pending_ = -2;
    crEndsLines_ = file_ && LinesEndInCrAlone(file_);
    return file_ != nullptr;
}

void TextReader::Close()
{
    if (file_) std::fclose(file_);
    file_ = nullptr;
    pending_ = -2;
    crEndsLines_ = false;
    offset_ = 0;
    taken_ = 0;
}

int TextReader::Get()
{
    if (pending_ != -2) {
        const int c = pending_;
        pending_ = -2;
        ++offset_;
        return c;
    }
    const int c = std::fgetc(file_);
    if (c != EOF) ++offset_;
    return c;
}

void TextReader::Unget(int c)
{
    pending_ = c;
    --offset_;
}

bool HasFormOfOurLines(std::string_view line)
{
    size_t at = 0;
    while (at < line.size() && line[at] >= 'A' && line[at] <= 'Z') ++at;
    return at > 0 && (at == line.size() || line[at] == ':' || line[at] == '\0' || line[at] == '\r' || line[at] == '\n');
}

bool TextReader::CrEndsLine()
{
    const int next = Get();
    if (next == '\n') return true;
    if (next == EOF) return crEndsLines_;
    Unget(next);
    return crEndsLines_ || LineOfOursFollows(next);
}

bool TextReader::LineOfOursFollows(int first)
{
    // Looks at the start of what follows (first has been read already), then goes back to it.
    constexpr size_t kLongestKeyword = 64;
    const long at = std::ftell(file_);
    if (at < 0) return false;
    std::string start(1, static_cast<char>(first));
    bool longer = false;   // more letters than any keyword has
    while (start.back() >= 'A' && start.back() <= 'Z') {
        if (start.size() > kLongestKeyword) {
            longer = true;
            break;
        }
        const int c = std::fgetc(file_);
        if (c == EOF) break;
        start += static_cast<char>(c);
    }
    std::fseek(file_, at, SEEK_SET);
    return !longer && HasFormOfOurLines(start);
}

bool TextReader::ReadLine(std::string& line, size_t bufferSize, bool* complete)
{
    line.clear();
    if (complete) *complete = true;
    if (!file_ || bufferSize < 2) return false;
    const size_t limit = bufferSize - 1;
    bool ended = false;
    while (line.size() < limit) {
        int c = Get();
        if (c == EOF) { ended = true; break; }
        if (c == '\r' && CrEndsLine()) c = '\n';
        line += static_cast<char>(c);
        if (c == '\n') { ended = true; break; }
    }
    if (!ended) {
        // The buffer is full: the rest of the line arrives with the next read, as with fgets.
        const int c = Get();
        if (c == EOF) ended = true;
        else Unget(c);
    }
    if (complete) *complete = ended;
    return !line.empty();
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes)
{
    return WriteFileAtomicWith(path, [bytes](int fd) { return WriteAll(fd, bytes); });
}

namespace {

bool SyncToDisk(int fd)
{
#ifdef VARNETIK_FUZZ_NO_FSYNC
    (void)fd;   // the fuzz build only: its files are thrown away, and an fsync per input costs ~0.1 s
    return true;
#else
    return ::fsync(fd) == 0;
#endif
}

} // namespace

namespace {

// A held temporary file beside target with the body written, checked and synced; -1 (and no file)
// when any of it failed.
int WriteHeldTemporary(const std::string& target, const std::function<bool(int fd)>& writeBody, std::string& temp)
{
    // What earlier writes of this file left when they were killed goes first; a write going on now
    // holds its temporary file and keeps it.
    RemoveTemporariesOf(target);
    const int fd = CreateHeldTemporary(target, temp);
    if (fd < 0) return -1;
    // The file that is replaced keeps its permissions (a registry shared through a link, say).
    struct stat old {};
    fchmod(fd, ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 0777) : 0644);
    if (writeBody(fd) && SyncToDisk(fd)) return fd;
    ::unlink(temp.c_str());
    ::close(fd);
    return -1;
}

} // namespace

bool WriteFileAtomicWith(const std::string& path, const std::function<bool(int fd)>& writeBody)
{
    const std::string target = WriteTargetOf(path);
    if (target.empty()) return false;
    std::string temp;
    const int fd = WriteHeldTemporary(target, writeBody, temp);
    if (fd < 0) return false;
    // Renamed while still held: a clean-up never takes the finished file for a leftover.
    const bool ok = std::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    ::close(fd);   // what it could report, the fsync has
    if (!ok) return false;
    // Make the rename itself durable.
    const int dir = ::open(FolderOfPath(target).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        SyncToDisk(dir);
        ::close(dir);
    }
    return true;
}

bool WithTrialCopy(const std::string& path, std::string_view bytes, const std::function<void(const std::string& copy)>& use)
{
    const std::string target = WriteTargetOf(path);
    if (target.empty()) return false;
    std::string temp;
    const int fd = WriteHeldTemporary(target, [bytes](int out) { return WriteAll(out, bytes); }, temp);
    if (fd < 0) return false;
    use(temp);
    ::unlink(temp.c_str());
    ::close(fd);
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    bytes.clear();
    FILE* f = OpenRegularStream(path);
    if (!f) return false;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

} // namespace platform
