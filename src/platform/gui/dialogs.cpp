/*
 * Routes every message box, input box, file dialog, modal window and popup menu through one of
 * three paths. While ending, each answers at once as its Esc or Cancel would. With a responder
 * set, the responder supplies the answer and no window opens. Otherwise the Qt dialog runs.
 * Message-box flags keep buttons in the low four bits and the icon in the next four; QtButtons and
 * QtIcon map them to Qt and Win32Result maps the pressed button back. SaveDocumentDialog keeps the
 * folder of the last save in g_documentFolder for the next one.
 */
#include "platform/gui/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QLayout>
#include <QMenu>
#include <QFontMetrics>
#include <QMessageBox>
#include <QStringList>

#include "platform/gui/inputs.h"
#include "platform/paths.h"

namespace gui {

namespace {

// Not owned here: a raw pointer set by SetDialogResponder, null for real dialogs.
IDialogResponder* g_responder = nullptr;
bool g_ending = false;      // the program is ending: every dialog answers as its Esc key does
QString g_documentFolder;   // where the last document was saved; empty before the first

QMessageBox::Icon QtIcon(uint32_t flags)
{
    switch (IconOf(flags)) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

struct ButtonSet {
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton escape;
};

ButtonSet QtButtons(uint32_t flags)
{
    switch (ButtonsOf(flags)) {
    // The escape button answers Esc and the close button, and it is also the answer while ending:
    // Cancel where the set has one, No for Yes/No, Abort for Abort/Retry/Ignore.
    case MB_OKCANCEL: return {QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel};
    case kMbAbortRetryIgnore: return {QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Abort};
    case MB_YESNOCANCEL: return {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel};
    case MB_YESNO: return {QMessageBox::Yes | QMessageBox::No, QMessageBox::No};
    case kMbRetryCancel: return {QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Cancel};
    default: return {QMessageBox::Ok, QMessageBox::Ok};
    }
}

int Win32Result(int button)
{
    switch (button) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Abort: return kIdAbort;
    case QMessageBox::Retry: return kIdRetry;
    case QMessageBox::Ignore: return kIdIgnore;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    // Any other button, such as none at all, counts as Cancel.
    default: return IDCANCEL;
    }
}

// "Name (*.a)|*.a|Other|*.b" becomes "Name (*.a);;Other (*.b)"; a filter without '|' is Qt's already.
QString QtFilter(const QString& filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Names and patterns are read in pairs; a trailing name with no patterns is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        // Qt separates patterns with spaces, so "*.a;*.b" becomes "*.a *.b". The name gets them in
        // brackets unless it already holds a bracket.
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << (parts[i].contains(QLatin1Char('(')) ? parts[i] : parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return out.join(QStringLiteral(";;"));
}

// Qt's own allowance for a message box's title is one short word: the box is made wide enough for
// its caption.
void FitCaption(QMessageBox& box)
{
    const int needed = CaptionWidth(box.windowTitle());
    // The button row spans the box: its least width is the box's (Qt lays the box out anew from the
    // least widths whenever it is shown).
    auto* buttons = box.findChild<QDialogButtonBox*>();
    const QMargins margins = box.layout() ? box.layout()->contentsMargins() : QMargins();
    // Without a button box the box keeps Qt's own width.
    if (buttons) buttons->setMinimumWidth(needed - margins.left() - margins.right());
}

bool FileDialog(TDialogKind kind, QWidget* parent, const QString& title, const QString& filter, QString& fileName)
{
    // While ending, or on cancel, fileName is left unchanged.
    if (g_ending) return false;
    if (g_responder) {
        // The responder gets the current fileName as the starting value and the filter before any
        // conversion.
        const TDialogAnswer a = g_responder->Answer({kind, QString(), title, 0, fileName, filter, nullptr});
        if (a.Result != IDOK)
            return false;
        fileName = a.Value;
        return true;
    }
    const QString chosen = kind == TDialogKind::OpenFile
                               ? QFileDialog::getOpenFileName(parent, title, fileName, QtFilter(filter))
                               : QFileDialog::getSaveFileName(parent, title, fileName, QtFilter(filter));
    // Qt gives an empty string when the dialog is cancelled.
    if (chosen.isEmpty())
        return false;
    fileName = chosen;
    return true;
}

} // namespace

void SetDialogResponder(IDialogResponder* responder) { g_responder = responder; }

void EndDialogs(bool ending)
{
    // EndDialogs(false) only clears the flag, so dialogs opened later run normally again.
    g_ending = ending;
    if (!ending) return;
    // A popup menu stands over the window it was opened from: it goes first. Bounded, in case one
    // refuses to close.
    for (int i = 0; i < 100; ++i) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup) break;
        popup->close();
    }
    // The innermost dialog first, each as Esc or its window's close button ends it.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        auto* dialog = qobject_cast<QDialog*>(*it);
        // Only visible modal dialogs are ended; reject makes each one's exec return
        // QDialog::Rejected.
        if (dialog && dialog->isVisible() && dialog->isModal()) dialog->reject();
    }
}

int CaptionWidth(const QString& caption)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    // Example: with a title-font height of 16, the buttons add 5 × 24 = 120 pixels to the
    // caption's width.
    const int titleBarButtons = 5 * (metrics.height() + 8);   // icon, minimise, maximise, close, padding
    return metrics.horizontalAdvance(caption) + titleBarButtons;
}

// Example: flags 0x34 split into icon 0x30 and buttons 0x04.
uint32_t IconOf(uint32_t flags) { return flags & 0xF0u; }
uint32_t ButtonsOf(uint32_t flags) { return flags & 0x0Fu; }

int MessageBox(QWidget* parent, const QString& text, const QString& caption, uint32_t flags)
{
    const ButtonSet set = QtButtons(flags);
    // While ending no box opens; the answer is the escape button's.
    if (g_ending) return Win32Result(set.escape);
    if (g_responder)
        return g_responder->Answer({TDialogKind::MessageBox, text, caption, flags, QString(), QString(), nullptr}).Result;
    QMessageBox box(QtIcon(flags), caption, text, set.buttons, parent);
    box.setEscapeButton(set.escape);
    FitCaption(box);
    box.exec();
    // A box closed without a button answers as its Esc button does.
    return Win32Result(box.clickedButton() ? box.standardButton(box.clickedButton()) : set.escape);
}

bool InputQuery(QWidget* parent, const QString& caption, const QString& prompt, QString& value, int maxLength)
{
    if (g_ending) return false;
    if (g_responder) {
        const TDialogAnswer a =
            g_responder->Answer({TDialogKind::InputBox, prompt, caption, 0, value, QString(), nullptr});
        if (a.Result != IDOK)
            return false;
        // The responder's value passes through SingleLineInput with maxLength, as typed text does.
        value = SingleLineInput(a.Value, maxLength);
        return true;
    }
    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    // The box's layout sets its least width from its controls: the text box spans the box.
    if (auto* edit = dialog.findChild<QLineEdit*>()) {
        const QMargins margins = dialog.layout() ? dialog.layout()->contentsMargins() : QMargins();
        // The text box's least width makes the dialog wide enough for its caption.
        edit->setMinimumWidth(CaptionWidth(caption) - margins.left() - margins.right());
        HoldLineInput(edit, maxLength);
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = SingleLineInput(dialog.textValue(), maxLength);
    return true;
}

QString InputBox(QWidget* parent, const QString& caption, const QString& prompt, const QString& defaultValue,
                 int maxLength)
{
    QString value = defaultValue;
    // On cancel, or while ending, defaultValue comes back, the same as an unchanged answer.
    return InputQuery(parent, caption, prompt, value, maxLength) ? value : defaultValue;
}

bool OpenFileDialog(QWidget* parent, const QString& title, const QString& filter, QString& fileName)
{
    return FileDialog(TDialogKind::OpenFile, parent, title, filter, fileName);
}

bool SaveFileDialog(QWidget* parent, const QString& title, const QString& filter, QString& fileName)
{
    return FileDialog(TDialogKind::SaveFile, parent, title, filter, fileName);
}

bool SaveDocumentDialog(QWidget* parent, const QString& title, const QString& filter, QString& fileName)
{
    // A bare name with no '/' is put in the last save's folder; before the first save it goes in
    // the directory part of platform::DataRoot(), as QFileInfo::path gives it.
    if (!fileName.contains(QLatin1Char('/'))) {
        QString folder = g_documentFolder;
        if (folder.isEmpty()) {
            const std::string root = platform::DataRoot();
            folder = QFileInfo(QString::fromUtf8(root.data(), static_cast<qsizetype>(root.size()))).path();
        }
        fileName = QDir(folder).filePath(fileName);
    }
    if (!FileDialog(TDialogKind::SaveFile, parent, title, filter, fileName)) return false;
    // The folder is remembered only after a successful save, as an absolute path.
    g_documentFolder = QFileInfo(fileName).absolutePath();
    return true;
}

void ForgetDocumentFolder() { g_documentFolder.clear(); }

int ShowModal(QDialog* window)
{
    // While ending the window is never shown and mrCancel is returned.
    if (g_ending) return mrCancel;
    if (g_responder)
        return g_responder
            ->Answer({TDialogKind::Modal, QString(), window->windowTitle(), 0, QString(), QString(), window})
            .Result;
    return window->exec();
}

QAction* PopupMenu(QMenu* menu, QPoint globalPos)
{
    if (g_ending) return nullptr;
    if (!g_responder)
        return menu->exec(globalPos);
    // The responder answers with the index of an action in the menu; any index out of range
    // chooses nothing.
    const int index = g_responder->Answer({TDialogKind::PopupMenu, QString(), menu->title(), 0, QString(), QString(), menu}).Result;
    const QList<QAction*> actions = menu->actions();
    if (index < 0 || index >= actions.size())
        return nullptr;
    // The chosen action is triggered as a click would trigger it and then returned, as QMenu::exec
    // returns the triggered action.
    actions[index]->trigger();
    return actions[index];
}

} // namespace gui
