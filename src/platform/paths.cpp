/*
 * Provides file-system helpers over POSIX: where the program and its data live, existence tests,
 * folder creation, whole-file copying, and case-insensitive name matching and lookup. DataRoot
 * reads the documents folder from the XDG user-dirs file and falls back to $HOME/Documents, then
 * to the program's own folder. Case folding covers only ASCII A to Z through Lower. ListEntries
 * returns names in byte order, and FindNoCase relies on that order to pick one spelling among
 * several of the same name.
 */
#include "platform/paths.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/textfile.h"

namespace platform {
namespace {

std::string Home()
{
    // Returns an empty string when HOME is unset.
    const char* h = getenv("HOME");
    return h ? h : "";
}

// XDG_DOCUMENTS_DIR from user-dirs.dirs, with $HOME expanded; empty when not set there.
std::string XdgDocumentsDir()
{
    const char* cfg = getenv("XDG_CONFIG_HOME");
    // An empty XDG_CONFIG_HOME counts as unset, and ~/.config is used instead.
    const std::string folder = (cfg && *cfg) ? cfg : Home() + "/.config";
    std::string bytes;
    if (!ReadWholeFile(folder + "/user-dirs.dirs", bytes)) return {};
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(pos, end - pos);
        pos = end + 1;
        const std::string key = "XDG_DOCUMENTS_DIR=";
        // rfind(key, 0) tests for a prefix. The first line that starts with the key wins, and a
        // last line without a line end is still read.
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // Only a leading $HOME is expanded: with HOME=/h, "$HOME/Docs" becomes "/h/Docs". Other
        // variables stay as written.
        if (value.rfind("$HOME", 0) == 0) value = Home() + value.substr(5);
        return value;
    }
    return {};
}

// ASCII only; bytes 128 and up are unchanged, which is why callers pass them as unsigned char.
int Lower(int c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

} // namespace

std::string ProgramFolder()
{
    char buf[4096];
    // readlink does not add a NUL, so n bytes are taken; one byte of the buffer is kept spare.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string path(buf, static_cast<size_t>(n));
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string DataRoot()
{
    std::string docs = XdgDocumentsDir();
    if (docs.empty() || !DirectoryExists(docs)) docs = Home() + "/Documents";
    // With HOME unset the program folder is used, even when an XDG folder was found. The data
    // folder itself is not created here.
    if (Home().empty() || !DirectoryExists(docs)) docs = ProgramFolder();
    return docs + "/Varnetik";
}

// stat follows links, so a link to a regular file counts and a folder does not.
bool FileExists(const std::string& path)
{
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool EntryExists(const std::string& path)
{
    struct stat st{};
    // lstat does not follow links, so even a link whose target is missing counts as an entry.
    return lstat(path.c_str(), &st) == 0;
}

bool DirectoryExists(const std::string& path)
{
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDirectory(const std::string& path)
{
    // Also true when the folder already exists, so two callers creating it at once both succeed.
    // The parent must already exist.
    return ::mkdir(path.c_str(), 0755) == 0 || DirectoryExists(path);
}

bool ForceDirectories(const std::string& path)
{
    if (path.empty()) return false;
    // Creates each prefix that ends at a slash, plus the whole path. Starting at index 1 keeps a
    // leading "/" from yielding an empty prefix: "/a/b" tries "/a", then "/a/b".
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            const std::string part = path.substr(0, i);
            if (!DirectoryExists(part) && ::mkdir(part.c_str(), 0755) != 0 && !DirectoryExists(part)) return false;
        }
    }
    return true;
}

std::string RealPath(const std::string& path)
{
    char* resolved = ::realpath(path.c_str(), nullptr);
    // Returns empty when any part of the path does not exist, since realpath resolves every
    // component.
    if (!resolved) return std::string();
    std::string out = resolved;
    std::free(resolved);
    return out;
}

bool DeleteFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool RenameFile(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

bool CopyFile(const std::string& from, const std::string& to, bool failIfExists)
{
    if (failIfExists && FileExists(to)) return false;
    std::string bytes;
    if (!ReadWholeFile(from, bytes)) return false;
    // The whole file is read into memory and written through WriteFileAtomic. failIfExists looks
    // only for a regular file at to.
    return WriteFileAtomic(to, bytes);
}

bool WildcardMatchNoCase(const std::string& pattern, const std::string& name)
{
    // A '*' matches any run of bytes and a '?' matches one byte. On a mismatch the match goes back
    // to the last '*' and lets it take one more byte. For "*.txt" against "a.txt", '.' fails on
    // 'a', the star takes "a", and the rest matches. Trailing stars may match nothing, so "abc*"
    // matches "abc".
    size_t p = 0, n = 0, star = std::string::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || Lower(static_cast<unsigned char>(pattern[p])) ==
                                                           Lower(static_cast<unsigned char>(name[n])))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::vector<std::string> ListEntries(const std::string& folder, const std::string& pattern)
{
    std::vector<std::string> out;
    DIR* dir = opendir(folder.c_str());
    // An empty list is returned when the folder cannot be opened. Subfolders and links are listed
    // like files.
    if (!dir) return out;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (WildcardMatchNoCase(pattern, name)) out.push_back(name);
    }
    closedir(dir);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> ListFolder(const std::string& folder, const std::string& pattern, bool wantFolders)
{
    std::vector<std::string> out;
    for (const std::string& name : ListEntries(folder, pattern))
        if (DirectoryExists(folder + "/" + name) == wantFolders) out.push_back(name);
    return out;
}

std::string FolderOfPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // "a" gives ".", "/a" gives "/", and "x/y/z" gives "x/y".
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NameOfPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FindNoCase(const std::string& folder, const std::string& name)
{
    const std::string exact = JoinPath(folder, name);
    // The exact spelling wins as any kind of entry, a link with a missing target included.
    if (EntryExists(exact)) return exact;
    // The other spellings in byte order: a file that can be read before anything else of the name.
    const std::string key = NameKeyNoCase(name);
    std::string other;
    for (const std::string& entry : ListEntries(folder, "*")) {
        if (NameKeyNoCase(entry) != key) continue;
        const std::string path = folder + "/" + entry;
        if (FileExists(path)) return path;
        if (other.empty()) other = path;
    }
    // When nothing matches, the exact path is returned even though it does not exist.
    return other.empty() ? exact : other;
}

std::string NameKeyNoCase(const std::string& name)
{
    std::string key = name;
    for (char& c : key) c = static_cast<char>(Lower(static_cast<unsigned char>(c)));
    return key;
}

std::string JoinPath(const std::string& folder, const std::string& part)
{
    // Backslashes in part become slashes. A single leading slash is dropped, so "a" with "/b" and
    // "a/" with "b" both give "a/b".
    std::string p = part;
    for (char& c : p)
        if (c == '\\') c = '/';
    if (folder.empty()) return p;
    if (!p.empty() && p.front() == '/') p.erase(0, 1);
    return (folder.back() == '/' ? folder : folder + "/") + p;
}

} // namespace platform
