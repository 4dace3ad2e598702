#pragma once
// A temporary folder for a whole fuzzing session, removed when the process ends.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzsupport {

struct TSessionFolder {
    // kind names the folder: <parent>/varnetik-fuzz-<kind>-XXXXXX, in memory (/dev/shm) where the
    // system has it, else in /tmp. Every input is saved there: on a disk the file system's own
    // work for each rename and delete, not the code, would set the pace.
    explicit TSessionFolder(const std::string& kind)
    {
        for (const char* parent : {"/dev/shm", "/tmp"}) {
            std::string pattern = std::string(parent) + "/varnetik-fuzz-" + kind + "-XXXXXX";
            if (mkdtemp(pattern.data())) {
                path = pattern;
                return;
            }
        }
        std::abort();
    }
    ~TSessionFolder() { std::filesystem::remove_all(path); }
    TSessionFolder(const TSessionFolder&) = delete;
    TSessionFolder& operator=(const TSessionFolder&) = delete;
    std::string path;
};

} // namespace fuzzsupport
