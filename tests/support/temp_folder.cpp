/*
 * Makes a fresh folder under the system temp directory with mkdtemp and removes it with everything
 * in it on destruction. TempDataRoot owns one such folder, points HOME and XDG_CONFIG_HOME into it
 * for its lifetime, and afterwards restores or unsets them.
 */
#include "support/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "varnetik-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs the string's writable buffer; a failure
    // throws.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing.
    std::filesystem::remove_all(path_, ec);
}

TempDataRoot::TempDataRoot()
{
    if (const char* h = getenv("HOME")) { hadHome_ = true; oldHome_ = h; }
    if (const char* c = getenv("XDG_CONFIG_HOME")) { hadConfig_ = true; oldConfig_ = c; }
    setenv("HOME", folder_.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder_.Path() + "/.config").c_str(), 1);
    root_ = folder_.Path() + "/Documents/Varnetik";
    std::filesystem::create_directories(root_);
}

TempDataRoot::~TempDataRoot()
{
    // An absent variable is unset again rather than set to an empty value.
    if (hadHome_) setenv("HOME", oldHome_.c_str(), 1); else unsetenv("HOME");
    if (hadConfig_) setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace testsupport
