#include "app/RunFormDock.h"

#include "app/TmainForm.h"

#include <memory>

#include "controls/TEditableListView.h"
#include "model/TSportEvent.h"
#include "platform/strings.h"

namespace app {

TrunForm* CreateRunForm(TmainForm& mainForm, TRunFormDockSettings settings)
{
    auto* form = new TrunForm(&mainForm, settings.window);
    TmainForm* main = &mainForm;

    // The window's JSON results feed, from its creation to its destruction.
    auto feed = std::make_shared<std::unique_ptr<ResultsSender>>();
    form->CreateResultsFeed = [feed, settings, form](HWND window) {
        *feed = std::make_unique<ResultsSender>(window, settings.resultsDiscoveryPort, settings.resultsPort,
                                                settings.window.startFeedThreads);
        form->resultsFeed = feed->get();
    };
    form->DestroyResultsFeed = [feed, form] {
        form->resultsFeed = nullptr;
        if (!*feed) return;
        (*feed)->Terminate();
        (*feed)->WaitFor();
        feed->reset();
    };

    TRunWindowLink& link = mainForm.runWindow;
    link.activeRun = [form] { return form->Logic().activeRun; };
    link.shownRun = [form] { return form->Logic().shownRun; };
    link.setActiveRun = [form](TRun* run) { form->SetActiveRun(run); };
    link.showRun = [form](TRun* run) { form->ShowRun(run); };
    link.formKeyDown = [form](int key) { form->FormKeyDown(key); };
    link.releaseRuns = [form] { form->ReleaseRuns(); };
    link.setSerialPort = [form](const std::string& port, const std::string& baud) { form->RMonitor().SetSerialPort(port, baud); };
    link.refreshResults = [form] { form->RefreshResults(); };
    link.refreshLog = [form] { form->SetLogCount(); };
    link.updateScoreboard = [form] { form->UpdateScoreboard(); };
    link.scoreboard = [form] { return form->Logic().scoreboard; };

    // The run being timed is stored in the event; the schedule shows it bold.
    form->OnActiveRunChanged = [main](TRun* run) {
        main->SetActiveRun(run);
        main->lvSchedule->Repaint();
    };
    form->GetRunScheduleTitle = [main](TRun* run) {
        const TSportEvent* event = main->CurrentEvent();
        return event ? QString::fromStdString(platform::Cp1251ToUtf8(event->GetRunGroupName(run))) : QString();
    };

    form->OnScheduleChanged = [main] { main->lvSchedule->Repaint(); };

    form->FormCreate(mainForm.timingPanel);
    link.checkboxShowSectors = form->checkboxShowSectors;
    return form;
}

void DestroyRunForm(TmainForm& mainForm, TrunForm* runForm)
{
    mainForm.runWindow = TRunWindowLink{};
    delete runForm;
}

} // namespace app
