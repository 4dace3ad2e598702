#pragma once
// What the main window does with the data root and the event folders, without a window: the data
// root made on a new machine, GUID folder names, the listing of the race picker, the carry-over copy
// of an event file and the removal of a folder. Paths use '/'.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace app {

// The data root with its "Varnetik" folder, both created when missing: the user's documents folder
// when it exists, else $HOME/Documents; the program's folder only when there is no home at all.
std::string PrepareDataRoot();

// A new GUID in its registry string form: braces, upper-case hexadecimal digits.
std::string NewGuidText();

// One row of the race picker.
struct TRaceItem {
    std::string name;      // "EVENT:" of the folder's event file, empty when none
    std::string folder;    // events folder + "/" + entry name
    int64_t sortKey = 0;   // the start date (days) when hasDate, else the entry's last-write time
    bool hasDate = false;
    bool unreadable = false;   // opening its event would be refused: no name, no date
};

// Whether opening the event of this event file ("default.evt" in whatever case, missing or not)
// would read it: the main window passes the event's own check, so the list never tells another
// story than opening does.
using TEventFileReadable = std::function<bool(const std::string& eventFile)>;

// Every entry of the events folder but "." and ".." and hidden ones, folders and plain files alike,
// with the name and start date read from its "default.evt". A folder whose event file readable
// refuses is listed as unreadable, without a name or a date; a start date that the list cannot read
// in an event file that opens leaves that event without a date.
std::vector<TRaceItem> ListRaces(const std::string& eventsFolder, const TEventFileReadable& readable);

// The message shown when an event file cannot be read (name as the operator knows it, UTF-8).
std::string UnreadableEventText(const std::string& eventFile);

// Order of the picker: folders without a start date first, newest first; then the latest start first.
bool CompareRaceItems(const TRaceItem& a, const TRaceItem& b);

// The lines of the source event file from its first "GROUPID:" line on, without line-up, penalty
// ("COMPETITOR...") and comment ("COMMENT...") lines; each line cut at its NUL, its control bytes
// dropped, then NUL and LF. The lines are read by the reader the event reads with, so they end where
// the event's lines end (lone CRs included). False when the source cannot be opened.
bool CarriedLines(const std::string& sourceEventFile, std::string& lines);
// Writes targetFile whole through the one atomic writer: the bytes of headFile (targetFile's own when
// no headFile is given, so the lines are appended to it; none when it is missing), then the carried
// lines. False when the source or the head cannot be read or the write fails; then targetFile is as
// it was.
bool CopyCarriedLines(const std::string& sourceEventFile, const std::string& targetFile, const std::string& headFile = std::string());

// The message shown when a file the program writes for a command could not be written (UTF-8).
std::string WriteFailedText(const std::string& file);

// Removes a folder with everything in it (or a plain file); failures are passed over.
void DeleteTree(const std::string& path);

// Renames every entry of the events folder but "Default" to a new GUID name (older installations).
void MigrateEventFolderNames(const std::string& eventsFolder);

} // namespace app
