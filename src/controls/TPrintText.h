#pragma once
// A free text, drawn from the top-left corner of its rectangle and clipped to it.
#include "controls/TPrintElement.h"

class TPrintText : public TPrintElement {
public:
    TPrintText();
    void draw(TCanvas* canvas, float scale, int offX, int offY, int printFlag) override;

    UnicodeString fontName = u"Tahoma";
    int32_t fontSize = 500;
    UnicodeString value = u"text";
    UnicodeString displayText;   // value with the designer's substitutions; drawn when not empty
};
