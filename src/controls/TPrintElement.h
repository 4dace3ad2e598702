#pragma once
// A print element of the page-layout designer: a rectangle on the page, in hundredths of a
// millimetre, that draws itself onto any canvas at a scale and offset.
#include <cstdint>

#include "platform/gui/TCanvas.h"
#include "platform/strings.h"

class TPrintElement {
public:
    TPrintElement() = default;
    virtual ~TPrintElement() = default;
    TPrintElement(const TPrintElement&) = delete;
    TPrintElement& operator=(const TPrintElement&) = delete;

    // Draws the element; offsets are device units of the page origin, scale device units per page
    // unit, printFlag 0 the design view. Ends with the selection frame.
    virtual void draw(TCanvas* canvas, float scale, int offX, int offY, int printFlag);

    UnicodeString typeName = u"base";
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 5000;
    int32_t height = 5000;
    int32_t selected = 0;
    int32_t page = 0;
    int32_t morePages = 0;
};

// The font size rule: the character height -trunc(size x scale), -1 when that is 0; Tahoma, no style.
void setScaledFont(TCanvas* canvas, int32_t size, float scale, const UnicodeString& name = u"Tahoma");
// Pens of the elements: thick trunc(50 x scale) device units, thin one device unit; both solid black.
void setThickPen(TCanvas* canvas, float scale);
void setThinPen(TCanvas* canvas);
