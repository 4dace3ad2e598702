#pragma once
// The best times of the day: the title, a header row, topCount rows grouped by model, and the
// track record below.
#include <vector>

#include "controls/PrintTableRecords.h"
#include "controls/TPrintElement.h"

class TPrintTopResults : public TPrintElement {
public:
    TPrintTopResults();
    void draw(TCanvas* canvas, float scale, int offX, int offY, int printFlag) override;

    std::vector<TTopValue> topValues;   // entry 0 the track record
    int32_t titleFontSize = 340;
    int32_t fontSize = 270;
    int32_t topCount = 30;
};
