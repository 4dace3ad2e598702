#include "app/RunFormDock.h"

#include "app/TmainForm.h"

#include <memory>

#include "app/Fregistration.h"
#include "app/fEventForm.h"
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
    form->CreateResultsFeed = [form, feed, settings](HWND window) {
        *feed = std::make_unique<ResultsSender>(window, settings.resultsDiscoveryPort, settings.resultsPort,
                                                settings.window.startFeedThreads);
        form->resultsFeed = feed->get();
    };
    form->DestroyResultsFeed = [form, feed] {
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
    link.setSerialPort = [form](const std::string& port, const std::string& baud) { form->RMonitor().SetSerialPort(port, baud); };
    link.checkboxShowSectors = form->checkboxShowSectors;
    link.refreshResults = [form] { form->RefreshResults(); };
    link.refreshLog = [form] {
        TRun* shown = form->Logic().shownRun;
        form->lvRun->SetItemCount(shown ? shown->GetLogCount() : 0);
        form->lvRun->Repaint();
    };
    link.updateScoreboard = [form] { form->UpdateScoreboard(); };
    link.scoreboard = [form] { return form->Libraries().scoreboard; };

    // The schedule lists and the editor's tree show the timed run bold and the shown one green.
    const auto repaintSchedules = [main] {
        main->lvSchedule->Repaint();
        if (TEventForm* editor = main->eventForm) {
            editor->lvSchedule->Repaint();
            editor->tvEvent->update();
        }
    };
    // The run being timed is stored in the event.
    form->OnActiveRunChanged = [main, repaintSchedules](TRun* run) {
        main->SetActiveRun(run);
        repaintSchedules();
    };
    form->OnScheduleChanged = repaintSchedules;
    // A closed run's results reach the pilots table.
    form->OnRecalcPilots = [main] {
        if (main->registrationForm) main->registrationForm->bResultsRecalcClick();
    };
    form->GetRunScheduleTitle = [main](TRun* run) {
        const TSportEvent* event = main->CurrentEvent();
        return event ? QString::fromStdString(platform::Cp1251ToUtf8(event->GetRunGroupName(run))) : QString();
    };

    // The window lets go of the runs, competitors and the event that go.
    form->ListenTo(mainForm.Notices());
    form->FormCreate(mainForm.timingPanel);
    return form;
}

void DestroyRunForm(TmainForm& mainForm, TrunForm* runForm)
{
    mainForm.runWindow = TRunWindowLink{};
    if (runForm) runForm->StopListening(mainForm.Notices());
    delete runForm;
}

} // namespace app
