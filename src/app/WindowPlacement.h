#pragma once
// Where the main window stands between runs. The configuration file keeps the bounds of its normal
// state as the frame's left and top (the corner a window manager places) and the client area's width
// and height. A window manager tells the window its frame only after it has framed it, and frames a
// maximised window differently, so the normal bounds are followed here from every move and resize of
// the normal state and kept through a maximise. A window manager that reports the maximised bounds
// before the maximised state would have them taken as the normal ones (as Qt's own normal geometry
// would). No Qt.

#include "app/ConfigFile.h"

namespace app {

// How far the frame reaches past the client area on each side.
struct TFrameMargins {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const TFrameMargins&) const = default;
};

// The file's bounds of a client area in its frame: the frame's corner, the client's size.
[[nodiscard]] TBounds FramedBounds(const TBounds& client, const TFrameMargins& frame);
// The client area that the file's bounds give inside a frame of these margins.
[[nodiscard]] TBounds ClientBounds(const TBounds& framed, const TFrameMargins& frame);

class TWindowPlacement {
public:
    // The bounds read from the file, just put back.
    void Restored(const TBounds& framed);
    // A move or resize of the window: its client bounds and frame now, and whether it is in the
    // normal state (neither maximised nor minimised).
    void Placed(const TBounds& client, const TFrameMargins& frame, bool normal);
    // The normal bounds, as the file keeps them.
    const TBounds& Normal() const { return normal_; }

private:
    TBounds normal_;
};

} // namespace app
