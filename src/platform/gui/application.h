#pragma once
// The program's application object. An exception that escapes an event handler is shown in an error
// box and the program goes on; one raised while the windows are created is shown, then the program
// ends. Both boxes go through the dialog seam. Handlers wired through events.h are caught where they
// run; notify() catches what escapes any other handler (a window's Dispatch, an event override).
// SIGTERM and SIGINT (a logout, a shutdown, Ctrl+C) stop the program: see Stop.
#include <QApplication>
#include <QTranslator>
#include <exception>
#include <functional>

namespace gui {

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Creates the windows, then runs the message loop; the exit code (1 when creating failed). The
    // stop signals are caught from the start of the creation on.
    int Run(const std::function<void()>& createWindows);
    // What a stop signal does, on the GUI thread: every open dialog ends as its Cancel would and every
    // later one is answered so at once (gui::EndDialogs), and every message loop ends, the nested
    // loops of dialogs and the main loop alike, so that Run returns once the handler that was waiting
    // on a dialog has finished; a stop before the main loop started keeps it from starting. The caller
    // then closes its main window as the close button does. Once only.
    void Stop();
    // Whether a stop came: the main window is still to be closed.
    bool Stopped() const { return stopped_; }
    // The error box of an exception: its message, the program's title as caption.
    static void ShowException(std::exception_ptr e);

private:
    void CatchStopSignals();

    bool stopped_ = false;
    // Qt's own texts (the buttons of message boxes and dialogs) in Russian, as the rest of the program.
    QTranslator qtTexts_;
};

} // namespace gui
