#pragma once
// Text form of a points value, shared by the results texts and the points schemas.
#include "platform/strings.h"

// "%d" when whole, "%.1f" when ten times it is whole, else "%.2f".
AnsiString PointsToStr(float x);
