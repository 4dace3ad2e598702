#pragma once
// Runs a command line (poppler's pdfinfo, pdftotext, pdftoppm on a file of the test's own) and gives
// what it wrote to its standard output.
#include <cstdio>
#include <string>

namespace testsupport {

inline std::string ShellOutput(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// The value of one "Key:   value" line of pdfinfo's output; empty when there is none.
inline std::string PdfInfoField(const std::string& info, const std::string& key)
{
    const size_t at = info.find(key + ":");
    if (at == std::string::npos) return std::string();
    const size_t begin = info.find_first_not_of(' ', at + key.size() + 1);
    if (begin == std::string::npos) return std::string();
    return info.substr(begin, info.find('\n', begin) - begin);
}

} // namespace testsupport
