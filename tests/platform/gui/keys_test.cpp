/*
 * Checks the mapping in both directions between Qt key codes and Windows virtual-key codes. It
 * also checks that a shortcut added to a window fires while focus is in a control nested inside
 * it, and only with the modifiers it was added with.
 */
#include "platform/gui/keys.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "support/qt/widget_harness.h"

namespace {

struct KeyCase {
    const char* name;
    Qt::Key qt;
    int vk;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// Letters and digits map to their upper-case character codes, and function keys count up from F1
// at 112, so F5 is 116. Return and keypad Enter both map to 13.
const KeyCase kKeys[] = {
    {"enter", Qt::Key_Return, 13}, {"keypad_enter", Qt::Key_Enter, 13}, {"escape", Qt::Key_Escape, 27},
    {"delete", Qt::Key_Delete, 46}, {"f2", Qt::Key_F2, 113},           {"f4", Qt::Key_F4, 115},
    {"f5", Qt::Key_F5, 116},        {"f8", Qt::Key_F8, 119},           {"f9", Qt::Key_F9, 120},
    {"f10", Qt::Key_F10, 121},      {"letter", Qt::Key_A, 'A'},        {"digit", Qt::Key_7, '7'},
};

class KeyCodes : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyCodes, MapBothWays)
{
    EXPECT_EQ(gui::VirtualKey(GetParam().qt), GetParam().vk);
    // 13 maps back to only one Qt key, Key_Return, so keypad Enter is checked in one direction
    // only.
    if (GetParam().qt != Qt::Key_Enter) {
        EXPECT_EQ(gui::QtKey(GetParam().vk), GetParam().qt);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyCodes, ::testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowShortcut, ReachesTheWindowFromAnyControlInIt)
{
    testsupport::ShownWindow window;
    auto* page = new QWidget(window.Widget());
    auto* edit = new QLineEdit(page);
    page->show();
    edit->setFocus();
    int started = 0, finished = 0;
    gui::AddWindowShortcut(window.Widget(), gui::VK_F5, 0, [&] { ++started; });
    gui::AddWindowShortcut(window.Widget(), gui::VK_F8, gui::ssCtrl, [&] { ++finished; });
    QTest::keyClick(edit, Qt::Key_F5);
    QTest::keyClick(edit, Qt::Key_F8);
    // Only Ctrl+F8 reaches the second shortcut; the plain F8 before it fires neither.
    QTest::keyClick(edit, Qt::Key_F8, Qt::ControlModifier);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(finished, 1);
}

} // namespace
