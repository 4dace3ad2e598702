#pragma once
// Colours as the windows give them: 24 bits in the form 0x00BBGGRR (0x0000FF is red), -1 for
// "the default". Conversion to and from QColor happens here only.
#include <cstdint>

#include <QColor>

namespace gui {

using TColor = int32_t;

inline constexpr TColor clNone = -1;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clBtnFace = 0xF0F0F0;

// The low three bytes only; the top byte (a system-colour marker where it is set) is ignored.
QColor ToQColor(TColor c);
TColor FromQColor(const QColor& c);

} // namespace gui
