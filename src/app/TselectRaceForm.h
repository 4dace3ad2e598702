#pragma once
// The race picker: every folder of the events folder by name, the newest first; it can delete one.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "app/EventFolders.h"
#include "platform/gui/events.h"

class QCheckBox;
class QPushButton;
class TEditableListView;

class TselectRaceForm : public QDialog {
public:
    explicit TselectRaceForm(QWidget* owner = nullptr);

    std::vector<app::TRaceItem> races;
    // Refuses the deletion of a folder (the open event's); returns true when it was refused.
    std::function<bool(const std::string& folder)> refuseDelete;

    // The item of the selected row, null when none is selected.
    const app::TRaceItem* Selected() const;

    void FormShow();
    void Button3Click();

    TEditableListView* lvRacesList;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QCheckBox* cbRegistration;
    QCheckBox* cbGroupsAndRuns;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    gui::TOpening opening_;   // FormShow runs once per opening
};
