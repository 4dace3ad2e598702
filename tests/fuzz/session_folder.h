#pragma once
// A temporary folder for a whole fuzzing session, removed when the process ends.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzsupport {

struct TSessionFolder {
    // kind names the folder: /tmp/varnetik-fuzz-<kind>-XXXXXX.
    explicit TSessionFolder(const std::string& kind)
    {
        std::string pattern = "/tmp/varnetik-fuzz-" + kind + "-XXXXXX";
        path = mkdtemp(pattern.data());
    }
    ~TSessionFolder() { std::filesystem::remove_all(path); }
    TSessionFolder(const TSessionFolder&) = delete;
    TSessionFolder& operator=(const TSessionFolder&) = delete;
    std::string path;
};

} // namespace fuzzsupport
