#pragma once
// The program's application object. An exception that escapes an event handler is shown in an error
// box and the program goes on; one raised while the windows are created is shown, then the program
// ends. Both boxes go through the dialog seam. Handlers wired through events.h are caught where they
// run; notify() catches what escapes any other handler (a window's Dispatch, an event override).
#include <QApplication>
#include <QTranslator>
#include <exception>
#include <functional>

namespace gui {

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Creates the windows, then runs the message loop; the exit code (1 when creating failed).
    int Run(const std::function<void()>& createWindows);
    // The error box of an exception: its message, the program's title as caption.
    static void ShowException(std::exception_ptr e);

private:
    // Qt's own texts (the buttons of message boxes and dialogs) in Russian, as the rest of the program.
    QTranslator qtTexts_;
};

} // namespace gui
