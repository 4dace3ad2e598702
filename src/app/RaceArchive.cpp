#include "app/RaceArchive.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <random>
#include <set>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "app/EventFolders.h"
#include "platform/leftovers.h"
#include "platform/paths.h"
#include "platform/regularfile.h"
#include "platform/strings.h"
#include "platform/textfile.h"

namespace app {

namespace {

constexpr size_t kCopyBlock = 262144;   // bytes read from an entry at a time
constexpr char kEntrySeparator = '\\';  // between folder and file in a file entry's name
// Everything an import keeps beside the events folder while it works starts so; a kill leaves it there.
constexpr const char* kStagingPrefix = ".race-import-";
constexpr const char* kAsideSuffix = ".old";       // the replaced folder, without the exchange
constexpr const char* kRecordSuffix = ".target";   // names the folder while the replaced one is aside
constexpr const char* kLockSuffix = ".lock";       // held by the import at work on the names of its base
constexpr const char* kEventsFolderName = "Events";  // inside the staging parent: the event folders

TArchiveError Error(TArchiveProblem problem, const std::string& name = std::string()) { return {problem, name}; }

// An archive name for the operator: its bytes as text, control characters shown as '?'.
std::string Shown(const std::string& utf8)
{
    std::string out = utf8;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    return out;
}

// Names of a folder's entries but "." and "..", hidden ones too; with filesOnly, none that is a folder
// or a link to one (a subfolder is no file of an event). A link to anything else stands for a file,
// one that leads nowhere too: whether it can be read is for the one who opens it to find.
std::vector<std::string> Entries(const std::string& folder, bool filesOnly)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        if (filesOnly && ::stat((folder + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string StripTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

uint64_t FreeSpace(const std::string& folder)
{
    struct statvfs st {};
    if (::statvfs(folder.c_str(), &st) != 0) return UINT64_MAX;   // unknown: the writes themselves will tell
    return static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
}

// A new folder of a name no one has, made as the program makes every folder (mode 0755 under the
// umask, not mkdtemp's 0700: it becomes the event folder). Its lock is made first and held in lock,
// so that no clean-up (of a second program on this data root too) takes the folder, or what later
// bears its name, for a leftover while this import works.
std::string MakeStagingFolder(const std::string& parent, platform::THeldLock& lock)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = parent + "/" + kStagingPrefix;
        for (int i = 0; i < 6; ++i) path += kLetters[device() % (sizeof kLetters - 1)];
        lock = platform::THeldLock::CreateNew(path + kLockSuffix);
        if (!lock) {
            if (errno == EEXIST || errno == EWOULDBLOCK) continue;
            break;
        }
        if (::mkdir(path.c_str(), 0755) == 0) return path;
        const int error = errno;
        lock.Release();
        if (error != EEXIST) break;
    }
    return std::string();
}

// A copy of an entry of the old folder in the new one that leaves the old one whole: files as a
// second link (or a copy), folders made anew with their contents so, links as links.
bool KeepEntry(const std::string& from, const std::string& to)
{
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0) return false;
    if (S_ISREG(st.st_mode)) return ::link(from.c_str(), to.c_str()) == 0 || platform::CopyFile(from, to, true);
    if (S_ISDIR(st.st_mode)) {
        if (::mkdir(to.c_str(), 0700) != 0) return false;
        for (const std::string& name : Entries(from, false))
            if (!KeepEntry(from + "/" + name, to + "/" + name)) return false;
        return ::chmod(to.c_str(), st.st_mode & 07777) == 0;
    }
    if (S_ISLNK(st.st_mode)) {
        char target[PATH_MAX];
        const ssize_t n = ::readlink(from.c_str(), target, sizeof target);
        return n > 0 && static_cast<size_t>(n) < sizeof target && ::symlink(std::string(target, static_cast<size_t>(n)).c_str(), to.c_str()) == 0;
    }
    return false;   // a fifo, socket or device is nothing an event folder holds
}

// The archive's own bytes as libzip writes a new archive: straight into an open file, so that the
// program's crash-safe write names the temporary file, not libzip.
struct TArchiveOutput {
    explicit TArchiveOutput(int fd) : fd(fd) { ::zip_error_init(&error); }
    ~TArchiveOutput() { ::zip_error_fini(&error); }
    int fd;
    zip_error_t error;
    bool committed = false;
};

zip_int64_t WriteArchiveOutput(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    TArchiveOutput& out = *static_cast<TArchiveOutput*>(userdata);
    auto fail = [&out](int zipError, int systemError) -> zip_int64_t {
        ::zip_error_set(&out.error, zipError, systemError);
        return -1;
    };
    switch (command) {
    case ZIP_SOURCE_SUPPORTS:
        return ::zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
                                                ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS,
                                                ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE,
                                                ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
    case ZIP_SOURCE_STAT:
        // There is no archive to read: libzip makes a new one.
        return fail(ZIP_ER_READ, ENOENT);
    case ZIP_SOURCE_ERROR:
        return ::zip_error_to_data(&out.error, data, length);
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
    case ZIP_SOURCE_READ:
    case ZIP_SOURCE_TELL:
    case ZIP_SOURCE_REMOVE:
    case ZIP_SOURCE_ROLLBACK_WRITE:
        return 0;
    case ZIP_SOURCE_SEEK:
        return fail(ZIP_ER_SEEK, ESPIPE);
    case ZIP_SOURCE_BEGIN_WRITE:
        return ::lseek(out.fd, 0, SEEK_SET) == 0 && ::ftruncate(out.fd, 0) == 0 ? 0 : fail(ZIP_ER_WRITE, errno);
    case ZIP_SOURCE_WRITE: {
        const std::string_view bytes(static_cast<const char*>(data), static_cast<size_t>(length));
        return platform::WriteAll(out.fd, bytes) ? static_cast<zip_int64_t>(length) : fail(ZIP_ER_WRITE, errno);
    }
    case ZIP_SOURCE_TELL_WRITE: {
        const off_t at = ::lseek(out.fd, 0, SEEK_CUR);
        return at < 0 ? fail(ZIP_ER_TELL, errno) : static_cast<zip_int64_t>(at);
    }
    case ZIP_SOURCE_SEEK_WRITE: {
        const auto* seek = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &out.error);
        if (!seek) return -1;
        return ::lseek(out.fd, static_cast<off_t>(seek->offset), seek->whence) < 0 ? fail(ZIP_ER_SEEK, errno) : 0;
    }
    case ZIP_SOURCE_COMMIT_WRITE:
        out.committed = true;
        return 0;
    default:
        return fail(ZIP_ER_OPNOTSUPP, 0);
    }
}

// One file of the event folder as libzip packs it: opened by the one check for the program's files
// (a link to a regular file is that file; anything else is refused, a FIFO never waited on) and read
// from that open stream, so the bytes packed are those of the file checked. Opened when libzip first
// asks about the file and closed once it is read: a folder of many hits files never holds them all
// open at once.
class TEventFileSource {
public:
    // unreadable: set to the path of the first file that cannot be opened or read.
    TEventFileSource(std::string path, std::string& unreadable) : path_(std::move(path)), unreadable_(unreadable)
    {
        ::zip_error_init(&error_);
    }
    ~TEventFileSource()
    {
        Close();
        ::zip_error_fini(&error_);
    }
    TEventFileSource(const TEventFileSource&) = delete;
    TEventFileSource& operator=(const TEventFileSource&) = delete;

    static zip_int64_t Call(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        return static_cast<TEventFileSource*>(userdata)->Command(data, length, command);
    }

private:
    zip_int64_t Fail(int zipError, int systemError)
    {
        ::zip_error_set(&error_, zipError, systemError);
        return -1;
    }
    zip_int64_t Unreadable(int zipError, int systemError)
    {
        if (unreadable_.empty()) unreadable_ = path_;
        return Fail(zipError, systemError);
    }
    bool Open()
    {
        if (file_) return true;
        file_ = platform::OpenRegularStream(path_);
        if (file_) return true;
        Unreadable(ZIP_ER_OPEN, errno);
        return false;
    }
    void Close()
    {
        if (file_) std::fclose(file_);
        file_ = nullptr;
    }
    // What the file is, taken once from the open stream (libzip asks again once it is read and
    // closed): its size and time, and its mode as libzip records it for a file it opens itself (the
    // DOS read-only bit set for a file its owner may not write), so the archive is as it always was.
    bool Describe()
    {
        if (described_) return true;
        if (!Open()) return false;
        struct stat info {};
        if (::fstat(::fileno(file_), &info) != 0) {
            Unreadable(ZIP_ER_READ, errno);
            return false;
        }
        ::zip_stat_init(&stat_);
        stat_.valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        stat_.size = static_cast<zip_uint64_t>(info.st_size);
        stat_.mtime = info.st_mtime;
        ::zip_file_attributes_init(&attributes_);
        attributes_.valid = ZIP_FILE_ATTRIBUTES_HOST_SYSTEM | ZIP_FILE_ATTRIBUTES_EXTERNAL_FILE_ATTRIBUTES;
        attributes_.host_system = ZIP_OPSYS_UNIX;
        attributes_.external_file_attributes = static_cast<zip_uint32_t>(info.st_mode) << 16 | ((info.st_mode & S_IWUSR) ? 0 : 1);
        described_ = true;
        return true;
    }
    zip_int64_t Command(void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        switch (command) {
        case ZIP_SOURCE_SUPPORTS:
            return ::zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                    ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS,
                                                    ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
        case ZIP_SOURCE_STAT: {
            auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error_);
            if (!st || !Describe()) return -1;
            *st = stat_;
            return sizeof *st;
        }
        case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
            auto* attributes = ZIP_SOURCE_GET_ARGS(zip_file_attributes_t, data, length, &error_);
            if (!attributes || !Describe()) return -1;
            *attributes = attributes_;
            return sizeof *attributes;
        }
        case ZIP_SOURCE_OPEN:
            return Open() ? 0 : -1;
        case ZIP_SOURCE_READ: {
            if (!file_) return Fail(ZIP_ER_INTERNAL, 0);
            const size_t n = std::fread(data, 1, static_cast<size_t>(length), file_);
            if (n < length && std::ferror(file_)) return Unreadable(ZIP_ER_READ, errno);
            return static_cast<zip_int64_t>(n);
        }
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
            Close();
            return 0;
        case ZIP_SOURCE_ERROR:
            return ::zip_error_to_data(&error_, data, length);
        default:
            return Fail(ZIP_ER_OPNOTSUPP, 0);
        }
    }

    std::string path_;
    std::string& unreadable_;
    FILE* file_ = nullptr;
    bool described_ = false;
    zip_stat_t stat_ {};
    zip_file_attributes_t attributes_ {};
    zip_error_t error_;
};

bool WriteRecord(const std::string& path, const std::string& text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = platform::WriteAll(fd, text) && ::fsync(fd) == 0;
    return ::close(fd) == 0 && written;
}

// The path with "." and ".." parts and repeated '/' taken out, as the name it comes to; empty for a
// relative path, which would depend on the folder the program happens to start in.
std::string NormalisedPath(const std::string& path)
{
    if (path.empty() || path.front() != '/') return std::string();
    std::vector<std::string> parts;
    for (size_t at = 1; at <= path.size();) {
        size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(at, end - at);
        at = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out;
    for (const std::string& part : parts) out += "/" + part;
    return out.empty() ? std::string("/") : out;
}

// A path as an absolute one: relative ones are taken from the current folder.
std::string AbsolutePath(const std::string& path)
{
    if (!path.empty() && path.front() == '/') return path;
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

// Where a folder set aside goes back: the event folder's name that its record gives, inside the events
// folder as it is now. Only the name counts: the data root may have moved since the record was
// written (a renamed home, a copied folder), and nothing is ever put anywhere but the events folder.
// Empty for a record this program never writes: a relative path, a control byte, a hidden name.
std::string RecordedTarget(const std::string& record, const std::string& eventsFolder)
{
    // A control byte (a line end, a NUL) is in no path the program writes.
    for (const char c : record)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::string();
    const std::string target = NormalisedPath(record);
    if (target.empty() || target == "/") return std::string();
    // A hidden name (a leftover's among them) would be an event that the race list never shows.
    const std::string name = platform::NameOfPath(target);
    if (name.empty() || name.front() == '.') return std::string();
    return eventsFolder + "/" + name;
}

// The name an import works under (its folder while it unpacks): the prefix and six letters or
// digits, as MakeStagingFolder makes it. Of one of that import's names (the folder, its lock, the
// folder put aside and its record) that name; empty for any other name, a user's ".race-import-photos"
// or ".race-import-abc123.mine" among them.
std::string ImportNameOf(const std::string& name)
{
    for (const char* suffix : {"", kLockSuffix, kAsideSuffix, kRecordSuffix}) {
        if (!EndsWith(name, suffix)) continue;
        const std::string base = name.substr(0, name.size() - std::string(suffix).size());
        if (platform::NamedByTemplate(base, kStagingPrefix)) return base;
    }
    return std::string();
}

bool IsRealFolder(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ReadRecord(const std::string& path, std::string& text)
{
    const int fd = platform::OpenRegularForReading(path, platform::TLinks::Refuse);
    if (fd < 0) return false;
    text.clear();
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && text.size() < 65536) text.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    return n == 0 && !text.empty();
}

// Puts a folder set aside back into the events folder under the name its record gives, when it is a
// folder (a link is never moved in) and that name is free there. False when it stays where it is.
bool PutBack(const std::string& aside, const std::string& recordPath, const std::string& eventsFolder)
{
    std::string record;
    if (!IsRealFolder(aside) || !ReadRecord(recordPath, record)) return false;
    const std::string target = RecordedTarget(record, eventsFolder);
    struct stat st {};
    if (target.empty() || ::lstat(target.c_str(), &st) == 0 || errno != ENOENT || ::rename(aside.c_str(), target.c_str()) != 0)
        return false;
    SyncFolder(eventsFolder);
    SyncFolder(platform::FolderOfPath(aside));
    return true;
}

} // namespace

std::string ArchiveErrorText(const TArchiveError& error)
{
    // Built by appending: GCC 12's -O3 string checks misread "'" + std::string.
    std::string name(1, '\'');
    name += Shown(error.name);
    name += '\'';
    switch (error.problem) {
    case TArchiveProblem::None: return std::string();
    case TArchiveProblem::NotAnArchive: return "Файл " + name + " не является архивом гонки.";
    case TArchiveProblem::NoFolder: return "В архиве нет папки гонки.";
    case TArchiveProblem::SecondFolder: return "В архиве больше одной папки гонки: " + name + ".";
    case TArchiveProblem::BadName: return "Недопустимое имя в архиве: " + name + ".";
    case TArchiveProblem::DuplicateName: return "Файл повторяется в архиве: " + name + ".";
    case TArchiveProblem::DamagedEntry: return "Архив повреждён: не удалось прочитать " + name + ".";
    case TArchiveProblem::CannotWrite: return "Не удалось записать " + name + ".";
    case TArchiveProblem::CannotCreateArchive: return "Не удалось записать архив " + name + ".";
    case TArchiveProblem::NoEventFolder: return "Нет папки гонки " + name + ".";
    case TArchiveProblem::NoSpace: return "Недостаточно места на диске для распаковки архива в " + name + ".";
    case TArchiveProblem::SameArchiveName: return "Два файла папки получают в архиве одно имя: " + name + ".";
    case TArchiveProblem::CannotRead: return "Не удалось прочитать файл гонки " + name + ".";
    }
    return std::string();
}

bool IsPlainArchiveName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..") return false;
    for (const char c : name) {
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
}

TArchiveError ExportRaceArchive(const std::string& eventFolder, const std::string& archivePath,
                                const std::function<bool(const std::string& fileName)>& leaveOut)
{
    // An event opened from a path with a trailing '/' still has its own name as the last part.
    const std::string folder = StripTrailingSlashes(eventFolder);
    const std::string name = platform::NameOfPath(folder);
    if (name.empty() || !platform::DirectoryExists(folder)) return Error(TArchiveProblem::NoEventFolder, eventFolder);
    const std::string folderEntry = platform::Utf8ToCp1251(name);
    // What the import would refuse is not written.
    if (!IsPlainArchiveName(folderEntry)) return Error(TArchiveProblem::BadName, name);
    std::vector<std::string> files = Entries(folder, true);
    if (leaveOut) files.erase(std::remove_if(files.begin(), files.end(), leaveOut), files.end());
    // Names that the code page or the letter case makes one would overwrite each other in the archive
    // or be refused by the import.
    std::set<std::string> taken;
    for (const std::string& file : files) {
        const std::string entryName = platform::Utf8ToCp1251(file);
        if (!IsPlainArchiveName(entryName)) return Error(TArchiveProblem::BadName, file);
        if (!taken.insert(platform::NameKeyNoCase(entryName)).second) return Error(TArchiveProblem::SameArchiveName, file);
    }

    // Written as every whole file is: into a temporary file of the program's own name beside the
    // target, renamed over it once complete. A failed export leaves an archive that was there
    // untouched, and what a killed one left is removed by the next export to that file.
    TArchiveError failure = Error(TArchiveProblem::CannotCreateArchive, archivePath);
    // A file of the event that cannot be read stops the export: an archive without it would carry
    // an event that lacks it (a registry behind a link: no class and no competitor) as if whole.
    std::string unreadable;
    const bool written = platform::WriteFileAtomicWith(archivePath, [&](int fd) {
        // Freed by libzip before the archive is: they outlive it.
        std::vector<std::unique_ptr<TEventFileSource>> sources;
        TArchiveOutput output(fd);
        zip_source_t* out = ::zip_source_function_create(WriteArchiveOutput, &output, nullptr);
        zip_t* archive = out ? ::zip_open_from_source(out, ZIP_CREATE | ZIP_TRUNCATE, nullptr) : nullptr;
        if (!archive) {
            if (out) ::zip_source_free(out);
            return false;
        }
        auto fail = [&](const std::string& what) {
            ::zip_discard(archive);
            failure.name = what;
            return false;
        };
        if (::zip_dir_add(archive, folderEntry.c_str(), ZIP_FL_ENC_CP437) < 0) return fail(archivePath);
        for (const std::string& file : files) {
            sources.push_back(std::make_unique<TEventFileSource>(folder + "/" + file, unreadable));
            zip_source_t* source = ::zip_source_function(archive, TEventFileSource::Call, sources.back().get());
            if (!source) return fail(file);
            const std::string entry = folderEntry + kEntrySeparator + platform::Utf8ToCp1251(file);
            if (::zip_file_add(archive, entry.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_CP437) < 0) {
                ::zip_source_free(source);
                return fail(file);
            }
        }
        if (::zip_close(archive) != 0) return fail(archivePath);
        return output.committed;
    });
    if (!unreadable.empty()) return Error(TArchiveProblem::CannotRead, unreadable);
    if (!written) return failure;
    return {};
}

void CleanUpRaceImports(const std::string& stagingParent)
{
    std::set<std::string> bases;
    for (const std::string& name : Entries(stagingParent, false))
        if (const std::string base = ImportNameOf(name); !base.empty()) bases.insert(base);
    for (const std::string& base : bases) {
        // An import makes its lock (a plain file) before anything else and removes it after
        // everything else, so a kill leaves it beside whatever the import had: names without it are
        // no import's (a user's folder that happens to fit the pattern) and stay. An import at work,
        // in this program or in another one on this data root, holds its lock: what it has is no
        // leftover either. A lock alone (the kill came before the folder, or after it was gone) goes.
        const std::string lockPath = stagingParent + "/" + base + kLockSuffix;
        platform::THeldLock lock = platform::THeldLock::TakeExisting(lockPath);
        if (!lock) continue;
        // Listed again under the lock: nothing of this import changes any more.
        std::vector<std::string> left;
        for (const std::string& name : Entries(stagingParent, false))
            if (ImportNameOf(name) == base && name != base + kLockSuffix) left.push_back(name);
        // A folder set aside is an event, maybe its only copy: it goes back under the name its record
        // gives when that is free, else it stays where it is, never removed. Its record and lock stay
        // with it, so that a later start tries again and the record still tells which event it was.
        const std::string aside = base + kAsideSuffix;
        const std::string record = base + kRecordSuffix;
        const bool asideStays = std::find(left.begin(), left.end(), aside) != left.end() &&
                                !PutBack(stagingParent + "/" + aside, stagingParent + "/" + record, stagingParent + "/" + kEventsFolderName);
        for (const std::string& name : left)
            if (name != aside && name != record) DeleteTree(stagingParent + "/" + name);
        if (asideStays) {
            lock.LetGo();
            continue;
        }
        // The record goes last, whatever it is: it must outlive its folder aside.
        if (std::find(left.begin(), left.end(), record) != left.end()) DeleteTree(stagingParent + "/" + record);
    }
}

TRaceArchiveImport::~TRaceArchiveImport()
{
    Commit();
    RemoveStaging();
    Close();
    lock_.Release();
}

void TRaceArchiveImport::ReleaseLockWhenDone()
{
    if (staging_.empty() && aside_.empty() && record_.empty()) lock_.Release();
}

void TRaceArchiveImport::Step(TPlaceStep step) const
{
    if (seams_.step) seams_.step(step);
}

void TRaceArchiveImport::Close()
{
    if (archive_) ::zip_discard(archive_);
    archive_ = nullptr;
}

void TRaceArchiveImport::RemoveStaging()
{
    if (!staging_.empty()) DeleteTree(staging_);
    staging_.clear();
    ReleaseLockWhenDone();
}

TArchiveError TRaceArchiveImport::Open(const std::string& archivePath)
{
    RemoveStaging();
    Close();
    // Opened as every file of ours is: a FIFO or a device chosen as the archive is no archive.
    const int fd = platform::OpenRegularForReading(archivePath);
    int code = 0;
    archive_ = fd < 0 ? nullptr : ::zip_fdopen(fd, ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive_) {
        if (fd >= 0) ::close(fd);   // libzip owns the descriptor only once it has opened the archive
        return Error(TArchiveProblem::NotAnArchive, archivePath);
    }
    return Check();
}

TArchiveError TRaceArchiveImport::OpenBytes(const void* data, size_t size)
{
    RemoveStaging();
    Close();
    bytes_.assign(static_cast<const char*>(data), size);
    zip_error_t error;
    ::zip_error_init(&error);
    zip_source_t* source = ::zip_source_buffer_create(bytes_.data(), bytes_.size(), 0, &error);
    if (source) {
        archive_ = ::zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!archive_) ::zip_source_free(source);
    }
    ::zip_error_fini(&error);
    if (!archive_) return Error(TArchiveProblem::NotAnArchive);
    return Check();
}

TArchiveError TRaceArchiveImport::Check()
{
    folderName_.clear();
    files_.clear();
    auto refuse = [this](TArchiveProblem problem, const std::string& rawName) {
        Close();
        folderName_.clear();
        files_.clear();
        return Error(problem, platform::Cp1251ToUtf8(rawName));
    };
    const zip_int64_t count = ::zip_get_num_entries(archive_, 0);
    if (count < 0) return refuse(TArchiveProblem::NotAnArchive, std::string());

    // Names as the archive holds them (the system code page), not as libzip would guess them.
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(count));
    std::string folder;
    bool haveFolder = false;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        ::zip_stat_init(&st);
        if (::zip_stat_index(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !st.name)
            return refuse(TArchiveProblem::DamagedEntry, std::string(1, '#').append(std::to_string(i)));
        names.emplace_back(st.name);
        const std::string& name = names.back();
        if (name.empty() || name.back() != '/') continue;
        if (haveFolder) return refuse(TArchiveProblem::SecondFolder, name);
        folder = name.substr(0, name.size() - 1);
        if (!IsPlainArchiveName(folder)) return refuse(TArchiveProblem::BadName, name);
        haveFolder = true;
    }
    if (!haveFolder) return refuse(TArchiveProblem::NoFolder, std::string());

    const std::string prefix = folder + kEntrySeparator;
    std::set<std::string> seen;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        if (name == folder + "/") continue;
        if (name.compare(0, prefix.size(), prefix) != 0) return refuse(TArchiveProblem::BadName, name);
        const std::string file = name.substr(prefix.size());
        if (!IsPlainArchiveName(file)) return refuse(TArchiveProblem::BadName, name);
        // Event folders are read case-blind: two such names would be one file to the program.
        if (!seen.insert(platform::NameKeyNoCase(file)).second) return refuse(TArchiveProblem::DuplicateName, name);
        files_.push_back({static_cast<uint64_t>(i), platform::Cp1251ToUtf8(file)});
    }
    folderName_ = platform::Cp1251ToUtf8(folder);
    return {};
}

std::vector<std::string> TRaceArchiveImport::FileNames() const
{
    std::vector<std::string> names;
    for (const TFileEntry& f : files_) names.push_back(f.diskName);
    return names;
}

TArchiveError TRaceArchiveImport::Unpack(const std::string& stagingParent)
{
    RemoveStaging();
    if (!archive_) return Error(TArchiveProblem::NotAnArchive);
    CleanUpRaceImports(stagingParent);

    // What the entries declare is all that is written: it must fit before anything is.
    std::vector<uint64_t> sizes;
    uint64_t total = 0;
    for (const TFileEntry& f : files_) {
        zip_stat_t st;
        ::zip_stat_init(&st);
        if (::zip_stat_index(archive_, f.index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return Error(TArchiveProblem::DamagedEntry, folderName_ + kEntrySeparator + f.diskName);
        sizes.push_back(st.size);
        total = st.size > UINT64_MAX - total ? UINT64_MAX : total + st.size;
    }
    const uint64_t free = seams_.freeSpace ? seams_.freeSpace(stagingParent) : FreeSpace(stagingParent);
    if (total > free || free - total < kImportSpaceMargin) return Error(TArchiveProblem::NoSpace, stagingParent);

    staging_ = MakeStagingFolder(stagingParent, lock_);
    if (staging_.empty()) return Error(TArchiveProblem::CannotWrite, stagingParent);
    stagingParent_ = stagingParent;

    std::vector<char> buffer(kCopyBlock);
    for (size_t i = 0; i < files_.size(); ++i) {
        const TFileEntry& f = files_[i];
        const std::string entryName = folderName_ + kEntrySeparator + f.diskName;
        auto fail = [&](TArchiveProblem problem) {
            RemoveStaging();
            return Error(problem, problem == TArchiveProblem::DamagedEntry ? entryName : f.diskName);
        };
        zip_file_t* in = ::zip_fopen_index(archive_, f.index, 0);
        if (!in) return fail(TArchiveProblem::DamagedEntry);
        const int fd = ::open((staging_ + "/" + f.diskName).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            ::zip_fclose(in);
            return fail(TArchiveProblem::CannotWrite);
        }
        TArchiveProblem problem = TArchiveProblem::None;
        // One byte more than is left is asked for, so that an entry yielding more than it declares
        // is caught at once and its surplus never written.
        uint64_t left = sizes[i];
        for (;;) {
            const size_t wanted = left < buffer.size() ? static_cast<size_t>(left) + 1 : buffer.size();
            const zip_int64_t n = ::zip_fread(in, buffer.data(), wanted);
            if (n < 0 || static_cast<uint64_t>(n) > left) problem = TArchiveProblem::DamagedEntry;
            if (n <= 0 || problem != TArchiveProblem::None) break;
            if (!platform::WriteAll(fd, std::string_view(buffer.data(), static_cast<size_t>(n)))) {
                problem = TArchiveProblem::CannotWrite;
                break;
            }
            left -= static_cast<uint64_t>(n);
        }
        // The check sum is compared when the entry has been read to its end.
        if (::zip_fclose(in) != 0 && problem == TArchiveProblem::None) problem = TArchiveProblem::DamagedEntry;
        if (problem == TArchiveProblem::None && left != 0) problem = TArchiveProblem::DamagedEntry;
        if (problem == TArchiveProblem::None && ::fsync(fd) != 0) problem = TArchiveProblem::CannotWrite;
        if (::close(fd) != 0 && problem == TArchiveProblem::None) problem = TArchiveProblem::CannotWrite;
        if (problem != TArchiveProblem::None) return fail(problem);
    }
    SyncFolder(staging_);
    return {};
}

TArchiveError TRaceArchiveImport::Place(const std::string& targetPath)
{
    const std::string target = StripTrailingSlashes(targetPath);
    if (staging_.empty() || !placed_.empty()) return Error(TArchiveProblem::CannotWrite, target);
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) {
        if (errno != ENOENT || ::rename(staging_.c_str(), target.c_str()) != 0) return Error(TArchiveProblem::CannotWrite, target);
        SyncFolder(platform::FolderOfPath(target));
        staging_.clear();
        placed_ = target;
        ReleaseLockWhenDone();
        Step(TPlaceStep::Placed);
        return {};
    }
    if (!S_ISDIR(st.st_mode)) return Error(TArchiveProblem::CannotWrite, target);

    // The old folder's entries that the archive does not replace (in any letter case) join the
    // unpacked ones; the old folder stays whole until the exchange.
    std::set<std::string> replaced;
    for (const std::string& name : Entries(staging_, false)) replaced.insert(platform::NameKeyNoCase(name));
    for (const std::string& name : Entries(target, false)) {
        if (replaced.count(platform::NameKeyNoCase(name))) continue;
        if (!KeepEntry(target + "/" + name, staging_ + "/" + name)) {
            RemoveStaging();
            return Error(TArchiveProblem::CannotWrite, target + "/" + name);
        }
    }
    SyncFolder(staging_);
    Step(TPlaceStep::Joined);

    if (seams_.exchange && ::renameat2(AT_FDCWD, staging_.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        // The temporary name now holds the old folder.
        aside_ = staging_;
    } else {
        // A file system without the exchange: the old folder steps aside for the new one. A record
        // names the folder meanwhile, so that a kill between the renames is undone at the next start.
        const std::string record = staging_ + kRecordSuffix;
        const std::string aside = staging_ + kAsideSuffix;
        // Named whole, as the next start accepts it.
        const std::string named = NormalisedPath(AbsolutePath(target));
        if (named.empty() || !WriteRecord(record, named)) {
            ::unlink(record.c_str());
            RemoveStaging();
            return Error(TArchiveProblem::CannotWrite, stagingParent_);
        }
        SyncFolder(stagingParent_);
        if (::rename(target.c_str(), aside.c_str()) != 0) {
            ::unlink(record.c_str());
            RemoveStaging();
            return Error(TArchiveProblem::CannotWrite, target);
        }
        Step(TPlaceStep::OldAside);
        if (::rename(staging_.c_str(), target.c_str()) != 0) {
            ::rename(aside.c_str(), target.c_str());
            ::unlink(record.c_str());
            RemoveStaging();
            return Error(TArchiveProblem::CannotWrite, target);
        }
        aside_ = aside;
        record_ = record;
    }
    SyncFolder(platform::FolderOfPath(target));
    SyncFolder(stagingParent_);
    staging_.clear();
    placed_ = target;
    ReleaseLockWhenDone();
    Step(TPlaceStep::Placed);
    return {};
}

void TRaceArchiveImport::Commit()
{
    if (!aside_.empty()) DeleteTree(aside_);
    if (!record_.empty()) ::unlink(record_.c_str());
    aside_.clear();
    record_.clear();
    placed_.clear();
    ReleaseLockWhenDone();
}

TArchiveError TRaceArchiveImport::Revert()
{
    if (placed_.empty()) return {};
    const std::string target = placed_;
    if (!aside_.empty() && record_.empty()) {
        // Exchanged: exchanged back, the new folder then under the temporary name.
        if (::renameat2(AT_FDCWD, aside_.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0)
            return Error(TArchiveProblem::CannotWrite, target);
        SyncFolder(platform::FolderOfPath(target));
        DeleteTree(aside_);
    } else {
        // The new folder leaves under a temporary name, held as the unpacking's is (the record, if
        // any, still names the place), then the old one, if any, comes back.
        platform::THeldLock awayLock;
        const std::string away = MakeStagingFolder(stagingParent_, awayLock);
        if (away.empty() || ::rename(target.c_str(), away.c_str()) != 0) {
            if (!away.empty()) ::rmdir(away.c_str());
            return Error(TArchiveProblem::CannotWrite, target);
        }
        Step(TPlaceStep::MovedAway);
        if (!aside_.empty() && ::rename(aside_.c_str(), target.c_str()) != 0) {
            // Left to the next start, which puts the old folder back by its record and removes the
            // new one: both locks stay beside them, let go, or the clean-up would take neither up.
            awayLock.LetGo();
            lock_.LetGo();
            aside_.clear();
            record_.clear();
            placed_.clear();
            return Error(TArchiveProblem::CannotWrite, target);
        }
        SyncFolder(platform::FolderOfPath(target));
        DeleteTree(away);
        if (!record_.empty()) ::unlink(record_.c_str());
    }
    aside_.clear();
    record_.clear();
    placed_.clear();
    ReleaseLockWhenDone();
    return {};
}

} // namespace app
