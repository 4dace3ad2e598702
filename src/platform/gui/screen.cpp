/*
 * Keeps a window rectangle inside a screen's available area: it is shrunk to fit first, then
 * moved.
 */
#include "platform/gui/screen.h"

#include <algorithm>

namespace gui {

QRect FitInto(QRect frame, const QRect& available)
{
    // Shrinking comes first so that, in the clamps below, the upper bound never falls under the
    // lower one.
    frame.setWidth(std::min(frame.width(), available.width()));
    frame.setHeight(std::min(frame.height(), available.height()));
    // The largest allowed left is right()+1 minus the width: with an area from 0 to 1919 and a
    // width of 800, at most 1120.
    frame.moveLeft(std::clamp(frame.left(), available.left(), available.right() + 1 - frame.width()));
    frame.moveTop(std::clamp(frame.top(), available.top(), available.bottom() + 1 - frame.height()));
    return frame;
}

} // namespace gui
