#include "platform/gui/timer.h"

namespace gui {

TTimer::TTimer(QObject* owner, int interval) : timer_(owner), interval_(interval)
{
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    Apply();
}

void TTimer::SetInterval(int ms)
{
    interval_ = ms;
    Apply();
}

void TTimer::SetEnabled(bool on)
{
    enabled_ = on;
    Apply();
}

void TTimer::Tick()
{
    if (enabled_ && OnTimer)
        OnTimer();
}

void TTimer::Apply()
{
    // Like the class library: an interval of 0 stops the timer, and a change restarts the count.
    if (enabled_ && interval_ > 0)
        timer_.start(interval_);
    else
        timer_.stop();
}

} // namespace gui
