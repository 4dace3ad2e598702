// What a run derives from its hits' flag words and keeps current as they are written: the latest
// start or warm-up, the latest finish, how many start and finish commands it holds, and the first
// line of its hits file that may have changed since the last save.
#include "engine/TRun.h"

void TRun::HitFlagsWritten(TRunHit& hit, uint32_t before, uint32_t after)
{
    HitLineChanged(hit);
    const uint32_t changed = before ^ after;
    if (changed & hfStartCmd)
        startCommands_ += (after & hfStartCmd) ? 1 : -1;
    if (changed & hfFinishCmd)
        finishCommands_ += (after & hfFinishCmd) ? 1 : -1;
    MarkWritten(startMark_, hit, before, after);
    MarkWritten(finishMark_, hit, before, after);
}

void TRun::HitLineChanged(const TRunHit& hit)
{
    // A hit not yet numbered is a new one, whose line its intake marks.
    if (hit.index >= 0)
        TouchHitLine(static_cast<size_t>(hit.index));
}

void TRun::MarkWritten(TLatestMark& mark, TRunHit& hit, uint32_t before, uint32_t after)
{
    const bool had = (before & mark.bits) != 0;
    const bool has = (after & mark.bits) != 0;
    if (had == has)
        return;
    if (has) {
        // Nothing lies after the last hit; anywhere else it may or may not come after the latest.
        if (hits_.back().get() == &hit) {
            mark.hit = &hit;
            mark.known = true;
        } else {
            mark.known = false;
        }
    } else if (mark.hit == &hit) {
        mark.known = false;
    }
}

const TRunHit* TRun::LatestMark(TLatestMark& mark) const
{
    if (!mark.known) {
        mark.hit = nullptr;
        for (size_t i = hits_.size(); i-- > 0;) {
            if (hits_[i]->Has(mark.bits)) {
                mark.hit = hits_[i].get();
                break;
            }
        }
        mark.known = true;
    }
    return mark.hit;
}

void TRun::AttachHit(TRunHit* hit, size_t position)
{
    hit->SetKeeper(this);
    TouchHitLine(position);
    // As if its flags had just been written from nothing.
    HitFlagsWritten(*hit, 0, hit->flags);
}

void TRun::DetachHit(TRunHit* hit, size_t position)
{
    HitFlagsWritten(*hit, hit->flags, 0);
    TouchHitLine(position);
    hit->SetKeeper(nullptr);
}

void TRun::HitsReordered(size_t position)
{
    TouchHitLine(position);
    startMark_.known = false;
    finishMark_.known = false;
}
