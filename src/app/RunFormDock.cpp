#include "app/RunFormDock.h"

#include "app/TmainForm.h"
#include "controls/TEditableListView.h"
#include "model/TSportEvent.h"
#include "platform/strings.h"

namespace app {

TrunForm* CreateRunForm(TmainForm& mainForm, TrunFormSettings settings)
{
    auto* form = new TrunForm(&mainForm, std::move(settings));
    TmainForm* main = &mainForm;

    TRunWindowLink& link = mainForm.runWindow;
    link.activeRun = [form] { return form->Logic().activeRun; };
    link.shownRun = [form] { return form->Logic().shownRun; };
    link.setActiveRun = [form](TRun* run) { form->SetActiveRun(run); };
    link.showRun = [form](TRun* run) { form->ShowRun(run); };
    link.formKeyDown = [form](int key) { form->FormKeyDown(key); };
    link.releaseRuns = [form] { form->ReleaseRuns(); };
    link.setSerialPort = [form](const std::string& port, const std::string& baud) { form->RMonitor().SetSerialPort(port, baud); };

    // The run being timed is stored in the event; the schedule shows it bold.
    form->OnActiveRunChanged = [main](TRun* run) {
        main->SetActiveRun(run);
        main->lvSchedule->Repaint();
    };
    form->GetRunScheduleTitle = [main](TRun* run) {
        const TSportEvent* event = main->CurrentEvent();
        return event ? QString::fromStdString(platform::Cp1251ToUtf8(event->GetRunGroupName(run))) : QString();
    };

    form->FormCreate(mainForm.timingPanel);
    return form;
}

void DestroyRunForm(TmainForm& mainForm, TrunForm* runForm)
{
    mainForm.runWindow = TRunWindowLink{};
    delete runForm;
}

} // namespace app
