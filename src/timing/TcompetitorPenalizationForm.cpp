/*
 * A modal Qt dialog that penalizes one competitor in four rows: laps, total time, position and
 * best lap. Each row has a read-only run value, an editable target, a spin button and a change
 * label. A TPenaltyEditor member holds the state. Typed targets, spin clicks and Reset go to the
 * editor, and each edit it accepts repaints the fields through UpdateViewBut. The editor's changed
 * callback posts WM_PENALTY_CHANGED to the owner passed to Execute. The global penalizationGuard
 * counter silences the target change handlers while the dialog writes its own fields.
 */
#include "timing/TcompetitorPenalizationForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/TextLimits.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/events.h"
#include "platform/gui/inputs.h"
#include "platform/gui/qtext.h"
#include "platform/strings.h"
#include "session/RunWindowCodes.h"

// A counter, not a flag: each GuardScope adds one, and the four target handlers return while it is
// non-zero.
int penalizationGuard = 0;

namespace {

using gui::FromAnsi;
using gui::ToAnsi;

// A right-aligned, 100 px wide edit whose input gui::HoldLineInput holds to kMaxNumberLength.
QLineEdit* ValueEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAlignment(Qt::AlignRight);
    edit->setFixedWidth(100);
    gui::HoldLineInput(edit, kMaxNumberLength);
    return edit;
}

// While set, the dialog's own writes into its target fields reach no change handler.
class GuardScope {
public:
    // Counts only when on is true; every use here passes true.
    explicit GuardScope(bool on) : on_(on) { if (on_) ++penalizationGuard; }
    ~GuardScope() { if (on_) --penalizationGuard; }
    GuardScope(const GuardScope&) = delete;
    GuardScope& operator=(const GuardScope&) = delete;

private:
    bool on_;
};

} // namespace

// Two stacked 17x11 arrow buttons. With NoFocus, clicking an arrow does not take the keyboard
// focus from the field that has it.
TCSpinButton::TCSpinButton(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    UpButton = new QToolButton(this);
    UpButton->setArrowType(Qt::UpArrow);
    DownButton = new QToolButton(this);
    DownButton->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {UpButton, DownButton}) {
        b->setFixedSize(17, 11);
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
    }
}

TcompetitorPenalizationForm::TcompetitorPenalizationForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("competitorPenalizationForm"));
    setWindowTitle(QStringLiteral("Пенализация"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Участник"), this), 0, 0);
    lCompetitorName = new QLabel(this);
    lCompetitorName->setObjectName(QStringLiteral("lCompetitorName"));
    grid->addWidget(lCompetitorName, 0, 1, 1, 4);
    // The two-line captions have their "\r\n" turned into "\n".
    grid->addWidget(new QLabel(QStringLiteral("Результат\r\nзаезда").replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Конечное \r\nзначение").replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Изменение"), this), 1, 4);

    // Each row names the member pointers to fill and the object names to give. The loop below
    // creates the widgets in columns 0-4 of grid rows 2-5.
    struct Row {
        const char* caption;
        QLineEdit** run;
        const char* runName;
        QLineEdit** target;
        const char* targetName;
        TCSpinButton** spin;
        QLabel** change;
        const char* changeName;
    };
    const Row rows[] = {
        {"Количество кругов", &eRunLaps, "eRunLaps", &eTargetLaps, "eTargetLaps", &sbLapsPenalty, &lLapsPenalty, "lLapsPenalty"},
        {"Итоговое время", &eRunTime, "eRunTime", &eTargetTime, "eTargetTime", &sbTimePenalty, &lTimePenalty, "lTimePenalty"},
        {"Позиция", &eRunPos, "eRunPos", &eTargetPos, "eTargetPos", &sbPosPenalty, &lPosPenalty, "lPosPenalty"},
        {"Лучший круг", &eRunBestLap, "eRunBestLap", &eTargetBestLap, "eTargetBestLap", &sbBestLapPenalty, &lBestLapPenalty,
         "lBestLapPenalty"},
    };
    int r = 2;
    for (const Row& row : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(row.caption), this), r, 0);
        *row.run = ValueEdit(this, row.runName);
        (*row.run)->setEnabled(false);
        // Every edit starts disabled. FormShow enables only the targets, and only when the editor
        // has both a run and a competitor.
        grid->addWidget(*row.run, r, 1);
        *row.target = ValueEdit(this, row.targetName);
        (*row.target)->setEnabled(false);
        grid->addWidget(*row.target, r, 2);
        *row.spin = new TCSpinButton(this);
        grid->addWidget(*row.spin, r, 3);
        *row.change = new QLabel(this);
        (*row.change)->setObjectName(QString::fromLatin1(row.changeName));
        (*row.change)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*row.change)->setMinimumWidth(70);
        grid->addWidget(*row.change, r, 4);
        ++r;
    }
    for (QLineEdit* e : {eTargetTime, eTargetBestLap}) {
        // The mask takes digits with a blank as the placeholder; the 12-character maximum equals
        // the mask's length.
        e->setInputMask(QStringLiteral("99:99:99.999; "));
        e->setMaxLength(12);
    }
    grid->addWidget(new QLabel(QStringLiteral("Комментарий"), this), r++, 0, 1, 5);
    mComment = new QPlainTextEdit(this);
    mComment->setObjectName(QStringLiteral("mComment"));
    mComment->setFixedHeight(60);
    // A comment is stored on one line, its lines joined with blanks: the whole holds the limit.
    gui::HoldLinesInput(mComment, kMaxCommentLength, kMaxCommentLength);
    grid->addWidget(mComment, r++, 0, 1, 5);
    auto* buttons = new QHBoxLayout;
    Button3 = new QPushButton(QStringLiteral("Сброс"), this);
    Button2 = new QPushButton(QStringLiteral("Отменить"), this);
    Button1 = new QPushButton(QStringLiteral("Применить"), this);
    buttons->addWidget(Button3);
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    grid->addLayout(buttons, r, 0, 1, 5);

    // Binds each spin's arrows to the editor's step methods. The result goes to Changed with no
    // typing field, so all four targets are rewritten.
    auto step = [this](TCSpinButton* spin, bool (TPenaltyEditor::*up)(), bool (TPenaltyEditor::*down)()) {
        gui::OnClick(spin->UpButton, [this, up] { Changed((editor.*up)(), nullptr); });
        gui::OnClick(spin->DownButton, [this, down] { Changed((editor.*down)(), nullptr); });
    };
    step(sbLapsPenalty, &TPenaltyEditor::LapsUp, &TPenaltyEditor::LapsDown);
    step(sbTimePenalty, &TPenaltyEditor::TimeUp, &TPenaltyEditor::TimeDown);
    step(sbPosPenalty, &TPenaltyEditor::PositionUp, &TPenaltyEditor::PositionDown);
    step(sbBestLapPenalty, &TPenaltyEditor::BestLapUp, &TPenaltyEditor::BestLapDown);
    gui::OnChange(eTargetLaps, [this] { eTargetLapsChange(); });
    gui::OnChange(eTargetTime, [this] { eTargetTimeChange(); });
    gui::OnChange(eTargetPos, [this] { eTargetPosChange(); });
    gui::OnChange(eTargetBestLap, [this] { eTargetBestLapChange(); });
    gui::OnClick(Button1, [this] { Button1Click(); });
    gui::OnClick(Button2, [this] { Button2Click(); });
    gui::OnClick(Button3, [this] { Button3Click(); });
    // Every change the editor reports reaches the owner through Post.
    editor.changed = [this] { Post(); };
}

int TcompetitorPenalizationForm::Execute(HWND owner)
{
    owner_ = owner;
    // The owner is kept for Post before the modal loop starts.
    return gui::ShowModal(this);
}

void TcompetitorPenalizationForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Fills the fields only when opening_ reports an opening; hideEvent feeds opening_ the hides.
    if (opening_.Opens()) FormShow();
}

void TcompetitorPenalizationForm::hideEvent(QHideEvent* e)
{
    opening_.Hidden(e);
    QDialog::hideEvent(e);
}

// Closing the dialog or pressing Escape ends it with mrCancel, the same as Button2.
void TcompetitorPenalizationForm::reject() { done(gui::mrCancel); }

void TcompetitorPenalizationForm::Post()
{
    // Nothing is posted without an owner or its post callback.
    if (owner_ && owner_->post) owner_->post(owner_->context, WM_PENALTY_CHANGED, 0, 0);
}

void TcompetitorPenalizationForm::FormShow()
{
    // Show and Apply run before the fields are filled. Without a run or competitor, every field
    // and label is cleared instead, also under the guard.
    const bool editable = editor.Run() && editor.Competitor();
    for (QLineEdit* e : {eTargetLaps, eTargetTime, eTargetPos, eTargetBestLap}) e->setEnabled(editable);
    if (editable) {
        editor.Show();
        editor.Apply();
        GuardScope guard(true);
        UpdateView();
    } else {
        GuardScope guard(true);
        for (QLineEdit* e : {eRunLaps, eRunTime, eRunPos, eRunBestLap, eTargetLaps, eTargetTime, eTargetPos, eTargetBestLap}) e->clear();
        for (QLabel* l : {lCompetitorName, lLapsPenalty, lTimePenalty, lPosPenalty, lBestLapPenalty}) l->clear();
    }
    eTargetTime->deselect();
}

void TcompetitorPenalizationForm::UpdateView() { UpdateViewBut(nullptr); }

void TcompetitorPenalizationForm::UpdateViewBut(const QLineEdit* typing)
{
    const TPenaltyTexts t = editor.Texts();
    lCompetitorName->setText(FromAnsi(t.competitorName));
    eRunLaps->setText(QString::fromStdString(t.runLaps));
    eRunTime->setText(QString::fromStdString(t.runTime));
    eRunBestLap->setText(QString::fromStdString(t.runBestLap));
    eRunPos->setText(QString::fromStdString(t.runPos));
    lLapsPenalty->setText(QString::fromStdString(t.lapsPenalty));
    lPosPenalty->setText(QString::fromStdString(t.posPenalty));
    lTimePenalty->setText(QString::fromStdString(t.timePenalty));
    lBestLapPenalty->setText(QString::fromStdString(t.bestLapPenalty));
    // The field the operator is typing into keeps his text.
    auto write = [typing](QLineEdit* e, const std::string& text) {
        const QString value = QString::fromStdString(text);
        // A target is rewritten only when it is not the field being typed into and its text
        // differs.
        if (e != typing && e->text() != value) e->setText(value);
    };
    write(eTargetLaps, t.targetLaps);
    write(eTargetTime, t.targetTime);
    write(eTargetBestLap, t.targetBestLap);
    write(eTargetPos, t.targetPos);
}

void TcompetitorPenalizationForm::ResultsChanged()
{
    // Does nothing while the dialog is hidden or has no competitor. A focused target field keeps
    // the operator's text.
    if (!isVisible() || !editor.Competitor()) return;
    GuardScope guard(true);
    QWidget* focused = focusWidget();
    const bool typing = focused == eTargetLaps || focused == eTargetTime || focused == eTargetPos || focused == eTargetBestLap;
    UpdateViewBut(typing ? static_cast<QLineEdit*>(focused) : nullptr);
}

void TcompetitorPenalizationForm::Changed(bool accepted, const QLineEdit* typing)
{
    // An edit the editor rejected leaves the view as it is.
    if (!accepted) return;
    GuardScope scope(true);
    UpdateViewBut(typing);
}

void TcompetitorPenalizationForm::eTargetLapsChange()
{
    if (penalizationGuard) return;
    Changed(editor.SetTargetLaps(ToAnsi(eTargetLaps->text())), eTargetLaps);
}

void TcompetitorPenalizationForm::eTargetTimeChange()
{
    if (penalizationGuard) return;
    // The time fields pass displayText, which keeps the mask's separators and blank placeholders;
    // laps and position pass text().
    Changed(editor.SetTargetTime(ToAnsi(eTargetTime->displayText())), eTargetTime);
}

void TcompetitorPenalizationForm::eTargetPosChange()
{
    if (penalizationGuard) return;
    Changed(editor.SetTargetPosition(ToAnsi(eTargetPos->text())), eTargetPos);
}

void TcompetitorPenalizationForm::eTargetBestLapChange()
{
    if (penalizationGuard) return;
    Changed(editor.SetTargetBestLap(ToAnsi(eTargetBestLap->displayText())), eTargetBestLap);
}

// Reset rewrites every field, Apply ends with mrOk, and Cancel ends with mrCancel.
void TcompetitorPenalizationForm::Button3Click() { Changed(editor.Reset(), nullptr); }
void TcompetitorPenalizationForm::Button1Click() { done(gui::mrOk); }
void TcompetitorPenalizationForm::Button2Click() { done(gui::mrCancel); }
