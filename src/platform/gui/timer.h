#pragma once
// A window's timer as the class library has it: an interval in ms, Enabled, and OnTimer on the GUI
// thread. Tests do not wait for it: they call Tick(), which does what one elapsed interval does.
#include <QTimer>
#include <functional>

namespace gui {

class TTimer {
public:
    explicit TTimer(QObject* owner = nullptr, int interval = 1000);

    int Interval() const { return interval_; }
    void SetInterval(int ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    std::function<void()> OnTimer;

    // One elapsed interval: OnTimer when the timer is enabled.
    void Tick();

private:
    void Apply();
    QTimer timer_;
    int interval_;
    bool enabled_ = true;
};

} // namespace gui
