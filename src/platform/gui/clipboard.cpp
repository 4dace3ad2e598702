/*
 * Thin wrappers that pass text to and from the application's clipboard.
 */
#include "platform/gui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace gui {

void SetClipboardText(const QString& text) { QGuiApplication::clipboard()->setText(text); }
QString ClipboardText() { return QGuiApplication::clipboard()->text(); }

} // namespace gui
