#pragma once
// The template the program comes with ("default.xml", the results of a run), and the templates
// folder made ready at start.
#include <string>

namespace reports {

// The shipped template as UTF-8 text.
const char* DefaultTemplateUtf8();

// Makes dataRoot + "/Data/Reports" the templates folder, creating it, and writes the shipped
// template there (in code page 1251, as templates are) when the folder holds no "*.xml" file. False
// when the folder or the file could not be made.
bool PrepareReportTemplates(const std::string& dataRoot);

} // namespace reports
