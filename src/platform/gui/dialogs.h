#pragma once
// Every message box, input box, file dialog and modal window goes through here, so that one
// responder seam can answer them without a person: a test installs a responder, which sees what was
// asked (text, caption, icon, buttons) and gives the answer. Without one, the real dialogs show.
// GUI thread only.
#include <QPoint>
#include <QString>
#include <cstdint>

#include "platform/window_handle.h"

class QAction;
class QDialog;
class QMenu;
class QWidget;

namespace gui {

// Results and flags beyond window_handle.h, with the values of the Windows API.
inline constexpr uint32_t kMbAbortRetryIgnore = 0x2, kMbRetryCancel = 0x5;
inline constexpr int kIdAbort = 3, kIdRetry = 4, kIdIgnore = 5;
// Modal results of the class library (mrOk = IDOK ...): 1 OK, 2 Cancel, 6 Yes, 7 No, 11 Close.
inline constexpr int mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7, mrClose = 11;

enum class TDialogKind { MessageBox, InputBox, OpenFile, SaveFile, Modal, PopupMenu };

struct TDialogRequest {
    TDialogKind Kind = TDialogKind::MessageBox;
    QString Text;       // message, or an input box's prompt
    QString Caption;    // caption or title
    uint32_t Flags = 0; // message box: MB_ buttons | MB_ICON
    QString Value;      // input box: the text offered; file dialogs: the file name offered
    QString Filter;     // file dialogs
    QWidget* Window = nullptr;  // modal: the window shown, for a responder to fill in; popup: the menu
};

struct TDialogAnswer {
    int Result = IDCANCEL;  // message box: IDOK...; input box and file dialogs: IDOK or IDCANCEL; modal: its result
    QString Value;          // the text entered or the file chosen
};

class IDialogResponder {
public:
    virtual TDialogAnswer Answer(const TDialogRequest& request) = 0;

protected:
    ~IDialogResponder() = default;
};

// nullptr puts the real dialogs back.
void SetDialogResponder(IDialogResponder* responder);

// The program is ending (a stop signal): every open modal dialog, message box and popup menu is ended
// as its Esc key ends it, and from now on every one asked for is answered at once without showing (nor
// asking a responder): a message box as its Esc key, an input box, a file dialog and a menu as
// cancelled, a modal window with Cancel. So nothing the ending program still does waits for a person.
// false shows them again (tests).
void EndDialogs(bool ending = true);

uint32_t IconOf(uint32_t flags);     // MB_ICONERROR, MB_ICONQUESTION, ...
uint32_t ButtonsOf(uint32_t flags);  // MB_OK, MB_YESNO, ...

// The least width of a window whose title bar shows its caption whole: the window manager draws the
// caption in its bold title font beside the window's icon and buttons, and elides a longer one.
int CaptionWidth(const QString& caption);

// IDOK, IDCANCEL, IDYES, IDNO ... as the Windows message box; closing the box answers Cancel (or No
// for a box without Cancel, OK for a box with OK alone).
int MessageBox(QWidget* parent, const QString& text, const QString& caption, uint32_t flags);
// The text box holds one line: what it takes is kept as every single-line input keeps it (inputs.h),
// at most maxLength characters (a line edit's own default when not given).
inline constexpr int kInputBoxMaxLength = 32767;
// True with the text entered when the user confirms; value is left alone otherwise.
bool InputQuery(QWidget* parent, const QString& caption, const QString& prompt, QString& value,
                int maxLength = kInputBoxMaxLength);
// The text entered, or the default when the user cancels.
QString InputBox(QWidget* parent, const QString& caption, const QString& prompt, const QString& defaultValue,
                 int maxLength = kInputBoxMaxLength);
// Filters are "Text (*.txt)|*.txt" pairs as the windows give them, or Qt's own form.
bool OpenFileDialog(QWidget* parent, const QString& title, const QString& filter, QString& fileName);
bool SaveFileDialog(QWidget* parent, const QString& title, const QString& filter, QString& fileName);
// The save dialog of a document the program writes for the operator (a PDF, a workbook): a file name
// without a folder is offered in the folder the last such document went to, else in the documents
// folder that holds the data root, never in the working folder. The folder chosen is remembered.
bool SaveDocumentDialog(QWidget* parent, const QString& title, const QString& filter, QString& fileName);
// Forgets the folder of the last document (as at program start).
void ForgetDocumentFolder();
// Shows a window modally and returns its modal result.
int ShowModal(QDialog* window);
// Pops a menu up at a point (global coordinates) and waits for the choice, whose action runs before
// this returns; the action chosen, or null when the menu was closed without a choice. A responder
// answers with the index of the action among the menu's actions (any other number: no choice).
QAction* PopupMenu(QMenu* menu, QPoint globalPos);

} // namespace gui
