/*
 * Draws the design-view selection frame shared by all elements, and holds the font and pen helpers
 * that elements set before drawing.
 */
#include "controls/TPrintElement.h"

#include "controls/Printconstructor.h"

void TPrintElement::draw(TCanvas* canvas, float scale, int offX, int offY, int printFlag)
{
    // Printing (any non-zero flag) and unselected elements get no frame.
    if (!selected || printFlag != 0) return;
    canvas->Pen.Width = 1;
    canvas->Pen.Style = TPenStyle::psDash;
    canvas->Pen.Color = 0xFF0000;   // clBlue
    drawScaledFrame(canvas, x, y, x + width, y + height, scale, offX, offY);
}

void setScaledFont(TCanvas* canvas, int32_t size, float scale, const UnicodeString& name)
{
    canvas->Font.Name = name;
    canvas->Font.Style = 0;
    // Example: size 340 at scale 0.05 gives height -17. Size 10 gives -0.5, which truncates to 0,
    // so -1 is used instead.
    const int h = -static_cast<int>(static_cast<float>(size) * scale);
    canvas->Font.Height = h == 0 ? -1 : h;
}

void setThickPen(TCanvas* canvas, float scale)
{
    canvas->Pen.Style = TPenStyle::psSolid;
    canvas->Pen.Color = 0x000000;
    canvas->Pen.Width = static_cast<int>(50 * scale);
}

void setThinPen(TCanvas* canvas)
{
    canvas->Pen.Style = TPenStyle::psSolid;
    canvas->Pen.Color = 0x000000;
    canvas->Pen.Width = 1;
}
