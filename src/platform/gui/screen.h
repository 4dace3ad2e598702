#pragma once
// Where a top-level window may stand on the screen.
#include <QRect>

namespace gui {

// A window's outer rectangle moved, and where it is larger shrunk, to lie whole inside the
// available area of a screen, so its caption and edges stay in reach.
QRect FitInto(QRect frame, const QRect& available);

} // namespace gui
