#pragma once
// Key codes and the shift state as the windows' handlers see them (the class library's virtual key
// codes), mapped once from Qt's keys.
#include <Qt>
#include <functional>

class QKeyEvent;
class QShortcut;
class QWidget;

namespace gui {

inline constexpr int VK_BACK = 8;
inline constexpr int VK_TAB = 9;
inline constexpr int VK_RETURN = 13;
inline constexpr int VK_ESCAPE = 27;
inline constexpr int VK_SPACE = 32;
inline constexpr int VK_PRIOR = 33;
inline constexpr int VK_NEXT = 34;
inline constexpr int VK_END = 35;
inline constexpr int VK_HOME = 36;
inline constexpr int VK_LEFT = 37;
inline constexpr int VK_UP = 38;
inline constexpr int VK_RIGHT = 39;
inline constexpr int VK_DOWN = 40;
inline constexpr int VK_INSERT = 45;
inline constexpr int VK_DELETE = 46;
inline constexpr int VK_F1 = 112;
inline constexpr int VK_F2 = 113;
inline constexpr int VK_F4 = 115;
inline constexpr int VK_F5 = 116;
inline constexpr int VK_F8 = 119;
inline constexpr int VK_F9 = 120;
inline constexpr int VK_F10 = 121;
inline constexpr int VK_F12 = 123;

// Bits of the shift state.
using TShiftState = unsigned;
inline constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32;

// 0 for a key without a code of its own here. Letters give their upper-case code, digits theirs.
int VirtualKey(int qtKey);
int VirtualKey(const QKeyEvent& e);
TShiftState ShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);

// The Qt key of a virtual key (0 for none).
int QtKey(int virtualKey);
// A shortcut that works wherever the focus is inside the window (a page docked into it included).
QShortcut* AddWindowShortcut(QWidget* window, int virtualKey, TShiftState shift, std::function<void()> action);

} // namespace gui
