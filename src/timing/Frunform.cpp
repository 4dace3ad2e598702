/*
 * Builds the live timing page from a row of race-control buttons, the run-state picture and the
 * clock, the log and results lists, and a status bar whose owner-drawn panels take their colours
 * from the session. The window registers as the session's listener and answers its notices: it
 * enables buttons, resizes and scrolls the log and rewrites status panels. Dispatch hands the
 * messages posted to the bridge's handle to the session. Three timers drive the clock, the
 * run-state picture, the status bar and the scoreboard brightness, and FormDestroy stops them
 * before the session. When a run, a competitor or the event is about to go, the window's own
 * pointers to competitors are cleared.
 */
#include "timing/Frunform.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/clock.h"
#include "platform/gui/align.h"
#include "platform/gui/colors.h"
#include "platform/gui/events.h"
#include "platform/gui/qtext.h"
#include "platform/strings.h"

namespace {

// Fixed width of the run-state label; FinishControls sizes the off-screen run-state picture from
// this label.
constexpr int kRunStateWidth = 205;

using gui::FromUnicode;

} // namespace

TrunForm::TrunForm(TRunSession& session, QWidget* owner)
    : QWidget(owner), session_(session), bridge_(this, [this](uint32_t m, uintptr_t w, intptr_t l) { Dispatch(m, w, l); })
{
    setWindowTitle(QStringLiteral("Хронометраж"));
    setObjectName(QStringLiteral("runForm"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    gbTiming = new QGroupBox(QStringLiteral("Заезд"), this);
    auto* timingLayout = new QVBoxLayout(gbTiming);
    // The lists take the page's whole width inside the group's frame: at the main window's design
    // size every results column needs it.
    const QMargins margins = timingLayout->contentsMargins();
    timingLayout->setContentsMargins(0, margins.top(), 0, margins.bottom());
    auto* controls = new QHBoxLayout();
    // Each race-control button is 48 by 48 and takes no focus, so clicking it leaves keyboard
    // focus where it was.
    const auto button = [&](QPushButton*& b, const char* hint, std::function<void()> click) {
        b = new QPushButton(gbTiming);
        b->setToolTip(QString::fromUtf8(hint));
        b->setFixedSize(48, 48);
        b->setFocusPolicy(Qt::NoFocus);
        controls->addWidget(b);
        gui::OnClick(b, std::move(click));
    };
    button(sbWarmup, "F4 - Прогревочный круг", [this] { sbWarmupClick(); });
    button(sbGreenFlag, "F5 - Старт заезда", [this] { sbGreenFlagClick(); });
    button(sbYellowFlag, "Желтый флаг", [this] { sbYellowFlagClick(); });
    button(sbRedFlag, "Красный флаг", [this] { sbRedFlagClick(); });
    button(sbFinish, "F8 - Финиш заезда", [this] { sbFinishClick(); });
    button(sbStop, "F9 - Закрыть заезд", [this] { sbStopClick(); });
    button(sbShowActive, "Переключиться в активный заезд", [this] { sbShowActiveClick(); });
    button(sbClearRun, "Очистить заезд", [this] { sbClearRunClick(); });
    button(sbManualPass, "F10 - Ручной проход датчика", [this] { sbManualPassClick(); });
    // These two stay disabled until ActiveRunChanged or UpdateButtons enables them.
    sbShowActive->setEnabled(false);
    sbClearRun->setEnabled(false);
    pbRunState1 = new QLabel(gbTiming);
    pbRunState1->setFixedSize(kRunStateWidth, 48);
    controls->addWidget(pbRunState1);
    lCurrentTime = new QLabel(QStringLiteral("00:00:00"), gbTiming);
    controls->addWidget(lCurrentTime);
    // BuildBoardControls inserts its group before this row's last item, so the stretch stays at
    // the end.
    controls->addStretch(1);
    timingLayout->addLayout(controls);
    BuildLists(timingLayout, controls);
    BuildCorrections();
    layout->addWidget(gbTiming, 1);

    statusBar = new gui::TStatusBar(this);
    // Panels 0 and 1 are owner-drawn and coloured in statusBarDrawPanel; panel 2 is the plain one
    // that StatusChanged keeps last.
    statusBar->AddPanel(250, gui::TStatusPanelStyle::psOwnerDraw).Text = FromUnicode(session_.ControllerText());
    statusBar->AddPanel(180, gui::TStatusPanelStyle::psOwnerDraw).Text = FromUnicode(session_.ScoreboardText());
    statusBar->AddPanel(50);
    // The 0 matches the plain panel at index 2, so panelNumbers_[panel - 2] lines up with the
    // panels from index 2 on.
    panelNumbers_.push_back(0);
    statusBar->OnDrawPanel = [this](gui::TStatusBar* bar, int panel, gui::TPaintCanvas& canvas, const QRect& rect) {
        statusBarDrawPanel(bar, panel, canvas, rect);
    };
    layout->addWidget(statusBar);
    // Runs after the lists and the status bar exist, because it names them and moves widgets
    // between layout rows.
    FinishControls();

    updateRunTimer = std::make_unique<gui::TTimer>(nullptr, 500);
    scBrightTimer = std::make_unique<gui::TTimer>(nullptr, 5000);
    Timer1 = std::make_unique<gui::TTimer>(nullptr, 1000);
    Timer1->OnTimer = [this] { Timer1Timer(); };
    updateRunTimer->OnTimer = [this] { updateRunTimerTimer(); };
    // The longer timer keeps resending the scoreboard slider's current value to the outputs.
    scBrightTimer->OnTimer = [this] { tbScoreboardBrightnessChange(); };
    session_.AddListener(this);
    // Starts in the state with no run shown: race-control buttons disabled, an empty log and the
    // bare title.
    ShownRunChanged(nullptr, true);
}

TrunForm::~TrunForm()
{
    // The timers stop and the session stops before the listener is removed.
    FormDestroy();
    session_.RemoveListener(this);
}

void TrunForm::FormCreate(QWidget* dock)
{
    // A second call does nothing.
    if (created_) return;
    created_ = true;
    if (dock) {
        setParent(dock);
        // An aligning layout gets the form as its client area, any other layout gets it as a plain
        // widget, and a dock with no layout only becomes its parent.
        if (auto* align = dynamic_cast<gui::TAlignLayout*>(dock->layout()))
            align->Add(this, gui::TAlign::alClient);
        else if (dock->layout())
            dock->layout()->addWidget(this);
        show();
    }
    // The session gets the bridge's handle, so the messages it posts come back through Dispatch.
    session_.Start(Handle());
}

void TrunForm::FormDestroy()
{
    // No tick may reach a controller that is about to go.
    updateRunTimer->SetEnabled(false);
    scBrightTimer->SetEnabled(false);
    Timer1->SetEnabled(false);
    // Stopped only after all three timers, so no tick runs against a stopped session.
    session_.Stop();
}

void TrunForm::ListenTo(TEventNotices& notices)
{
    notices.Add(&session_);
    notices.Add(&corrections_);
    // The cast picks the observer base; StopListening removes the same three.
    notices.Add(static_cast<TEventObserver*>(this));
}

void TrunForm::StopListening(TEventNotices& notices)
{
    notices.Remove(&session_);
    notices.Remove(&corrections_);
    notices.Remove(static_cast<TEventObserver*>(this));
}

void TrunForm::Dispatch(uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    switch (msg) {
    case WM_EXCHANGE_EVENT:
        session_.OnTimingMessage(wParam, lParam);
        break;
    case WM_SCOREBOARD_STATE:
        session_.OnScoreboardStatus(wParam, lParam);
        break;
    case WM_PENALTY_CHANGED:
        OnPenaltyChanged();
        break;
    case WM_RESULTS_CLIENT_EVENT:
        session_.OnResultsClient();
        break;
    // Any other message is ignored.
    default:
        break;
    }
}

void TrunForm::ShownRunChanged(TRun* run, bool isNew)
{
    if (!run) {
        // sbShowActive and sbManualPass are left as they are.
        for (QPushButton* b : {sbWarmup, sbGreenFlag, sbYellowFlag, sbRedFlag, sbFinish, sbStop, sbClearRun})
            b->setEnabled(false);
        lvRun->SetItemCount(0);
        RefreshResults();
        gbTiming->setTitle(QStringLiteral("Хронометраж"));
        return;
    }
    const QString title = pages_ ? pages_->RunScheduleTitle(run) : QString();
    // With no pages_ set, the parentheses stay empty.
    gbTiming->setTitle(QStringLiteral("Хронометраж - ") + gui::FromAnsi(run->GetName()) +
                       QStringLiteral(" (") + title + QStringLiteral(")"));
    UpdateButtons();
    const int count = run->GetLogCount();
    lvRun->SetItemCount(count);
    // Only a newly shown run jumps to its last row; otherwise the scroll position stays.
    if (isNew && count > 0) lvRun->MakeVisible(count - 1);
    // Unlike LogChanged, this checks the columns whether or not the sectors box is checked; for
    // example, 3 sectors need 9 + 3 = 12 columns.
    if (lvRun->ColumnCount() != run->GetMaxSectorCount() + kLogBaseColumns) checkboxShowSectorsClick();
    RefreshResults();
}

void TrunForm::ActiveRunChanged(TRun* run, TActiveRunChange how)
{
    switch (how) {
    case TActiveRunChange::kRaceControl:
        // Show-active needs an active run, and clearing the run needs none.
        sbShowActive->setEnabled(run != nullptr);
        sbClearRun->setEnabled(run == nullptr);
        break;
    case TActiveRunChange::kTaken:
        // Being taken never disables the button; only kReleased and kRaceControl do that.
        if (run) sbShowActive->setEnabled(true);
        break;
    case TActiveRunChange::kReleased:
        sbShowActive->setEnabled(false);
        break;
    }
}

void TrunForm::lvRunGetItemType(int index, uint32_t& flags)
{
    TRun* shown = session_.ShownRun();
    // With no run shown, or with an index outside the log, flags keep their value.
    if (!shown || index < 0 || index >= shown->GetLogCount()) return;
    if (TRunHit* hit = shown->GetLogHit(index)) flags = hit->flags;
}

void TrunForm::UpdateButtons()
{
    TRun* active = session_.ActiveRun();
    TRun* shown = session_.ShownRun();
    const bool isActive = active && active == shown;
    const bool none = !active;
    // Warmup and green flag also work with no active run, since they start one; the other four
    // need the shown run to be the active one. FormKeyDown depends on this state too.
    sbWarmup->setEnabled(isActive || none);
    sbGreenFlag->setEnabled(isActive || none);
    sbYellowFlag->setEnabled(isActive);
    sbRedFlag->setEnabled(isActive);
    sbFinish->setEnabled(isActive);
    sbStop->setEnabled(isActive);
    // This enables sbClearRun but never disables it.
    if (none) sbClearRun->setEnabled(true);
}

void TrunForm::updateRunTimerTimer()
{
    std::tm local{};
    const platform::Clock& clock = platform::SystemClock();
    // If the local time can't be had, the label keeps its last text.
    if (clock.LocalTime(clock.UnixSeconds(), local))
        lCurrentTime->setText(QString::asprintf("%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec));
    session_.updateRunTimerTimer();
    // Drawn after the session's tick, so the picture reads the run clock that tick left.
    DrawRunState();
}

void TrunForm::Timer1Timer()
{
    // Repaints only when the session's tick reports a change.
    if (session_.Timer1Timer()) statusBar->Repaint();
}

void TrunForm::statusBarDrawPanel(gui::TStatusBar* bar, int panel, gui::TPaintCanvas& canvas, const QRect& rect)
{
    if (panel == 0) {
        canvas.BrushColor = static_cast<gui::TColor>(session_.ControllerColor());
    } else if (panel >= 2) {
        const size_t at = static_cast<size_t>(panel - 2);
        const int number = at < panelNumbers_.size() ? panelNumbers_[at] : 0;
        if (number > 0) canvas.BrushColor = static_cast<gui::TColor>(session_.RetranslatorColor(number));
    }
    canvas.FillRect(rect);
    canvas.TextRect(rect, bar->Panel(panel).Text, gui::TAlignment::taLeftJustify);
}

bool TrunForm::IsLogAtEnd()
{
    // It counts as at the end even with one row below the view: top 90, 10 visible, 101 rows gives
    // 100 >= 100. An empty log always counts as at the end.
    return lvRun->TopIndex() + lvRun->VisibleRowCount() >= lvRun->ItemCount() - 1;
}

void TrunForm::LogChanged(TLogFollow follow)
{
    TRun* shown = session_.ShownRun();
    if (!shown) return;
    // Where the view stood before the new rows decides whether it follows them.
    const bool scrollToEnd = follow == TLogFollow::kToEnd || (follow == TLogFollow::kIfAtEnd && IsLogAtEnd());
    // Sector columns are rebuilt here only while sectors are shown.
    if (checkboxShowSectors->isChecked() && lvRun->ColumnCount() != shown->GetMaxSectorCount() + kLogBaseColumns)
        checkboxShowSectorsClick();
    const int count = shown->GetLogCount();
    lvRun->SetItemCount(count);
    if (count > 0 && scrollToEnd) {
        // Scrolling now would slide another row under the operator's pointer or open menu.
        if (LogHeld()) logFollowPending_ = true;
        else lvRun->MakeVisible(count - 1);
    }
    lvRun->Repaint();
}

void TrunForm::CatchUpLog()
{
    if (LogHeld() || !logFollowPending_) return;
    logFollowPending_ = false;
    // Scrolls to the last row as it stands now, which may be newer than the one that set the flag.
    if (lvRun->ItemCount() > 0) lvRun->MakeVisible(lvRun->ItemCount() - 1);
}

void TrunForm::StatusChanged(int newRetranslator)
{
    statusBar->SetPanelText(0, FromUnicode(session_.ControllerText()));
    statusBar->SetPanelText(1, FromUnicode(session_.ScoreboardText()));
    // The plain last panel, which takes the rest of the bar's width.
    statusBar->SetPanelText(statusBar->PanelCount() - 1, FromUnicode(session_.SaveFailureText()));
    if (newRetranslator > 0) {
        // A new retranslator panel goes in ahead of older ones; with 5 and then 7, the panels read
        // controller, scoreboard, 7, 5, plain, and panelNumbers_ reads 7, 5, 0.
        statusBar->InsertPanel(2, 200, gui::TStatusPanelStyle::psOwnerDraw);
        panelNumbers_.insert(panelNumbers_.begin(), newRetranslator);
        statusBar->SetPanelText(2, FromUnicode(TRunSession::RetranslatorText(newRetranslator)));
    }
    statusBar->Repaint();
}

void TrunForm::RunAboutToGo(TRun& run)
{
    // Its competitors go with it, unannounced.
    for (int i = 0; i < run.GetCompetitorCount(); ++i) CompetitorAboutToGo(*run.GetCompetitor(i));
}

void TrunForm::CompetitorAboutToGo(TRunCompetitor& competitor)
{
    // Neither pointer is left pointing at a competitor that goes.
    if (editedCompetitor_ == &competitor) editedCompetitor_ = nullptr;
    if (penalizedCompetitor == &competitor) penalizedCompetitor = nullptr;
}

void TrunForm::EventAboutToClose(TRunEventServices&)
{
    // Both pointers are cleared, whichever run the competitors were in.
    editedCompetitor_ = nullptr;
    penalizedCompetitor = nullptr;
}
