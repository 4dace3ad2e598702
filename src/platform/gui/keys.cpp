/*
 * Translates between Qt key codes and the virtual key codes of keys.h in both directions, and
 * packs Qt modifiers and mouse buttons into TShiftState bits. A key without a mapping gives 0 in
 * either direction, so callers can test for it. AddWindowShortcut builds on QtKey to register a
 * window-wide shortcut from a virtual key and a shift state.
 */
#include "platform/gui/keys.h"

#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

namespace gui {

int VirtualKey(int k)
{
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))
        return k;  // Qt uses the same codes
    // F1 to F24 run consecutively in both code sets; Key_F5 is 4 past Key_F1, which gives VK_F1 +
    // 4 = 116, the value of VK_F5.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return VK_F1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    // Shift+Tab arrives as Backtab and maps to VK_TAB; the Shift itself travels in the shift
    // state.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
    }
}

int VirtualKey(const QKeyEvent& e) { return VirtualKey(e.key()); }

TShiftState ShiftState(Qt::KeyboardModifiers m, Qt::MouseButtons b)
{
    TShiftState s = 0;
    if (m & Qt::ShiftModifier) s |= ssShift;
    if (m & Qt::AltModifier) s |= ssAlt;
    if (m & Qt::ControlModifier) s |= ssCtrl;
    if (b & Qt::LeftButton) s |= ssLeft;
    if (b & Qt::RightButton) s |= ssRight;
    if (b & Qt::MiddleButton) s |= ssMiddle;
    return s;
}


int QtKey(int vk)
{
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return vk;
    // VK_F1 + 23 is the 24th function key, the counterpart of Key_F24 above.
    if (vk >= VK_F1 && vk <= VK_F1 + 23)
        return Qt::Key_F1 + (vk - VK_F1);
    switch (vk) {
    case VK_BACK: return Qt::Key_Backspace;
    // The reverse map picks one Qt key per code: VK_TAB gives Key_Tab, never Backtab, and
    // VK_RETURN gives Key_Return, never Enter.
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    default: return 0;
    }
}

QShortcut* AddWindowShortcut(QWidget* window, int virtualKey, TShiftState shift, std::function<void()> action)
{
    int mods = 0;
    if (shift & ssShift) mods |= Qt::SHIFT;
    if (shift & ssAlt) mods |= Qt::ALT;
    if (shift & ssCtrl) mods |= Qt::CTRL;
    // Qt's modifier flags are ORed into the key code, the combined int form that QKeySequence
    // accepts.
    auto* s = new QShortcut(QKeySequence(QtKey(virtualKey) | mods), window);
    // WindowShortcut fires while the focus is on any widget in the window.
    s->setContext(Qt::WindowShortcut);
    // The shortcut is parented to the window, and with window as the context object the connection
    // goes when the window does.
    QObject::connect(s, &QShortcut::activated, window, std::move(action));
    return s;
}

} // namespace gui
