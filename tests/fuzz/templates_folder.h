#pragma once
// A temporary report templates folder for the whole fuzzing session, removed at exit.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "reports/ReportTemplate.h"

namespace fuzzsupport {

inline const std::string& TemplatesFolder()
{
    struct TFolder {
        TFolder()
        {
            char pattern[] = "/tmp/varnetik-fuzz-templates-XXXXXX";
            path = mkdtemp(pattern);
            reports::SetReportTemplatesFolder(path);
        }
        ~TFolder() { std::filesystem::remove_all(path); }
        std::string path;
    };
    static const TFolder folder;
    return folder.path;
}

} // namespace fuzzsupport
