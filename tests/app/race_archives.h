#pragma once
// Race archives for tests, made and read with libzip: archives of any entries (names as raw bytes),
// the table of hostile and broken archives that an import must refuse, and a snapshot of a folder
// tree to show that a refused import wrote nothing.
#include <zip.h>

#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "app/RaceArchive.h"
#include "support/temp_folder.h"

namespace racearchives {

struct Entry {
    std::string name;   // raw bytes; a name ending with '/' is added as a directory entry
    std::string data;
};

// The bytes of a zip file holding these entries in this order; files are stored uncompressed when
// stored is set (so a test can find and spoil their bytes), else compressed as libzip does by default.
inline std::string ZipBytes(const std::vector<Entry>& entries, bool stored = false)
{
    testsupport::TempFolder scratch;
    const std::string path = scratch.File("a.zip");
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) throw std::runtime_error("zip_open");
    for (const Entry& e : entries) {
        if (!e.name.empty() && e.name.back() == '/') {
            if (zip_dir_add(archive, e.name.substr(0, e.name.size() - 1).c_str(), ZIP_FL_ENC_CP437) < 0)
                throw std::runtime_error("zip_dir_add " + e.name);
            continue;
        }
        zip_source_t* source = zip_source_buffer(archive, e.data.data(), e.data.size(), 0);
        const zip_int64_t index = zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_CP437);
        if (index < 0) throw std::runtime_error("zip_file_add " + e.name);
        if (stored) zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    if (zip_close(archive) != 0) throw std::runtime_error("zip_close");
    return testsupport::ReadFileBytes(path);
}

// The archive's bytes with the uncompressed size that the named entry declares changed, in its local
// header and in the central directory alike (so that libzip's consistency check passes).
inline std::string WithDeclaredSize(std::string bytes, const std::string& name, uint32_t size)
{
    auto u16 = [&](size_t at) { return static_cast<size_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8); };
    int patched = 0;
    for (size_t at = 0; at + 46 <= bytes.size(); ++at) {
        size_t sizeAt = 0, nameAt = 0, nameLength = 0;
        if (bytes.compare(at, 4, "PK\x03\x04") == 0) {
            sizeAt = at + 22, nameLength = u16(at + 26), nameAt = at + 30;
        } else if (bytes.compare(at, 4, "PK\x01\x02") == 0) {
            sizeAt = at + 24, nameLength = u16(at + 28), nameAt = at + 46;
        } else {
            continue;
        }
        if (nameLength != name.size() || bytes.compare(nameAt, nameLength, name) != 0) continue;
        for (int i = 0; i < 4; ++i) bytes[sizeAt + i] = static_cast<char>(size >> (8 * i));
        ++patched;
    }
    if (patched != 2) throw std::runtime_error("no entry " + name);
    return bytes;
}

// Every entry of an archive file: raw name and data, in archive order.
inline std::vector<Entry> ReadZip(const std::string& path)
{
    std::vector<Entry> out;
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!archive) throw std::runtime_error("not a zip: " + path);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st);
        Entry e{st.name, std::string()};
        if (st.size > 0) {
            e.data.resize(st.size);
            zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
            const zip_int64_t n = zip_fread(file, e.data.data(), st.size);
            zip_fclose(file);
            if (n != static_cast<zip_int64_t>(st.size)) throw std::runtime_error("short entry " + e.name);
        }
        out.push_back(e);
    }
    zip_discard(archive);
    return out;
}

// Every path under a folder (relative, folders marked with a trailing '/') with the bytes of its file.
inline std::map<std::string, std::string> Snapshot(const std::string& folder, const std::string& prefix = std::string())
{
    std::map<std::string, std::string> out;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return out;
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = folder + "/" + name;
        struct stat st {};
        lstat(path.c_str(), &st);
        if (S_ISDIR(st.st_mode)) {
            out[prefix + name + "/"] = std::string();
            for (auto& [k, v] : Snapshot(path, prefix + name + "/")) out[k] = v;
        } else {
            out[prefix + name] = testsupport::ReadFileBytes(path);
        }
    }
    closedir(dir);
    return out;
}

constexpr const char* kFolder = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";

// A good archive of the event folder kFolder: the directory entry, then two files.
inline std::vector<Entry> GoodEntries()
{
    const std::string f = kFolder;
    return {{f + "/", ""}, {f + "\\default.evt", std::string("EVENT:Archived\0\r\n", 17)}, {f + "\\default.reg", "REG"}};
}

// A good archive whose second file's stored bytes are spoilt: its check sum no longer matches.
inline std::string DamagedSecondEntry()
{
    const std::string f = kFolder;
    std::string bytes = ZipBytes({{f + "/", ""}, {f + "\\default.evt", "first file"}, {f + "\\00000001.run", "SPOIL-THESE-BYTES"}}, true);
    const size_t at = bytes.find("SPOIL");
    bytes[at] = 'X';
    return bytes;
}

// libzip adds no second entry of one name: the second one is renamed in the bytes.
inline std::string FileTwice()
{
    const std::string f = kFolder;
    std::string bytes = ZipBytes({{f + "/", ""}, {f + "\\default.evt", "x"}, {f + "\\default.evX", "y"}});
    for (size_t at = bytes.find("default.evX"); at != std::string::npos; at = bytes.find("default.evX")) bytes[at + 10] = 't';
    return bytes;
}

struct HostileCase {
    const char* name;
    std::string bytes;
    app::TArchiveProblem problem;   // what the import answers (at the check, or at the unpacking)
};

inline void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

inline std::vector<HostileCase> HostileCases()
{
    using P = app::TArchiveProblem;
    const std::string f = kFolder;
    const std::string good = ZipBytes(GoodEntries());
    return {
        {"ParentFolderAsFolder", ZipBytes({{"../", ""}, {"..\\default.evt", "x"}}), P::BadName},
        {"ParentFolderAsFile", ZipBytes({{f + "/", ""}, {f + "\\..", "x"}}), P::BadName},
        {"ParentFolderInsideFileName", ZipBytes({{f + "/", ""}, {f + "\\..\\..\\evil.evt", "x"}}), P::BadName},
        {"AbsoluteFolder", ZipBytes({{"/tmp/", ""}, {"/tmp\\default.evt", "x"}}), P::BadName},
        {"AbsoluteFile", ZipBytes({{f + "/", ""}, {"/tmp/evil.evt", "x"}}), P::BadName},
        {"DriveLetterFolder", ZipBytes({{"C:/", ""}, {"C:\\default.evt", "x"}}), P::BadName},
        {"EmptyFolderName", ZipBytes({{"/", ""}, {"\\default.evt", "x"}}), P::BadName},
        {"ControlCharacterInFileName", ZipBytes({{f + "/", ""}, {f + "\\a\x01" "b", "x"}}), P::BadName},
        {"SecondDirectoryEntry", ZipBytes({{f + "/", ""}, {"{OTHER}/", ""}, {f + "\\default.evt", "x"}}), P::SecondFolder},
        {"NestedDirectoryEntry", ZipBytes({{f + "/", ""}, {f + "/sub/", ""}}), P::SecondFolder},
        {"NoDirectoryEntry", ZipBytes({{f + "\\default.evt", "x"}}), P::NoFolder},
        {"FileOutsideTheFolder", ZipBytes({{f + "/", ""}, {"{OTHER}\\default.evt", "x"}}), P::BadName},
        {"FileWithSlashSeparator", ZipBytes({{f + "/", ""}, {f + "/default.evt", "x"}}), P::BadName},
        {"SlashInsideFileName", ZipBytes({{f + "/", ""}, {f + "\\sub/default.evt", "x"}}), P::BadName},
        // libzip's consistency check at opening refuses two entries of one name.
        {"FileTwice", FileTwice(), P::NotAnArchive},
        // The event folder is read case-blind: these are one file.
        {"FileTwiceInAnotherCase", ZipBytes({{f + "/", ""}, {f + "\\default.evt", "x"}, {f + "\\DEFAULT.EVT", "y"}}), P::DuplicateName},
        {"DamagedEntry", DamagedSecondEntry(), P::DamagedEntry},
        {"CutOffArchive", good.substr(0, good.size() / 2), P::NotAnArchive},
        {"NotAZipFile", "EVENT:this is no archive\r\n", P::NotAnArchive},
        {"EmptyFile", std::string(), P::NotAnArchive},
    };
}

} // namespace racearchives
