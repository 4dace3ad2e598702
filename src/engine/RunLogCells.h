#pragma once
// The run log's cells of one hit that depend on the competitor that took it: the lap and sector
// labels (sector numbers follow the competitor's driving direction and sector count) and the sector
// and lap-time cells with their best-time colours. They sit above both the hit and the competitor,
// so neither class reads the other for them. A hit of no competitor gets the hit's own texts.
#include <cstdint>

#include "engine/TRunHit.h"
#include "platform/strings.h"

AnsiString HitLapText(const TRunHit& hit);
AnsiString HitSectorText(const TRunHit& hit);
// The text of the run log column columnId (TRunLogColumn, or -n for sector column n).
AnsiString HitColumnText(const TRunHit& hit, int columnId);
// Cell colours as 0x00BBGGRR; the caller passes -1 (default) in both and keeps what comes back.
void HitColumnColors(const TRunHit& hit, int columnId, uint32_t& background, uint32_t& textColor);
