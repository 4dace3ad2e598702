#pragma once
// The lap chart of one run: competitors as columns, lap rows, then gap, average and sum.
#include <vector>

#include "controls/PrintTableRecords.h"
#include "controls/TPrintElement.h"

class TPrintRunResults : public TPrintElement {
public:
    TPrintRunResults();
    void draw(TCanvas* canvas, float scale, int offX, int offY, int printFlag) override;

    std::vector<TPrintConstructorRunCompetitor> runCompetitors;
    int32_t titleFontSize = 340;
    int32_t fontSize = 270;
    int32_t colCount = 10;
    int32_t lapsPerPage = 25;
    UnicodeString startText;
    int32_t runNumber = 0;
    int32_t isRace = 0;
    int32_t firstLap = 0;
    int32_t decimals = 3;
};
