#pragma once
// The test texts of support/texts.h, and a UTF-8 literal as a widget shows it.
#include <QString>
#include <string>

#include "support/texts.h"

namespace testsupport {

inline QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

} // namespace testsupport
