#pragma once
// Text-mode files as the Windows C runtime writes and reads them, and the crash-safe whole-file write.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Collects a text-mode file in memory: every '\n' written becomes CR LF, every other byte (NULs
// included) is kept. Save() writes it with WriteFileAtomic.
class TextWriter {
public:
    void Write(std::string_view text);
    void Printf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void PutByte(char c);   // one raw byte, no translation
    const std::string& Bytes() const { return bytes_; }
    bool Save(const std::string& path) const;
    void Clear() { bytes_.clear(); }

private:
    std::string bytes_;
};

// Reads a text-mode file line by line as fgets does with a buffer of bufferSize bytes: at most
// bufferSize - 1 bytes a read, stopping after LF. CR LF arrives as LF; NUL bytes stay in the line.
// A line longer than the buffer arrives in pieces.
// A file whose lines end in CR alone (as some editors save), with no LF but among the line ends
// that close it (an edit elsewhere may leave one after the last line), has each CR read as a line
// end, CR LF and LF too. In any other file a lone CR is a byte of its line (a value may hold a CR
// of its own), unless what follows it begins a line of our form: then the file changed its line ends
// part way (lines added by an editor elsewhere) and the CR ends a line, so no line of ours is ever
// read as part of the one before it.
class TextReader {
public:
    TextReader() = default;
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    bool Open(const std::string& path);
    bool IsOpen() const { return file_ != nullptr; }
    void Close();

    // Returns false at the end of the file (nothing read). The line keeps its trailing LF when it
    // had one; complete tells whether the read reached the end of the line (LF or end of file).
    bool ReadLine(std::string& line, size_t bufferSize = 1024, bool* complete = nullptr);

    // Bytes of the file read so far, line ends as they are on disk (CR LF counts two).
    uint64_t Offset() const { return offset_; }
    // The bytes the line readers of linereading.h took as lines of ours (TookFarLess there).
    uint64_t Taken() const { return taken_; }
    void AddTaken(uint64_t bytes) { taken_ += bytes; }

private:
    int Get();
    void Unget(int c);
    // After a CR: whether it ends the line (taking the LF of a CR LF with it).
    bool CrEndsLine();
    // Whether the bytes from first on (first already read) begin a line of our form.
    bool LineOfOursFollows(int first);
    FILE* file_ = nullptr;
    int pending_ = -2;
    bool crEndsLines_ = false;   // the file's lines end in CR alone
    uint64_t offset_ = 0;
    uint64_t taken_ = 0;
};

// The form every line of our text files has: an upper-case keyword, then ':', the NUL of an end word,
// a line end, or the end of the file.
bool HasFormOfOurLines(std::string_view line);

// Writes the whole file through a temporary file in the same folder and renames it over the old
// one, so a crash mid-write leaves the old file or the new one. Every write and the sync are checked;
// returns false on any failure (and leaves the old file as it was). The temporary file is
// "<file>.tmp-XXXXXX" (mkstemp), held locked until the rename; those that killed writes of the same
// file left are removed first (platform/leftovers.h). A path that is a symlink to a regular file is
// written through the link: the target is replaced in its own folder and the link stays. A path that
// is anything but a regular file, directly or through a link (a FIFO, socket, device, folder, a link
// to nowhere or to itself), is left as it is, and nothing is written (false).
bool WriteFileAtomic(const std::string& path, std::string_view bytes);
// The same, with the temporary file's contents written by writeBody (false: the write failed).
bool WriteFileAtomicWith(const std::string& path, const std::function<bool(int fd)>& writeBody);
// Writes bytes as WriteFileAtomic would, into a temporary file beside the file a write of path would
// replace, on its disk, and hands use that file's path; the file is removed afterwards and path is
// never touched. False (use not called) when the bytes cannot be written there, or when a write of
// path would write nothing (path is no regular file, directly or through a link).
bool WithTrialCopy(const std::string& path, std::string_view bytes, const std::function<void(const std::string& copy)>& use);
// Writes every byte to fd, going on after short writes; false at the first write that fails.
bool WriteAll(int fd, std::string_view bytes);
bool ReadWholeFile(const std::string& path, std::string& bytes);

} // namespace platform
