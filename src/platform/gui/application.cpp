#include "platform/gui/application.h"

#include <QLibraryInfo>
#include <clocale>

#include "platform/gui/dialogs.h"

namespace gui {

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

int TApplication::Run(const std::function<void()>& createWindows)
{
    try {
        createWindows();
    } catch (...) {
        ShowException(std::current_exception());
        return 1;
    }
    return exec();
}

} // namespace gui
