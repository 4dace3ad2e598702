#pragma once
// A temporary report templates folder for the whole fuzzing session, removed at exit.
#include <string>

#include "reports/ReportTemplate.h"
#include "session_folder.h"

namespace fuzzsupport {

inline const std::string& TemplatesFolder()
{
    static const TSessionFolder folder("templates");
    static const bool set = (reports::SetReportTemplatesFolder(folder.path), true);
    (void)set;
    return folder.path;
}

} // namespace fuzzsupport
