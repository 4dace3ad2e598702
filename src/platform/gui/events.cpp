/*
 * Connects control signals and focus changes to handlers, each wrapped by Guarded so that an
 * exception is shown by TApplication::ShowException instead of leaving the slot. OnExit hangs a
 * small event filter object on the control, which Qt deletes together with it. TOpening keeps one
 * flag: Opens answers true once, and again only after a hide the program made.
 */
#include "platform/gui/events.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHideEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>

#include "platform/gui/application.h"

namespace gui {

namespace {

class ExitWatcher : public QObject {
public:
    // The watcher is a child of the control, so it lives exactly as long as the control does and
    // needs no other owner.
    ExitWatcher(QWidget* control, std::function<void()> handler) : QObject(control), handler_(std::move(handler))
    {
        control->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        // A popup of the control itself (a drop-down's list) taking the focus is no exit.
        if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
            handler_();
        // Returning false lets the focus event reach the control as it would without the watcher.
        return false;
    }

private:
    std::function<void()> handler_;
};

} // namespace

std::function<void()> Guarded(std::function<void()> handler)
{
    return [h = std::move(handler)] {
        try {
            h();
        } catch (...) {
            // Any exception type is caught; it travels on as an exception_ptr, so the slot returns
            // normally to Qt.
            TApplication::ShowException(std::current_exception());
        }
    };
}

void OnClick(QAbstractButton* button, std::function<void()> handler)
{
    QObject::connect(button, &QAbstractButton::clicked, button, [h = Guarded(std::move(handler))](bool) { h(); });
}

void OnChange(QComboBox* combo, std::function<void()> handler)
{
    // activated is emitted for a user's choice only, unlike currentIndexChanged, which also fires
    // on setCurrentIndex.
    QObject::connect(combo, &QComboBox::activated, combo, [h = Guarded(std::move(handler))](int) { h(); });
}

void OnClick(QCheckBox* check, std::function<void()> handler)
{
    // toggled, unlike clicked, also fires when code calls setChecked.
    QObject::connect(check, &QCheckBox::toggled, check, [h = Guarded(std::move(handler))](bool) { h(); });
}

void OnChange(QLineEdit* edit, std::function<void()> handler)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit, [h = Guarded(std::move(handler))](const QString&) { h(); });
}

void OnChange(QPlainTextEdit* memo, std::function<void()> handler)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, Guarded(std::move(handler)));
}

// The bare new is owned by the control through the QObject parent.
void OnExit(QWidget* control, std::function<void()> handler) { new ExitWatcher(control, Guarded(std::move(handler))); }

bool TOpening::Opens()
{
    if (open_) return false;
    open_ = true;
    return true;
}

void TOpening::Hidden(const QHideEvent* e)
{
    // A minimise hides spontaneously and keeps open_ true, so the show on restore gets false from
    // Opens.
    if (!e->spontaneous()) open_ = false;
}

} // namespace gui
