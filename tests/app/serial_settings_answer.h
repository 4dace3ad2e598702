#pragma once
// What the operator does in the shown RMonitor settings dialog: types into its two lists and presses
// a button; the dialog's own button gives the modal result.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/Frmonitorsettings.h"
#include "support/qt/scripted_responder.h"

inline testsupport::ScriptedResponder::Script TypeAndPress(const QString& port, const QString& baudRate, bool ok)
{
    return [=](const gui::TDialogRequest& request) {
        auto* form = static_cast<TrMonitorSettingsForm*>(request.Window);
        form->cbPortName->lineEdit()->setText(port);
        form->cbBaudrate->lineEdit()->setText(baudRate);
        (ok ? form->Button1 : form->Button2)->click();
        return gui::TDialogAnswer{form->result(), QString()};
    };
}
