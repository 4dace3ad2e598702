// Fuzzes a race archive: whatever bytes the chosen file holds, the import checks it without a crash,
// accepts only one event folder of plain file names, and unpacks what it accepts into a temporary
// folder of its own (held by a lock file beside it), which it removes again; nothing else is ever
// written.
#include <dirent.h>
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/RaceArchive.h"
#include "platform/strings.h"
#include "session_folder.h"

namespace {

// One folder for the whole fuzzing session.
const std::string& Root()
{
    static const fuzzsupport::TSessionFolder folder("archive");
    return folder.path;
}

// Names in a folder, "." and ".." left out.
std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* e = readdir(dir)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        app::TRaceArchiveImport archive;
        if (archive.OpenBytes(data, size)) return 0;
        if (!app::IsPlainArchiveName(platform::Utf8ToCp1251(archive.FolderName()))) abort();
        const std::vector<std::string> files = archive.FileNames();
        for (const std::string& file : files)
            if (!app::IsPlainArchiveName(platform::Utf8ToCp1251(file))) abort();
        if (!archive.Unpack(Root())) {
            const std::string& unpacked = archive.UnpackedFolder();
            if (unpacked.rfind(Root() + "/", 0) != 0 || unpacked.find('/', Root().size() + 1) != std::string::npos) abort();
            // Beside the unpacked folder only the lock the import holds while it works.
            const std::string own = unpacked.substr(Root().size() + 1);
            std::vector<std::string> beside = Entries(Root());
            std::sort(beside.begin(), beside.end());
            if (beside != std::vector<std::string>{own, own + ".lock"} || Entries(unpacked).size() != files.size()) abort();
        } else if (!Entries(Root()).empty()) {
            abort();   // a failed unpacking leaves nothing
        }
    }
    if (!Entries(Root()).empty()) abort();
    return 0;
}
