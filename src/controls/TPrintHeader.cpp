/*
 * Gives a header its default position on the page. Draws its three texts, then the bottom rule,
 * then the selection frame last.
 */
#include "controls/TPrintHeader.h"

#include "controls/Printconstructor.h"

TPrintHeader::TPrintHeader()
{
    typeName = u"printHeader";
    x = 1500;
    y = 1500;
    width = 26700;
    height = 600;
}

void TPrintHeader::draw(TCanvas* canvas, float scale, int offX, int offY, int printFlag)
{
    // The font size is the element's height, so a taller header means larger text.
    setScaledFont(canvas, height, scale);
    const int r = x + width;
    const int b = y + height;
    drawScaledText(canvas, x, y, r, b, leftText, tfLeft | tfBottom | tfSingleLine, scale, offX, offY);
    drawScaledText(canvas, x, y, r, b, rightText, tfRight | tfBottom | tfSingleLine, scale, offX, offY);
    drawScaledText(canvas, x, y, r, b, centerText, tfCenter | tfBottom | tfSingleLine, scale, offX, offY);
    setThinPen(canvas);
    drawScaledLine(canvas, x, b, r, b, scale, offX, offY);
    TPrintElement::draw(canvas, scale, offX, offY, printFlag);
}
