/*
 * Converts between a window's client bounds and the file's framed bounds by shifting the corner by
 * the frame's left and top margins. It also keeps the normal-state bounds up to date from moves
 * and resizes.
 */
#include "app/WindowPlacement.h"

namespace app {

TBounds FramedBounds(const TBounds& client, const TFrameMargins& frame)
{
    // Only the corner moves: client at (110, 130) with left 10 and top 30 gives (100, 100), with
    // the same width and height.
    return {client.left - frame.left, client.top - frame.top, client.width, client.height};
}

TBounds ClientBounds(const TBounds& framed, const TFrameMargins& frame)
{
    return {framed.left + frame.left, framed.top + frame.top, framed.width, framed.height};
}

void TWindowPlacement::Restored(const TBounds& framed) { normal_ = framed; }

void TWindowPlacement::Placed(const TBounds& client, const TFrameMargins& frame, bool normal)
{
    // A move or resize while maximised or minimised is ignored, so the last normal bounds survive
    // it.
    if (normal) normal_ = FramedBounds(client, frame);
}

} // namespace app
