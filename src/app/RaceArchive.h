#pragma once
// Race archives ("*.qr"): one event folder packed into a zip file, and such a file unpacked into the
// events folder, without a window. An archive holds one directory entry named after the event folder
// ("<folder>/") and one entry per file of the folder, named "<folder>\<file>"; names are 8-bit text
// in the system code page, files on disk are named in UTF-8.
//
// An archive comes from outside: before anything is written it is opened and checked whole, and
// anything but that shape is refused. Unpacking writes into a temporary folder of its own; the event
// folder is replaced only once that folder is complete, in one step, so that a kill at any moment
// leaves the old folder whole or the new one whole. Paths use '/'.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/leftovers.h"

struct zip;

namespace app {

enum class TArchiveProblem {
    None,
    NotAnArchive,         // not a zip file libzip can read (an empty or cut-off file too)
    NoFolder,             // no directory entry
    SecondFolder,         // a directory entry besides the first one
    BadName,              // a name that is not <folder>/ or <folder>\<plain file name>
    DuplicateName,        // two entries for one file (names equal but for letter case too)
    DamagedEntry,         // an entry that cannot be read whole
    CannotWrite,          // a file or folder on disk could not be made or moved
    CannotCreateArchive,  // the archive file could not be written
    NoEventFolder,        // export: the event folder has no name or is not there
    NoSpace,              // the files the archive declares do not fit on the data folder's disk
    SameArchiveName,      // export: two files of the folder get one name in the archive
    CannotRead,           // export: a file of the folder cannot be opened as a regular file or read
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

// Packs the files of the event folder (every entry but a folder or a link to one, hidden ones too,
// but none that leaveOut names) into a new archive at archivePath, replacing a file there only once
// the new archive is written whole. Each file is read by the one check for the program's files: a
// link to a regular file is packed with that file's bytes under the link's own name; a file that
// cannot be read that way (a link to nowhere, a FIFO or a link to one, a device) stops the export
// with CannotRead naming its path, and a file already at archivePath stays as it was.
[[nodiscard]] TArchiveError ExportRaceArchive(const std::string& eventFolder, const std::string& archivePath,
                                              const std::function<bool(const std::string& fileName)>& leaveOut = nullptr);

// Removes what imports killed midway left in stagingParent: the names an import works under
// (".race-import-" and six letters or digits, and that name with ".target"), whatever they are (a
// link as a link, never what it leads to), when that import's lock file (the name with ".lock", a
// plain file) lies beside them, and then the lock, a lock alone too. Names of the pattern without a
// lock, and every other name, are no import's and stay. An import at work now, in this program or in
// another one on the same data root, holds its lock and is left alone.
// The old event folder an import renamed aside (the name with ".old") is never removed. It goes back
// into the events folder "Events" of stagingParent under the last name of the path its record
// names, when it is a folder (not a link), that name is free there, and the record is an absolute
// path without control bytes and without a hidden last name: the data root may have moved since (a
// renamed home, a copied folder), so the record's other folders do not count. Otherwise it stays
// where it is with its record and its lock, and every later clean-up tries again; so does an old
// folder whose place the imported one took before the kill.
void CleanUpRaceImports(const std::string& stagingParent);

// The moments of putting a folder in place at which a test can stop the program.
enum class TPlaceStep {
    Joined,     // the old folder's kept entries are linked into the unpacked one; the old one untouched
    OldAside,   // without the exchange only: the old folder renamed aside, the new one not yet in place
    Placed,     // the new folder in place, the old one kept aside until Commit or Revert
    MovedAway,  // Revert without the exchange: the new folder moved away, the old one not yet back
};

// What tests replace: the free space query, a call at every step of putting a folder in place, and
// the folder exchange (off: as on a file system without renameat2(RENAME_EXCHANGE)).
struct TImportSeams {
    std::function<uint64_t(const std::string& folder)> freeSpace;   // bytes the user may still write there
    std::function<void(TPlaceStep)> step;
    bool exchange = true;
};

// Room that an import leaves free on the data folder's disk beyond the files it declares.
inline constexpr uint64_t kImportSpaceMargin = 64ull << 20;

// One archive being imported: opened and checked, unpacked into a temporary folder, then put in place.
// Whatever it unpacked and did not put in place is removed when it goes; a folder put in place and
// neither committed nor reverted is committed.
class TRaceArchiveImport {
public:
    TRaceArchiveImport() = default;
    ~TRaceArchiveImport();
    TRaceArchiveImport(const TRaceArchiveImport&) = delete;
    TRaceArchiveImport& operator=(const TRaceArchiveImport&) = delete;

    void SetSeams(TImportSeams seams) { seams_ = std::move(seams); }

    // Opens the archive and checks every entry. Nothing is written.
    [[nodiscard]] TArchiveError Open(const std::string& archivePath);
    // The same over bytes in memory (copied).
    [[nodiscard]] TArchiveError OpenBytes(const void* data, size_t size);

    // The event folder's name as the disk will have it (UTF-8); valid after a successful Open.
    const std::string& FolderName() const { return folderName_; }
    // The files' names (UTF-8), in archive order.
    std::vector<std::string> FileNames() const;

    // Unpacks every file into a new temporary folder inside stagingParent (which must lie on the
    // same file system as the events folder), after removing what killed imports left there. Refused
    // before anything is written when the declared sizes do not fit on the disk with
    // kImportSpaceMargin to spare. No entry is read beyond the size it declares; every read is
    // checked: a damaged entry leaves nothing.
    [[nodiscard]] TArchiveError Unpack(const std::string& stagingParent);
    const std::string& UnpackedFolder() const { return staging_; }

    // Puts the unpacked folder at target, a folder inside the events folder "Events" of the staging
    // parent: a new folder by one rename; over an existing folder, the
    // archive's files replace those of the same name in any letter case and the folder's other
    // entries stay (a subfolder too), the whole folder exchanged in one step. The folder it replaces
    // is kept aside until Commit or Revert. On failure target is as it was.
    [[nodiscard]] TArchiveError Place(const std::string& target);
    // Removes the folder that Place replaced.
    void Commit();
    // Puts back what target was before Place (no folder, or the old folder whole).
    [[nodiscard]] TArchiveError Revert();

private:
    struct TFileEntry {
        uint64_t index;
        std::string diskName;   // UTF-8
    };
    TArchiveError Check();
    void Close();
    void RemoveStaging();
    void Step(TPlaceStep step) const;
    void ReleaseLockWhenDone();

    struct zip* archive_ = nullptr;
    std::string bytes_;     // the archive's bytes when opened from memory
    std::string folderName_;
    std::vector<TFileEntry> files_;
    std::string stagingParent_;
    std::string staging_;
    std::string placed_;    // the folder Place put in place
    std::string aside_;     // the folder it replaced, renamed aside; empty when there was none
    std::string record_;    // without the exchange: the file naming placed_ while aside_ is away
    TImportSeams seams_;
    platform::THeldLock lock_;   // held from the unpacking until nothing of the import is left beside
};

} // namespace app
