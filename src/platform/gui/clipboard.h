#pragma once
// The system clipboard, for text. GUI thread only.
#include <QString>

namespace gui {

void SetClipboardText(const QString& text);
QString ClipboardText();

} // namespace gui
