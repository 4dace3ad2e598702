#pragma once
// The class library's event semantics, mapped once onto Qt's signals, so every window wires its
// handlers the same way:
// - a combo box's OnChange fires on a user's choice only, never when code sets the index (so an
//   index of -1 set by code never reaches a handler);
// - a check box's OnClick fires on a click and also when code changes Checked;
// - an edit's or a memo's OnChange fires on every change of the text, by the user or by code;
// - OnExit fires when the focus leaves the control.
// Handlers wired here are guarded: an exception they raise is shown in an error box right there and
// the program goes on, without unwinding through Qt's frames.
#include <functional>

class QAbstractButton;
class QCheckBox;
class QHideEvent;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace gui {

// The handler wrapped so that an exception it raises is shown (TApplication::ShowException).
std::function<void()> Guarded(std::function<void()> handler);

void OnClick(QAbstractButton* button, std::function<void()> handler);
void OnChange(QComboBox* combo, std::function<void()> handler);
void OnClick(QCheckBox* check, std::function<void()> handler);
void OnChange(QLineEdit* edit, std::function<void()> handler);
void OnChange(QPlainTextEdit* memo, std::function<void()> handler);
void OnExit(QWidget* control, std::function<void()> handler);

// A window's OnShow runs once per opening. Qt also sends a show event when a minimised window is
// restored (and anyone may send one again); only a hide that the program makes (closing, done())
// ends an opening, never one the window system makes (minimising).
class TOpening {
public:
    // True for the show event that opens the window.
    [[nodiscard]] bool Opens();
    void Hidden(const QHideEvent* e);

private:
    bool open_ = false;
};

} // namespace gui
