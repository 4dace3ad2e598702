/*
 * Builds the manual passing dialog: two lists of competitor lines side by side and a transponder
 * field. An event filter on all three records in source_ the one that took the focus last. Prepare
 * fills the lists before a showing, and FormShow, once per opening, focuses the off-leader list so
 * the choice starts there. Enter in any of the three, OK, or a double click on a selected line
 * closes with mrOk. Escape, Отмена and reject close with mrCancel. The caller then reads Source
 * and SelectedLine.
 */
#include "timing/TselectManualPassForm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/TextLimits.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/events.h"
#include "platform/gui/inputs.h"
#include "platform/gui/qtext.h"

namespace {

// Wraps a new list in a captioned group box added to the given row, and returns the list. The
// caption is read as UTF-8 and the object name as Latin-1.
QListWidget* ListIn(QWidget* owner, QHBoxLayout* row, const char* caption, const char* name)
{
    auto* group = new QGroupBox(QString::fromUtf8(caption), owner);
    auto* layout = new QVBoxLayout(group);
    auto* list = new QListWidget(group);
    list->setObjectName(QString::fromLatin1(name));
    list->setMinimumSize(220, 260);
    layout->addWidget(list);
    row->addWidget(group);
    return list;
}

} // namespace

TselectManualPassForm::TselectManualPassForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("selectManualPassForm"));
    setWindowTitle(QStringLiteral("Ручной ввод датчика"));
    // Fixed size on Windows; elsewhere the hint has no effect.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout();
    lbOutOfLeaderCompetitors = ListIn(this, lists, "Участники вне круга с лидером", "lbOutOfLeaderCompetitors");
    lbAllRunCompetitors = ListIn(this, lists, "Все участники", "lbAllRunCompetitors");
    layout->addLayout(lists, 1);
    auto* bottom = new QHBoxLayout();
    bottom->addWidget(new QLabel(QStringLiteral("Номер датчика"), this));
    eTransponderNum = new QLineEdit(this);
    eTransponderNum->setObjectName(QStringLiteral("eTransponderNum"));
    eTransponderNum->setFixedWidth(100);
    gui::HoldLineInput(eTransponderNum, kMaxNumberLength);
    bottom->addWidget(eTransponderNum);
    bottom->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button2 = new QPushButton(QStringLiteral("Отмена"), this);
    // Enter is the dialog's own (closes with OK from every control), never a default button's.
    for (QPushButton* b : {Button1, Button2}) b->setAutoDefault(false);
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);
    layout->addLayout(bottom);
    gui::OnClick(Button1, [this] { done(gui::mrOk); });
    gui::OnClick(Button2, [this] { done(gui::mrCancel); });
    // A double click only asks to close; the handlers check that the list has a selected line
    // first.
    QObject::connect(lbOutOfLeaderCompetitors, &QListWidget::itemDoubleClicked, this,
                     [this](QListWidgetItem*) { lbOutOfLeaderCompetitorsDblClick(); });
    QObject::connect(lbAllRunCompetitors, &QListWidget::itemDoubleClicked, this,
                     [this](QListWidgetItem*) { lbAllRunCompetitorsDblClick(); });
    // The dialog filters all three controls, so their focus changes and Enter and Escape reach
    // eventFilter before the control handles them.
    for (QWidget* w : {static_cast<QWidget*>(lbOutOfLeaderCompetitors), static_cast<QWidget*>(lbAllRunCompetitors),
                       static_cast<QWidget*>(eTransponderNum)})
        w->installEventFilter(this);
}

void TselectManualPassForm::Prepare(const std::vector<AnsiString>& offLeader, const std::vector<AnsiString>& all)
{
    eTransponderNum->clear();
    lbOutOfLeaderCompetitors->clear();
    lbAllRunCompetitors->clear();
    for (const AnsiString& line : offLeader)
        lbOutOfLeaderCompetitors->addItem(gui::FromAnsi(line));
    for (const AnsiString& line : all)
        lbAllRunCompetitors->addItem(gui::FromAnsi(line));
    // The source is reset here as well, before any focus event of the new showing, so a choice
    // left from a past showing does not carry over.
    source_ = kOffLeader;
}

int TselectManualPassForm::SelectedLine(TSource list) const
{
    const QListWidget* box = list == kOffLeader ? lbOutOfLeaderCompetitors : lbAllRunCompetitors;
    const QList<QListWidgetItem*> selected = box->selectedItems();
    // Only the first selected item counts, and the result is its row; with no selection the result
    // is -1.
    return selected.isEmpty() ? -1 : box->row(selected.front());
}

void TselectManualPassForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The base show handling runs first, then FormShow, once per opening as opening_ decides.
    if (opening_.Opens()) FormShow();
}

void TselectManualPassForm::hideEvent(QHideEvent* e)
{
    // opening_ is given every hide event before the base class handles it.
    opening_.Hidden(e);
    QDialog::hideEvent(e);
}

void TselectManualPassForm::FormShow()
{
    // Focusing the first list also reaches eventFilter as FocusIn; the assignment after it sets
    // kOffLeader whether or not that event has come through yet.
    lbOutOfLeaderCompetitors->setFocus(Qt::OtherFocusReason);
    source_ = kOffLeader;
}

void TselectManualPassForm::lbOutOfLeaderCompetitorsDblClick()
{
    // Without a selected line the double click does nothing and the dialog stays open.
    if (SelectedLine(kOffLeader) >= 0) done(gui::mrOk);
}

void TselectManualPassForm::lbAllRunCompetitorsDblClick()
{
    if (SelectedLine(kAllCompetitors) >= 0) done(gui::mrOk);
}

// The window's close button and other cancel routes end with mrCancel, the same code as Escape and
// Отмена.
void TselectManualPassForm::reject() { done(gui::mrCancel); }

bool TselectManualPassForm::eventFilter(QObject* watched, QEvent* e)
{
    // Focus entering a watched control records it as the source; the event is not consumed and
    // goes on to the base filter.
    if (e->type() == QEvent::FocusIn) {
        if (watched == lbOutOfLeaderCompetitors) lbOutOfLeaderCompetitorsEnter();
        else if (watched == lbAllRunCompetitors) lbAllRunCompetitorsEnter();
        else if (watched == eTransponderNum) eTransponderNumEnter();
    } else if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Escape closes with mrCancel from any of the three controls and is consumed there.
        if (key == Qt::Key_Escape) {
            done(gui::mrCancel);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in a list box closes with OK (and is consumed); in the transponder field, OK
            // whatever was typed.
            done(gui::mrOk);
            return true;
        }
    }
    // Every other event, and every focus event, goes on to the base filter.
    return QDialog::eventFilter(watched, e);
}
