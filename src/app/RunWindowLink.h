#pragma once
// What the windows of the program ask of the run window: the run window fills it in when it docks
// into the main window's timingPanel (app::CreateRunForm) and empties it before it goes. Every entry
// may stay empty until then. Plain hooks, so a window that asks needs no run window class.
#include <functional>
#include <string>

class IDynplakora;
class QCheckBox;
class TRun;

struct TRunWindowLink {
    std::function<TRun*()> activeRun;                 // the run being timed
    std::function<TRun*()> shownRun;                  // the run shown
    std::function<void(TRun*)> setActiveRun;
    std::function<void(TRun*)> showRun;
    std::function<void(int key)> formKeyDown;         // F4 115, F5 116, F8 119, F9 120, F10 121
    std::function<void(const std::string& port, const std::string& baud)> setSerialPort;
    QCheckBox* checkboxShowSectors = nullptr;
    std::function<void()> refreshResults;             // TrunForm::RefreshResults
    std::function<void()> refreshLog;                 // lvRun's row count from the shown run's log, repainted
    std::function<void()> updateScoreboard;           // TrunForm::UpdateScoreboard
    std::function<IDynplakora*()> scoreboard;         // the scoreboard controller; null without its library
};
