#pragma once
// The run window's outputs at the track: the start lights and their text display (through the
// retranslator controller) and the scoreboards (through the scoreboard controller). Every command
// is skipped when its controller is missing. GUI thread only; the libraries lock for themselves.
#include <cstdint>

#include "engine/TRun.h"

class TRunWindowLogic;

class TRunWindowOutputs {
public:
    // The start sequence in memory order: FE 80 81 83 87 8F 9F E0.
    static constexpr uint64_t kStartSequence = 0xE09F8F87838180FEull;
    static constexpr uint64_t kAllLamps = 31;
    static constexpr uint64_t kNoLamps = 0;

    // Reads the controllers, the controller mode and the active and shown runs from the logic.
    explicit TRunWindowOutputs(const TRunWindowLogic& logic) : logic_(logic) {}

    // The buttons and track bars of the group "Табло и светофор".
    void bLightsOffClick();
    void bStopLightsClick();
    void bStartLightsClick();
    void tbLightsBrightnessChange(int position);
    void Button1Click();   // clears the boards
    void Button2Click();   // clears the boards and sends the results again
    void tbScoreboardBrightnessChange(int position);

    void ScoreboardStartSequence();
    void ScoreboardStop();
    // The results of the active run (else the shown run) to the scoreboards, in their board model's way.
    void UpdateScoreboard();
    // While no run is active: the time of day on a model-99 board and on the lights display.
    void ShowTimeOfDay();

    // The page a board shows the results of the run in.
    static int PageMode(int model, const TRun& run);

private:
    const TRunWindowLogic& logic_;
};
