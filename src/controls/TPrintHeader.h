#pragma once
// A page header line: three texts on one baseline at the bottom of the rectangle, a rule below.
// The element's height is its character height.
#include "controls/TPrintElement.h"

class TPrintHeader : public TPrintElement {
public:
    TPrintHeader();
    void draw(TCanvas* canvas, float scale, int offX, int offY, int printFlag) override;

    UnicodeString leftText = u"ClubName";
    UnicodeString rightText = u"PhoneNum";
    UnicodeString centerText;
};
