/*
 * Converts between the 0x00BBGGRR integer and QColor by byte shifts: the low byte is red, the next
 * green, the third blue.
 */
#include "platform/gui/colors.h"

namespace gui {

QColor ToQColor(TColor c)
{
    const auto v = static_cast<uint32_t>(c);
    // clNone (-1) has 0xFF in every low byte and so becomes white.
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

TColor FromQColor(const QColor& c)
{
    // toRgb converts colours of any other spec; alpha is dropped.
    const QColor rgb = c.toRgb();
    return static_cast<TColor>(static_cast<uint32_t>(rgb.red()) | (static_cast<uint32_t>(rgb.green()) << 8) |
                               (static_cast<uint32_t>(rgb.blue()) << 16));
}

} // namespace gui
