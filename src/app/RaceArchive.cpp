#include "app/RaceArchive.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "app/EventFolders.h"
#include "platform/paths.h"
#include "platform/strings.h"

namespace app {

namespace {

constexpr size_t kCopyBlock = 262144;   // bytes read from an entry at a time
constexpr char kEntrySeparator = '\\';  // between folder and file in a file entry's name

TArchiveError Error(TArchiveProblem problem, const std::string& name = std::string()) { return {problem, name}; }

// An archive name for the operator: its bytes as text, control characters shown as '?'.
std::string Shown(const std::string& utf8)
{
    std::string out = utf8;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    return out;
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Names of a folder's entries but "." and "..", hidden ones too; with regularOnly, plain files alone
// (a link, a fifo or a folder is no file of an event).
std::vector<std::string> Entries(const std::string& folder, bool regularOnly)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        if (regularOnly && (::lstat((folder + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))) continue;
        names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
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

TArchiveError ExportRaceArchive(const std::string& eventFolder, const std::string& archivePath)
{
    // An event opened from a path with a trailing '/' still has its own name as the last part.
    const std::string folder = StripTrailingSlashes(eventFolder);
    const size_t slash = folder.rfind('/');
    const std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
    if (name.empty() || !platform::DirectoryExists(folder)) return Error(TArchiveProblem::NoEventFolder, eventFolder);
    const std::string folderEntry = platform::Utf8ToCp1251(name);
    // What the import would refuse is not written.
    if (!IsPlainArchiveName(folderEntry)) return Error(TArchiveProblem::BadName, name);
    const std::vector<std::string> files = Entries(folder, true);
    for (const std::string& file : files)
        if (!IsPlainArchiveName(platform::Utf8ToCp1251(file))) return Error(TArchiveProblem::BadName, file);

    int code = 0;
    // libzip writes a temporary file and renames it over the old one at zip_close: a failed export
    // leaves an archive that was there untouched.
    zip_t* archive = ::zip_open(archivePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) return Error(TArchiveProblem::CannotCreateArchive, archivePath);
    auto fail = [&](const std::string& what) {
        ::zip_discard(archive);
        return Error(TArchiveProblem::CannotCreateArchive, what);
    };
    if (::zip_dir_add(archive, folderEntry.c_str(), ZIP_FL_ENC_CP437) < 0) return fail(archivePath);
    for (const std::string& file : files) {
        zip_source_t* source = ::zip_source_file(archive, (folder + "/" + file).c_str(), 0, -1);
        if (!source) return fail(file);
        const std::string entry = folderEntry + kEntrySeparator + platform::Utf8ToCp1251(file);
        if (::zip_file_add(archive, entry.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_CP437) < 0) {
            ::zip_source_free(source);
            return fail(file);
        }
    }
    if (::zip_close(archive) != 0) return fail(archivePath);
    return {};
}

TRaceArchiveImport::~TRaceArchiveImport()
{
    RemoveStaging();
    Close();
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
}

TArchiveError TRaceArchiveImport::Open(const std::string& archivePath)
{
    RemoveStaging();
    Close();
    int code = 0;
    archive_ = ::zip_open(archivePath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive_) return Error(TArchiveProblem::NotAnArchive, archivePath);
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
        if (!seen.insert(file).second) return refuse(TArchiveProblem::DuplicateName, name);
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
    std::string pattern = stagingParent + "/.race-import-XXXXXX";
    if (!::mkdtemp(pattern.data())) return Error(TArchiveProblem::CannotWrite, stagingParent);
    staging_ = pattern;

    std::vector<char> buffer(kCopyBlock);
    for (const TFileEntry& f : files_) {
        const std::string entryName = folderName_ + kEntrySeparator + f.diskName;
        auto fail = [&](TArchiveProblem problem) {
            RemoveStaging();
            return Error(problem, problem == TArchiveProblem::DamagedEntry ? entryName : f.diskName);
        };
        zip_stat_t st;
        ::zip_stat_init(&st);
        if (::zip_stat_index(archive_, f.index, 0, &st) != 0) return fail(TArchiveProblem::DamagedEntry);
        zip_file_t* in = ::zip_fopen_index(archive_, f.index, 0);
        if (!in) return fail(TArchiveProblem::DamagedEntry);
        const int fd = ::open((staging_ + "/" + f.diskName).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            ::zip_fclose(in);
            return fail(TArchiveProblem::CannotWrite);
        }
        TArchiveProblem problem = TArchiveProblem::None;
        uint64_t total = 0;
        for (;;) {
            const zip_int64_t n = ::zip_fread(in, buffer.data(), buffer.size());
            if (n < 0) problem = TArchiveProblem::DamagedEntry;
            if (n <= 0) break;
            if (!WriteAll(fd, buffer.data(), static_cast<size_t>(n))) {
                problem = TArchiveProblem::CannotWrite;
                break;
            }
            total += static_cast<uint64_t>(n);
        }
        // The check sum is compared when the entry has been read to its end.
        if (::zip_fclose(in) != 0 && problem == TArchiveProblem::None) problem = TArchiveProblem::DamagedEntry;
        if (problem == TArchiveProblem::None && (st.valid & ZIP_STAT_SIZE) && total != st.size) problem = TArchiveProblem::DamagedEntry;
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
    if (staging_.empty()) return Error(TArchiveProblem::CannotWrite, target);
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) {
        if (errno != ENOENT || ::rename(staging_.c_str(), target.c_str()) != 0) return Error(TArchiveProblem::CannotWrite, target);
        staging_.clear();
        return {};
    }
    if (!S_ISDIR(st.st_mode)) return Error(TArchiveProblem::CannotWrite, target);

    // The folder's entries that the archive does not replace join the unpacked ones: files as a
    // second link (or a copy), anything else moved over and moved back should the exchange fail.
    std::vector<std::string> moved;
    auto undo = [&] {
        for (const std::string& name : moved) ::rename((staging_ + "/" + name).c_str(), (target + "/" + name).c_str());
    };
    for (const std::string& name : Entries(target, false)) {
        const std::string from = target + "/" + name, to = staging_ + "/" + name;
        if (Exists(to)) continue;
        struct stat entry {};
        bool kept = false;
        if (::lstat(from.c_str(), &entry) == 0 && S_ISREG(entry.st_mode)) {
            kept = ::link(from.c_str(), to.c_str()) == 0 || platform::CopyFile(from, to, true);
        } else if (::rename(from.c_str(), to.c_str()) == 0) {
            moved.push_back(name);
            kept = true;
        }
        if (!kept) {
            undo();
            return Error(TArchiveProblem::CannotWrite, from);
        }
    }
    SyncFolder(staging_);

    if (::renameat2(AT_FDCWD, staging_.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
        // A file system without the exchange: the old folder steps aside for the new one.
        const std::string old = staging_ + ".old";
        if (::rename(target.c_str(), old.c_str()) != 0) {
            undo();
            return Error(TArchiveProblem::CannotWrite, target);
        }
        if (::rename(staging_.c_str(), target.c_str()) != 0) {
            ::rename(old.c_str(), target.c_str());
            undo();
            return Error(TArchiveProblem::CannotWrite, target);
        }
        DeleteTree(old);
        staging_.clear();
        return {};
    }
    // The temporary name now holds the folder as it was.
    RemoveStaging();
    return {};
}

} // namespace app
