#pragma once
// What the main window asks of the run window beyond its session: the function keys of the main
// window's actions and the "Показать секторы" tick its configuration keeps. The run window
// implements it; app::CreateRunForm hands it to the main window while the run window is docked.
// Everything else (the runs, race control, results and log refreshes, the scoreboard, the RMonitor
// serial port) the windows ask of the session itself. GUI thread only.
class TRunWindowLink {
public:
    // F4 115, F5 116, F8 119, F9 120, F10 121.
    virtual void ActionKey(int key) = 0;
    virtual bool ShowSectors() const = 0;
    virtual void SetShowSectors(bool shown) = 0;

protected:
    ~TRunWindowLink() = default;
};
