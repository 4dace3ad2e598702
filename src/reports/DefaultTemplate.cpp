/*
 * Makes the templates folder ready and seeds it with the shipped template.
 */
#include "reports/DefaultTemplate.h"

#include "platform/paths.h"
#include "platform/strings.h"
#include "platform/textfile.h"
#include "reports/ReportTemplate.h"

namespace reports {

bool PrepareReportTemplates(const std::string& dataRoot)
{
    const std::string folder = dataRoot + "/Data/Reports";
    if (!platform::ForceDirectories(folder)) return false;
    // The folder is set before the check, so it is the templates folder even when writing
    // default.xml then fails.
    SetReportTemplatesFolder(folder);
    // Any existing "*.xml", not only default.xml, stops the write, so templates already there are
    // never replaced.
    if (!platform::ListFolder(folder, "*.xml").empty()) return true;
    return platform::WriteFileAtomic(folder + "/default.xml", platform::Utf8ToCp1251(DefaultTemplateUtf8()));
}

} // namespace reports
