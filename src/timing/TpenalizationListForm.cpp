/*
 * Builds the comments window over TCommentList. The list view is owner-data: it holds only a row
 * count, and each row's number, time and text come from comments.Row through OnData. An edit goes
 * through the comments in two steps: BeginEdit when a cell edit starts, and CommitEdit when the
 * comment column's text changes. Each change to the list ends in ShowComments, which resets the
 * count and repaints. Deleting asks for confirmation and acts on the target taken before the
 * question.
 */
#include "timing/TpenalizationListForm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "controls/TEditableListView.h"
#include "engine/TextLimits.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/events.h"
#include "platform/gui/inputs.h"
#include "platform/gui/qtext.h"
#include "platform/gui/screen.h"
#include "platform/strings.h"

namespace {

// Index of the third column added in the constructor ("Комментарий"); edits in any other column
// are never committed.
constexpr int kCommentColumn = 2;

using gui::FromAnsi;
using gui::ToAnsi;

} // namespace

TpenalizationListForm::TpenalizationListForm(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("penalizationListForm"));
    setWindowTitle(QStringLiteral("Комментарии"));
    resize(480, 300);
    auto* layout = new QVBoxLayout(this);
    lvPenalizations = new TEditableListView(this);
    lvPenalizations->setObjectName(QStringLiteral("lvPenalizations"));
    // Owner data: the view keeps no items of its own, only the count set in ShowComments, and
    // builds each row on demand through OnData.
    lvPenalizations->SetOwnerData(true);
    lvPenalizations->OwnerDraw = true;
    lvPenalizations->RowSelect = true;
    lvPenalizations->GridLines = true;
    lvPenalizations->AddColumn(QStringLiteral("#"), 30);
    lvPenalizations->AddColumn(QStringLiteral("Время"), 70);
    lvPenalizations->AddColumn(QStringLiteral("Комментарий"), 300, gui::TAlignment::taLeftJustify, 1);
    gui::HoldLineInput(lvPenalizations->EditControl(), kMaxCommentLength);
    // Rows are shown from 1 (Index 0 shows "1"). When comments.Row finds nothing for the index,
    // the sub-items stay empty and only the number shows.
    lvPenalizations->OnData = [this](gui::TListItem& item) {
        item.Caption = QString::number(item.Index + 1);
        std::string time;
        AnsiString text;
        if (comments.Row(item.Index, time, text)) item.SubItems << QString::fromStdString(time) << FromAnsi(text);
    };
    lvPenalizations->OnBeforeEdit = [this](int row, int column) { lvPenalizationsBeforeEdit(row, column); };
    lvPenalizations->OnDataChanged = [this](int row, int column, const QString& text, int) {
        // gui::Guarded wraps the handler and the trailing () calls it at once, so the edit is
        // handled while this callback runs.
        gui::Guarded([&] { lvPenalizationsDataChanged(row, column, text); })();
    };
    layout->addWidget(lvPenalizations);
    auto* buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Удалить"), this);
    Button3 = new QPushButton(QStringLiteral("Добавить"), this);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button3);
    layout->addLayout(buttons);
    gui::OnClick(Button1, [this] { Button1Click(); });
    gui::OnClick(Button3, [this] { Button3Click(); });
}

void TpenalizationListForm::ShowBeside(const QWidget* runWindow)
{
    ShowComments();
    // Only a hidden list is placed; one already shown keeps its position and is just refilled and
    // raised.
    if (!isVisible() && runWindow) {
        // The run window's rectangle in global coordinates, the same space as the screen's
        // available geometry and move() of a top-level window.
        const QRect beside(runWindow->mapToGlobal(QPoint(0, 0)), runWindow->size());
        const QScreen* screen = runWindow->screen();
        // Without a screen, the run window's own rectangle is used as the available area.
        const QRect available = screen ? screen->availableGeometry() : beside;
        const QSize size = frameGeometry().size();
        // First choice: just right of the run window, top edges aligned. For example, a run window
        // spanning x 0..799 puts the list at x 800.
        QPoint at(beside.right() + 1, beside.top());
        // The list would pass the available right edge, so the left side is tried: the list's
        // right edge meets the run window's left edge.
        if (at.x() + size.width() > available.right() + 1) {
            at.setX(beside.left() - size.width());
            // No room on either side: over the run window's lower right corner, away from the
            // flag buttons and the schedule.
            if (at.x() < available.left()) at = beside.bottomRight() + QPoint(1, 1) - QPoint(size.width(), size.height());
        }
        // Whichever side was chosen, the rectangle is fitted into the available area by
        // gui::FitInto, and only its top left is used.
        move(gui::FitInto(QRect(at, size), available).topLeft());
    }
    show();
    raise();
}

void TpenalizationListForm::ShowComments()
{
    lvPenalizations->SetItemCount(comments.Count());
    lvPenalizations->Repaint();
}

void TpenalizationListForm::ForgetRun(const TRun* run)
{
    comments.Forget(run);
}

void TpenalizationListForm::lvPenalizationsBeforeEdit(int row, int) { comments.BeginEdit(row); }

void TpenalizationListForm::lvPenalizationsDataChanged(int, int column, const QString& text)
{
    // Text changed in another column is ignored, and the edit begun in BeginEdit is not committed.
    if (column != kCommentColumn) return;
    comments.CommitEdit(ToAnsi(text));
    ShowComments();
}

void TpenalizationListForm::Button3Click()
{
    // When Add refuses, the view is left as it is.
    if (!comments.Add()) return;
    ShowComments();
}

void TpenalizationListForm::Button1Click()
{
    // Only a selected comment of the shown run goes; it is held across the question.
    const TCommentList::TTarget target = comments.Target(lvPenalizations->ItemIndex());
    // A target without a run means there is nothing to delete, and no question is asked.
    if (!target.run) return;
    if (gui::MessageBox(this, QStringLiteral("Точно удалить?"), QStringLiteral("Подтверждение"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    comments.Erase(target);
    // The selection is cleared, since the row it marked has been erased.
    lvPenalizations->ClearSelection();
    ShowComments();
}
