/*
 * Lists the caller's races in an owner-data view and lets the user load or delete one. The races
 * are sorted by CompareRaceItems each time the dialog opens. Load, a double-click and Cancel end
 * the modal run, after which the caller reads Selected. Delete consults the caller's refuseDelete
 * hook before and after a confirmation, then drops the race from races and deletes its folder
 * tree. The two check boxes are created checked but hidden.
 */
#include "app/TselectRaceForm.h"

#include <QCheckBox>
#include <QFont>
#include <QPushButton>
#include <algorithm>

#include "controls/TEditableListView.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/events.h"
#include "platform/gui/qtext.h"
#include "platform/strings.h"

TselectRaceForm::TselectRaceForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("selectRaceForm"));
    setWindowTitle(QStringLiteral("Список гонок"));
    resize(431, 474);
    setFont(QFont(QStringLiteral("Tahoma"), 8));   // the main window's font; a dialog does not inherit it
    lvRacesList = new TEditableListView(this);
    lvRacesList->setObjectName(QStringLiteral("lvRacesList"));
    lvRacesList->setGeometry(8, 8, 300, 458);
    lvRacesList->SetOwnerData(true);
    lvRacesList->AddColumn(QStringLiteral("Название"), 250);
    lvRacesList->OnData = [this](gui::TListItem& item) {
        // Rows outside races are left blank.
        if (item.Index < 0 || item.Index >= static_cast<int>(races.size())) return;
        const app::TRaceItem& race = races[static_cast<size_t>(item.Index)];
        // A readable race shows its name. An unreadable one shows the part of its folder after the
        // last '/', so folder a/b/Race1 shows Race1. With no '/', rfind gives npos, npos + 1 wraps
        // to 0, and the whole folder is shown.
        if (!race.unreadable) {
            item.Caption = gui::FromAnsi(race.name);
            return;
        }
        // Shown, so that it can be deleted here, by the one thing known of it: its folder's name.
        item.Caption = QString::fromStdString(race.folder.substr(race.folder.rfind('/') + 1)) +
                       QStringLiteral(" (файл гонки не читается)");
    };
    lvRacesList->OnDblClick = [this] { done(gui::mrOk); };
    auto button = [this](const QString& text, int top) {
        auto* b = new QPushButton(text, this);
        b->setGeometry(316, top, 107, 25);
        return b;
    };
    Button1 = button(QStringLiteral("Загрузить"), 8);
    Button2 = button(QStringLiteral("Отмена"), 40);
    Button3 = button(QStringLiteral("Удалить"), 72);
    gui::OnClick(Button1, [this] { done(gui::mrOk); });
    gui::OnClick(Button2, [this] { done(gui::mrCancel); });
    gui::OnClick(Button3, [this] { Button3Click(); });
    cbRegistration = new QCheckBox(QStringLiteral("Регистрация"), this);
    cbRegistration->setGeometry(316, 112, 110, 17);
    cbGroupsAndRuns = new QCheckBox(QStringLiteral("Группы и заезды"), this);
    cbGroupsAndRuns->setGeometry(316, 134, 110, 17);
    // Both boxes start checked and stay hidden, so the user cannot change them in this dialog.
    for (QCheckBox* box : {cbRegistration, cbGroupsAndRuns}) {
        box->setChecked(true);
        box->setVisible(false);
    }
}

void TselectRaceForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (opening_.Opens()) FormShow();
}

void TselectRaceForm::hideEvent(QHideEvent* e)
{
    opening_.Hidden(e);
    QDialog::hideEvent(e);
}

void TselectRaceForm::FormShow()
{
    // Sorting happens on each opening, before the count is set, so row i is races[i] as Selected
    // expects. Clearing the selection means no row is chosen until the user picks one.
    std::sort(races.begin(), races.end(), app::CompareRaceItems);
    lvRacesList->SetItemCount(static_cast<int>(races.size()));
    lvRacesList->ClearSelection();
    lvRacesList->Repaint();
}

const app::TRaceItem* TselectRaceForm::Selected() const
{
    const int row = lvRacesList->ItemIndex();
    // The view's row index maps straight into races; -1 or a row past the end gives null.
    return row >= 0 && row < static_cast<int>(races.size()) ? &races[static_cast<size_t>(row)] : nullptr;
}

void TselectRaceForm::Button3Click()
{
    // The open event is refused before the question: asking first would promise a deletion.
    if (const app::TRaceItem* chosen = Selected(); chosen && refuseDelete && refuseDelete(chosen->folder)) return;
    // The question is modal, and anything but Yes leaves the list untouched. The selection and the
    // refusal are read again after it.
    if (gui::MessageBox(this, QStringLiteral("Точно удалить?"), QString(), MB_YESNO | MB_ICONQUESTION) != gui::mrYes)
        return;
    const app::TRaceItem* item = Selected();
    if (!item) return;
    // The folder is copied first because erasing from races invalidates item, while DeleteTree
    // still needs the name after the erase.
    const std::string folder = item->folder;
    // Asked again, since what the hook checks may have changed while the question was open.
    if (refuseDelete && refuseDelete(folder)) return;
    // Erased at the view's current row, the same row Selected read, so it removes this item.
    races.erase(races.begin() + lvRacesList->ItemIndex());
    app::DeleteTree(folder);
    lvRacesList->ClearSelection();
    // The selection is cleared before the count shrinks, so no stale row stays chosen.
    lvRacesList->SetItemCount(static_cast<int>(races.size()));
    lvRacesList->Repaint();
}
