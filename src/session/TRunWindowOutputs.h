#pragma once
// The run window's outputs at the track: the start lights and their text display (through the
// retranslator controller) and the scoreboards (through the scoreboard controller). Every command
// is skipped when its controller is missing. GUI thread only; the libraries lock for themselves.
#include <cstdint>

#include "engine/TRun.h"
#include "session/TControllerLibraries.h"

class TRunWindowOutputs {
public:
    // The start sequence in memory order: FE 80 81 83 87 8F 9F E0.
    static constexpr uint64_t kStartSequence = 0xE09F8F87838180FEull;
    static constexpr uint64_t kAllLamps = 31;
    static constexpr uint64_t kNoLamps = 0;

    // Sends through the controllers its owner holds.
    explicit TRunWindowOutputs(const TControllerLibraries& controllers) : c_(controllers) {}

    // The mode the timing controller last reported (kModeStartLights, kModeDisplay; 0 before any):
    // it decides what the lights and their display are sent.
    int ControllerMode() const { return controllerMode_; }
    void SetControllerMode(int mode) { controllerMode_ = mode; }

    // The buttons and track bars of the group "Табло и светофор".
    void bLightsOffClick();
    void bStopLightsClick();
    void bStartLightsClick();
    void tbLightsBrightnessChange(int position);
    void Button1Click();   // clears the boards
    void Button2Click(TRun* run);   // clears the boards and sends the run's results again
    void tbScoreboardBrightnessChange(int position);

    void ScoreboardStartSequence();
    void ScoreboardStop();
    // The results of the run (the active run, else the shown run) to the scoreboards, in their
    // board model's way; nothing without a run.
    void UpdateScoreboard(TRun* run);
    // While no run is active: the time of day on a model-99 board and on the lights display.
    void ShowTimeOfDay();

    // The page a board shows the results of the run in.
    static int PageMode(int model, const TRun& run);
    // The 8 bytes of a text as the little-endian value the lights display command carries
    // (zero-filled: nothing overruns, no stale byte goes out).
    static uint64_t TextValue(const char* text);

private:
    const TControllerLibraries& c_;
    int controllerMode_ = 0;
};
