/*
 * Declares the competitor-list element; the inherited page member chooses which slice of the list
 * it shows.
 */
#pragma once
// The race's competitors, numbered, raceCompetitorsPerPage rows a page.
#include <vector>

#include "controls/PrintTableRecords.h"
#include "controls/TPrintElement.h"

class TPrintRaceCompetitors : public TPrintElement {
public:
    TPrintRaceCompetitors();
    void draw(TCanvas* canvas, float scale, int offX, int offY, int printFlag) override;

    std::vector<TPrintConsturctorRaceCompetitor> raceCompetitors;
    int32_t raceCompetitorsPerPage = 20;
    // In page units; setScaledFont turns it into the character height.
    int32_t fontSize = 340;
};
