/*
 * Checks that a gui::TColor, red in its low byte, green next and blue in the third, gives a QColor
 * with those components, and converts back without its top byte.
 */
#include "platform/gui/colors.h"

#include <gtest/gtest.h>

namespace {

struct ColorCase {
    const char* name;
    gui::TColor color;
    int r, g, b;
};

// 0xFFD7A8 reads upward from the low byte as red A8, green D7, blue FF; in 0x80E5B982 the top byte
// is dropped.
const ColorCase kColors[] = {
    {"red_is_the_low_byte", 0x0000FF, 255, 0, 0},
    {"blue_is_the_third_byte", 0xFF0000, 0, 0, 255},
    {"selected_row", 0xFFD7A8, 0xA8, 0xD7, 0xFF},
    {"top_byte_ignored", static_cast<gui::TColor>(0x80E5B982u), 0x82, 0xB9, 0xE5},
};

void PrintTo(const ColorCase& c, std::ostream* os) { *os << c.name; }

class ColorConversion : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ColorConversion, ToQColorAndBack)
{
    const ColorCase& c = GetParam();
    const QColor q = gui::ToQColor(c.color);
    EXPECT_EQ(q.red(), c.r);
    EXPECT_EQ(q.green(), c.g);
    EXPECT_EQ(q.blue(), c.b);
    EXPECT_EQ(gui::FromQColor(q), c.color & 0xFFFFFF);
}

INSTANTIATE_TEST_SUITE_P(Colors, ColorConversion, ::testing::ValuesIn(kColors),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
