#pragma once
// Files and folders. Paths use '/'; names go to the system as UTF-8 bytes.
#include <string>
#include <vector>

namespace platform {

// The data root: the user's documents folder (XDG_DOCUMENTS_DIR from user-dirs.dirs under
// XDG_CONFIG_HOME, else $HOME/Documents) when it exists, else the program's folder; plus "/Varnetik".
std::string DataRoot();
// The folder of the running executable, without a trailing '/'.
std::string ProgramFolder();

bool FileExists(const std::string& path);
// Whether the folder holds an entry of that name, of any kind: a dangling or looping symlink too.
bool EntryExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// The path with every link, "." and ".." resolved (realpath); empty when it does not lead anywhere.
std::string RealPath(const std::string& path);
bool CreateDirectory(const std::string& path);          // one level; true when it exists afterwards
bool ForceDirectories(const std::string& path);         // every missing level
bool DeleteFile(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);
bool CopyFile(const std::string& from, const std::string& to, bool failIfExists);

// Names (not paths) of the entries of a folder whose name matches a wildcard pattern ('*', '?'),
// compared without regard to letter case. Folders are listed when wantFolders is set, else files.
std::vector<std::string> ListFolder(const std::string& folder, const std::string& pattern, bool wantFolders = false);
// The same for every entry that matches, whatever it is (FIFOs and links to nowhere too), in byte order.
std::vector<std::string> ListEntries(const std::string& folder, const std::string& pattern);
// The path of name inside folder, matched without regard to letter case. An entry of exactly that
// name wins, whatever it is; else the first in byte order of the other spellings that are regular
// files (or links to one), else of the rest; folder + "/" + name when no entry matches (so a new file
// gets the name as given). The answer never depends on the order in which the folder lists its
// entries, so a file is read and written over under one name and never gets a second spelling.
std::string FindNoCase(const std::string& folder, const std::string& name);
// The name as FindNoCase compares it: ASCII letters in lower case, every other byte as it is. Two
// names with one key are one name to the program.
std::string NameKeyNoCase(const std::string& name);
bool WildcardMatchNoCase(const std::string& pattern, const std::string& name);

// The folder of a path ("." when it has none, "/" for a name at the root) and its last name.
std::string FolderOfPath(const std::string& path);
std::string NameOfPath(const std::string& path);

// Joins with '/', turning any '\' in part into '/'.
std::string JoinPath(const std::string& folder, const std::string& part);

} // namespace platform
