#pragma once
// A free table of rows and cells; row 0 is the header, repeated on every page, and
// raceResultsPerPage data rows follow it on each page.
#include <vector>

#include "controls/PrintTableRecords.h"
#include "controls/TPrintElement.h"

class TPrintRaceResults : public TPrintElement {
public:
    TPrintRaceResults();
    void draw(TCanvas* canvas, float scale, int offX, int offY, int printFlag) override;

    std::vector<TTableRow> rows;
    int32_t raceResultsPerPage = 20;
    int32_t fontSize = 340;

private:
    void drawRow(TCanvas* canvas, TTableRow& row, int top, int headerCells, float scale, int offX, int offY);
};
