#pragma once
// The main window with the event editor and the registration page docked and wired into it as the
// program has them, on a temporary data root whose configuration opens the test's event.
#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "app/EventFolders.h"
#include "app/Fregistration.h"
#include "app/Frunsettingsform.h"
#include "app/ProgramWiring.h"
#include "app/TmainForm.h"
#include "app/fEventForm.h"
#include "support/qt/scripted_responder.h"
#include "support/quiet_session.h"
#include "support/temp_folder.h"
#include "support/timing_event.h"

class EditingPages : public ::testing::Test {
protected:
    // The editor goes while the main window it docks into is whole.
    ~EditingPages() override { delete editor; }

    std::string Events() const { return data.Root() + "/Data/Events"; }
    std::string Config() const { return data.Root() + "/Data/config.ini"; }
    // The configuration opens eventFolder (kept in folder); the windows are made, docked and wired,
    // not yet shown.
    void MakeWindows(const std::string& eventFolder)
    {
        folder = eventFolder;
        testsupport::WriteConfigOpening(data.Root(), folder);
        form = std::make_unique<TmainForm>(app::PrepareDataRoot(), session);
        editor = new TEventForm(form->eventPanel);
        app::DockEditor(*form, *editor);
        editor->runSettingsForm = new TrunSettingsForm(form->DataRoot(), form.get());
        page = new TregistrationForm(form.get(), form->regPanel);
        app::DockRegistrationPage(*form, *page);
        app::WireEditingPages(*editor, *page);
    }
    TSportEvent* Event() const { return form->CurrentEvent(); }
    // The message boxes asked so far, as "caption|text".
    std::vector<QString> Asked() const
    {
        std::vector<QString> texts;
        for (const gui::TDialogRequest& r : responder.Asked()) texts.push_back(r.Caption + QStringLiteral("|") + r.Text);
        return texts;
    }

    testsupport::TempDataRoot data;
    testsupport::ScriptedResponder responder;
    std::string folder;
    // Before the window, which holds it.
    TRunSession session{testsupport::QuietSession(std::string(), testsupport::ResultsFeed::kOnFreePorts)};
    std::unique_ptr<TmainForm> form;
    TEventForm* editor = nullptr;
    TregistrationForm* page = nullptr;
};
