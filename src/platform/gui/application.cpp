#include "platform/gui/application.h"

#include <QLibraryInfo>
#include <QSocketNotifier>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "platform/gui/dialogs.h"

namespace gui {

namespace {

// The signal handler only writes a byte to this pipe; the GUI thread reads it in whatever message
// loop runs then (a dialog's included) and stops the program there.
int g_stopPipe[2] = {-1, -1};

void OnStopSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    // Non-blocking: a flood of signals while the program ends never blocks the handler.
    [[maybe_unused]] const ssize_t n = ::write(g_stopPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Numbers in files and on wires stay in the "C" form whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_TIME, "C");
    if (qtTexts_.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&qtTexts_);
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowException(std::current_exception());
        return false;
    }
}

void TApplication::ShowException(std::exception_ptr e)
{
    QString text = QStringLiteral("Unknown error");
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        text = QString::fromUtf8(ex.what());
    } catch (...) {
    }
    MessageBox(activeWindow(), text, applicationName(), MB_OK | MB_ICONERROR);
}

void TApplication::CatchStopSignals()
{
    if (g_stopPipe[0] >= 0 || ::pipe2(g_stopPipe, O_NONBLOCK | O_CLOEXEC) != 0) return;
    auto* notifier = new QSocketNotifier(g_stopPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, notifier] {
        // The pipe is emptied, and the notifier goes quiet: a descriptor left readable would wake
        // every loop at once, over and over.
        char bytes[64];
        while (::read(g_stopPipe[0], bytes, sizeof bytes) > 0) {
        }
        notifier->setEnabled(false);
        Stop();
    });
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

void TApplication::Stop()
{
    if (stopped_) return;
    stopped_ = true;
    EndDialogs();
    // Ends the main loop and every loop nested in it (and keeps new ones from running); the code that
    // waited in a nested loop goes on to its end with the answer Cancel before the main loop returns.
    // Not quit(): that closes every window at once, the main window while that code still runs, and
    // does nothing before the main loop started.
    exit(0);
}

int TApplication::Run(const std::function<void()>& createWindows)
{
    CatchStopSignals();
    try {
        createWindows();
    } catch (...) {
        ShowException(std::current_exception());
        return 1;
    }
    // A stop that came while a dialog of the start-up was open: the main loop never starts (exec
    // would forget the quit).
    if (stopped_) return 0;
    return exec();
}

} // namespace gui
