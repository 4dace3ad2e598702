#pragma once
// "Ручной ввод датчика": the dialog of a manual passing. The competitor is picked from those off the
// leader's lap, from all competitors of the run, or by typing a transponder; the choice comes from
// the control that took the focus last. The dialog only chooses: the run window records. GUI thread
// only.
#include <QDialog>
#include <vector>

#include "platform/gui/events.h"
#include "platform/strings.h"

class QLineEdit;
class QListWidget;
class QPushButton;

class TselectManualPassForm : public QDialog {
public:
    // Where the choice comes from.
    enum TSource { kOffLeader = 0, kAllCompetitors = 1, kTransponder = 2 };

    explicit TselectManualPassForm(QWidget* owner = nullptr);

    // Empties the transponder field, fills both lists, and the choice comes from the first list.
    void Prepare(const std::vector<AnsiString>& offLeader, const std::vector<AnsiString>& all);
    int Source() const { return source_; }
    // The selected line of a list (kOffLeader, kAllCompetitors), -1 for none.
    int SelectedLine(TSource list) const;

    void FormShow();
    void lbOutOfLeaderCompetitorsEnter() { source_ = kOffLeader; }
    void lbAllRunCompetitorsEnter() { source_ = kAllCompetitors; }
    void eTransponderNumEnter() { source_ = kTransponder; }
    void lbOutOfLeaderCompetitorsDblClick();
    void lbAllRunCompetitorsDblClick();
    void reject() override;

    QListWidget* lbOutOfLeaderCompetitors;
    QListWidget* lbAllRunCompetitors;
    QLineEdit* eTransponderNum;
    QPushButton* Button1;
    QPushButton* Button2;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    gui::TOpening opening_;   // FormShow runs once per opening
    int source_ = kOffLeader;
};
