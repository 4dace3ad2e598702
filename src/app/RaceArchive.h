#pragma once
// Race archives ("*.qr"): one event folder packed into a zip file, and such a file unpacked into the
// events folder, without a window. An archive holds one directory entry named after the event folder
// ("<folder>/") and one entry per file of the folder, named "<folder>\<file>"; names are 8-bit text
// in the system code page, files on disk are named in UTF-8.
//
// An archive comes from outside: before anything is written it is opened and checked whole, and
// anything but that shape is refused. Unpacking writes into a temporary folder of its own; the event
// folder is replaced only once that folder is complete. Paths use '/'.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct zip;

namespace app {

enum class TArchiveProblem {
    None,
    NotAnArchive,         // not a zip file libzip can read (an empty or cut-off file too)
    NoFolder,             // no directory entry
    SecondFolder,         // a directory entry besides the first one
    BadName,              // a name that is not <folder>/ or <folder>\<plain file name>
    DuplicateName,        // two entries for one file
    DamagedEntry,         // an entry that cannot be read whole
    CannotWrite,          // a file or folder on disk could not be made or moved
    CannotCreateArchive,  // the archive file could not be written
    NoEventFolder,        // export: the event folder has no name or is not there
};

struct TArchiveError {
    TArchiveProblem problem = TArchiveProblem::None;
    std::string name;   // the entry or path concerned (UTF-8), empty when none
    explicit operator bool() const { return problem != TArchiveProblem::None; }
};

// The message shown to the operator (UTF-8).
std::string ArchiveErrorText(const TArchiveError& error);

// A name that may stand for a folder or a file on its own: not empty, not "." or "..", without '/',
// '\', ':' and control characters. Bytes of the archive (code page 1251).
bool IsPlainArchiveName(const std::string& name);

// Packs the files of the event folder (regular files only, hidden ones too) into a new archive at
// archivePath, replacing a file there only once the new archive is written whole.
[[nodiscard]] TArchiveError ExportRaceArchive(const std::string& eventFolder, const std::string& archivePath);

// One archive being imported: opened and checked, unpacked into a temporary folder, then put in place.
// Whatever it unpacked and did not put in place is removed when it goes.
class TRaceArchiveImport {
public:
    TRaceArchiveImport() = default;
    ~TRaceArchiveImport();
    TRaceArchiveImport(const TRaceArchiveImport&) = delete;
    TRaceArchiveImport& operator=(const TRaceArchiveImport&) = delete;

    // Opens the archive and checks every entry. Nothing is written.
    [[nodiscard]] TArchiveError Open(const std::string& archivePath);
    // The same over bytes in memory (copied).
    [[nodiscard]] TArchiveError OpenBytes(const void* data, size_t size);

    // The event folder's name as the disk will have it (UTF-8); valid after a successful Open.
    const std::string& FolderName() const { return folderName_; }
    // The files' names (UTF-8), in archive order.
    std::vector<std::string> FileNames() const;

    // Unpacks every file into a new temporary folder inside stagingParent (which must lie on the
    // same file system as the events folder). Every read is checked: a damaged entry leaves nothing.
    [[nodiscard]] TArchiveError Unpack(const std::string& stagingParent);
    const std::string& UnpackedFolder() const { return staging_; }

    // Puts the unpacked folder at target: a new folder by one rename; over an existing folder, the
    // archive's files replace those of the same name and the folder's other entries stay, the whole
    // folder exchanged in one step. On failure target is as it was.
    [[nodiscard]] TArchiveError Place(const std::string& target);

private:
    struct TFileEntry {
        uint64_t index;
        std::string diskName;   // UTF-8
    };
    TArchiveError Check();
    void Close();
    void RemoveStaging();

    struct zip* archive_ = nullptr;
    std::string bytes_;     // the archive's bytes when opened from memory
    std::string folderName_;
    std::vector<TFileEntry> files_;
    std::string staging_;
};

} // namespace app
