#pragma once
// The controllers a live run session drives, null when their library is missing, and the mode the
// timing controller last reported. Plain values: the session fills them, the outputs read them.
#include "plakora/plakora.h"
#include "tamberlo/tamberlo.h"

struct TRunControllers {
    ItamberloController* retranslator = nullptr;
    ItamberloController* second = nullptr;
    IDynplakora* scoreboard = nullptr;
    int controllerMode = 0;
};
