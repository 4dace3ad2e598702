#include "app/EventFolders.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <random>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/datetime.h"
#include "platform/linereading.h"
#include "platform/paths.h"
#include "platform/textfile.h"

namespace app {

namespace {

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// The XDG documents folder from user-dirs.dirs, "$HOME" expanded; empty when not set.
std::string XdgDocuments(const std::string& home)
{
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty()) config = home + "/.config";
    std::string bytes;
    if (!platform::ReadWholeFile(config + "/user-dirs.dirs", bytes)) return {};
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    const size_t at = bytes.find(key);
    if (at == std::string::npos || (at > 0 && bytes[at - 1] != '\n')) return {};
    const size_t end = bytes.find('"', at + key.size());
    if (end == std::string::npos) return {};
    std::string dir = bytes.substr(at + key.size(), end - at - key.size());
    if (dir.rfind("$HOME", 0) == 0) dir = home + dir.substr(5);
    return dir;
}

// The carry-over copy reads its lines in pieces of at most 2047 bytes.
constexpr size_t kCarriedLineBuffer = 2048;

// "dd.mm.yy" or "dd.mm.yyyy" as the class library reads a date; throws when it is not one.
double ParseStartDate(const std::string& text)
{
    int day = 0, month = 0, year = 0, used = 0;
    if (std::sscanf(text.c_str(), " %d.%d.%d%n", &day, &month, &year, &used) != 3 ||
        text.find_first_not_of(' ', static_cast<size_t>(used)) != std::string::npos)
        throw EConvertError("'" + text + "' is not a valid date");
    if (year < 100) year += year < 50 ? 2000 : 1900;
    return platform::EncodeDate(year, month, day);
}

void ReadNameAndDate(const std::string& eventFile, TRaceItem& item)
{
    platform::TextReader reader;
    if (!reader.Open(eventFile)) return;
    std::string line;
    while (reader.ReadLine(line, 512)) {
        if (platform::StartsWithKeyword(line, "EVENT:")) {
            if (item.name.empty()) item.name = platform::ValueAfter(line, "EVENT:");
        } else if (platform::StartsWithKeyword(line, "STARTDATE:")) {
            std::string value = platform::ValueAfter(line, "STARTDATE:");
            while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
            item.sortKey = static_cast<int64_t>(ParseStartDate(value));
            item.hasDate = true;
            return;
        }
    }
}

// Entries of a folder, hidden ones ('.' first) left out.
std::vector<std::string> VisibleEntries(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] != '.') names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

std::string PrepareDataRoot()
{
    const std::string home = Env("HOME");
    std::string docs;
    if (!home.empty()) {
        docs = XdgDocuments(home);
        if (docs.empty() || !platform::DirectoryExists(docs)) {
            docs = home + "/Documents";
            platform::ForceDirectories(docs);
        }
    } else {
        docs = platform::ProgramFolder();
    }
    const std::string root = docs + "/Varnetik";
    platform::CreateDirectory(root);
    return root;
}

std::string NewGuidText()
{
    std::random_device device;
    unsigned char b[16];
    for (unsigned char& byte : b) byte = static_cast<unsigned char>(device());
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);   // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);   // variant
    char text[40];
    std::snprintf(text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[0], b[1],
        b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

std::vector<TRaceItem> ListRaces(const std::string& eventsFolder, const TEventFileReadable& readable)
{
    std::vector<TRaceItem> races;
    for (const std::string& entry : VisibleEntries(eventsFolder)) {
        TRaceItem item;
        item.folder = eventsFolder + "/" + entry;
        struct stat st {};
        if (::stat(item.folder.c_str(), &st) == 0) item.sortKey = st.st_mtim.tv_sec * 1000 + st.st_mtim.tv_nsec / 1000000;
        if (platform::DirectoryExists(item.folder)) {
            const std::string eventFile = platform::FindNoCase(item.folder, "default.evt");
            // Judged as opening judges it: a name read from a file that opening refuses (another
            // encoding, a file read far short) would pass for an event that can be loaded.
            if (!readable(eventFile)) {
                item.unreadable = true;
            } else {
                try {
                    ReadNameAndDate(eventFile, item);
                } catch (const EConvertError&) {
                    // Opening reads the event, and it is listed; its start date orders nothing.
                }
            }
        }
        races.push_back(std::move(item));
    }
    return races;
}

std::string UnreadableEventText(const std::string& eventFile)
{
    // Built by appending: GCC 12's -O3 string checks misread "'" + std::string.
    std::string text = "Не удалось прочитать файл гонки '";
    text += eventFile;
    text += "'.";
    return text;
}

bool CompareRaceItems(const TRaceItem& a, const TRaceItem& b)
{
    if (a.hasDate != b.hasDate) return !a.hasDate;
    return a.sortKey > b.sortKey;
}

bool CarriedLines(const std::string& sourceEventFile, std::string& lines)
{
    // Lines as the event reads them, whatever their line ends; a line longer than the buffer is
    // joined from its pieces and copied whole.
    lines.clear();
    platform::TextReader source;
    if (!source.Open(sourceEventFile)) return false;
    bool copying = false;
    std::string line, piece;
    bool complete = true;
    while (source.ReadLine(line, kCarriedLineBuffer, &complete)) {
        while (!complete && source.ReadLine(piece, kCarriedLineBuffer, &complete)) line += piece;
        if (!copying && platform::StartsWithKeyword(line, "GROUPID:")) copying = true;
        if (!copying || platform::StartsWithKeyword(line, "COMPETITOR") || platform::StartsWithKeyword(line, "COMMENT"))
            continue;
        for (char c : std::string_view(line).substr(0, line.find('\0'))) {
            if (static_cast<unsigned char>(c) >= 32) lines += c;
        }
        lines += '\0';
        lines += '\n';
    }
    return true;
}

bool CopyCarriedLines(const std::string& sourceEventFile, const std::string& targetFile, const std::string& headFile)
{
    std::string bytes, lines;
    const std::string& head = headFile.empty() ? targetFile : headFile;
    // A head that is not there is an empty one; one that is there but cannot be read is never written over.
    if (platform::EntryExists(head) && !platform::ReadWholeFile(head, bytes)) return false;
    if (!CarriedLines(sourceEventFile, lines)) return false;
    return platform::WriteFileAtomic(targetFile, bytes + lines);
}

std::string WriteFailedText(const std::string& file)
{
    std::string text = "Не удалось записать файл '";
    text += file;
    text += "'.";
    return text;
}

void DeleteTree(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        DIR* dir = ::opendir(path.c_str());
        if (dir) {
            std::vector<std::string> names;
            while (const dirent* e = ::readdir(dir)) {
                const std::string name = e->d_name;
                if (name != "." && name != "..") names.push_back(name);
            }
            ::closedir(dir);
            for (const std::string& name : names) DeleteTree(path + "/" + name);
        }
        ::rmdir(path.c_str());
    } else {
        ::unlink(path.c_str());
    }
}

void MigrateEventFolderNames(const std::string& eventsFolder)
{
    for (const std::string& entry : VisibleEntries(eventsFolder)) {
        if (entry == "Default") continue;
        platform::RenameFile(eventsFolder + "/" + entry, eventsFolder + "/" + NewGuidText());
    }
}

} // namespace app
