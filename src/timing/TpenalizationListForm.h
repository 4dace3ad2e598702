#pragma once
// "Комментарии": the comments of the run the run window shows, beside it (modeless). The logic is
// TCommentList; this is its widgets. GUI thread only.
#include <QWidget>

#include "engine/TEventNotices.h"

#include "session/TCommentList.h"

class QPushButton;
class TEditableListView;

class TpenalizationListForm : public QWidget, public TEventObserver {
public:
    explicit TpenalizationListForm(QWidget* owner = nullptr);

    TCommentList comments;

    // The row count from the shown run's comments, and a repaint.
    void ShowComments();
    // "Комментарии": filled and brought to the front; a hidden list opens beside the run window
    // (right of it, else left of it, else over its lower right corner), whole on its screen.
    void ShowBeside(const QWidget* runWindow);
    // The run is about to go: an edit begun on it is dropped.
    void ForgetRun(const TRun* run);
    void RunAboutToGo(TRun& run) override { ForgetRun(&run); }
    void EventAboutToClose(TRunEventServices&) override { comments.ForgetAll(); }

    void lvPenalizationsBeforeEdit(int row, int column);
    void lvPenalizationsDataChanged(int row, int column, const QString& text);
    void Button1Click();
    void Button3Click();

    TEditableListView* lvPenalizations;
    QPushButton* Button1;
    QPushButton* Button3;
};
