/*
 * Draws one free text: the value, or displayText when that is not empty, in its own font,
 * left-aligned and set against the bottom of its rectangle.
 */
#include "controls/TPrintText.h"

#include "controls/Printconstructor.h"

TPrintText::TPrintText()
{
    typeName = u"printText";
    x = 0;
    y = 0;
    width = 5000;
    height = 1000;
}

void TPrintText::draw(TCanvas* canvas, float scale, int offX, int offY, int printFlag)
{
    setScaledFont(canvas, fontSize, scale, fontName);
    const UnicodeString& text = displayText.empty() ? value : displayText;
    drawScaledText(canvas, x, y, x + width, y + height, text, tfLeft | tfBottom, scale, offX, offY);
    TPrintElement::draw(canvas, scale, offX, offY, printFlag);
}
