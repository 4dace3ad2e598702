#include "timing/Frunform.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <chrono>
#include <thread>

#include "platform/clock.h"
#include "platform/gui/align.h"
#include "platform/gui/colors.h"
#include "platform/gui/events.h"
#include "platform/gui/keys.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "timing/ResultsFeedHeader.h"
#include "timing/RunButtonPictures.h"

namespace {

using namespace runwindow;

constexpr int kRunStateWidth = 205;
constexpr int kRunStateHeight = 48;
constexpr int kBigFontSize = 16;
constexpr int kCaptionFontSize = 8;

QString ToQ(const std::u16string& text) { return QString::fromStdU16String(text); }

} // namespace

TrunForm::TrunForm(QWidget* owner, TrunFormSettings settings)
    : QWidget(owner),
      settings_(settings),
      rmonitor_(std::make_unique<TRMonitorThread>(settings.rmonitorPort, nullptr, settings.startFeedThreads)),
      logic_(rmonitor_.get(), this),
      libraries_(settings.libraryFolder.empty() ? platform::ProgramFolder() : settings.libraryFolder),
      bridge_(this, [this](uint32_t m, uintptr_t w, intptr_t l) { Dispatch(m, w, l); })
{
    setObjectName(QStringLiteral("runForm"));
    setWindowTitle(QStringLiteral("Хронометраж"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    FillButtonPictures(buttonImages);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    gbTiming = new QGroupBox(QStringLiteral("Заезд"), this);
    gbTiming->setObjectName(QStringLiteral("gbTiming"));
    auto* timingLayout = new QVBoxLayout(gbTiming);
    auto* controls = new QHBoxLayout();
    const auto button = [&](QPushButton*& b, const char* hint, std::function<void()> click) {
        b = new QPushButton(gbTiming);
        b->setToolTip(QString::fromUtf8(hint));
        b->setFixedSize(kButtonPictureSize, kButtonPictureSize);
        b->setIconSize(QSize(kButtonPictureSize - 8, kButtonPictureSize - 8));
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
    button(sbShowActive, "Переключиться в активный заезд", [this] { ShowRun(logic_.activeRun); });
    button(sbClearRun, "Очистить заезд", [] {});
    SetButton(sbShowActive, false, bpGreyedShowActive);
    SetButton(sbClearRun, false, bpGreyedClearRun);
    pbRunState1 = new QLabel(gbTiming);
    pbRunState1->setFixedSize(kRunStateWidth, kRunStateHeight);
    controls->addWidget(pbRunState1);
    pDateTimePanel = new QWidget(gbTiming);
    auto* dateTime = new QVBoxLayout(pDateTimePanel);
    dateTime->setContentsMargins(8, 0, 8, 0);
    dateTime->setSpacing(0);
    auto* dateTimeCaption = new QLabel(QStringLiteral("Время дня"), pDateTimePanel);
    dateTimeCaption->setAlignment(Qt::AlignHCenter);
    dateTime->addWidget(dateTimeCaption);
    lCurrentTime = new QLabel(QStringLiteral("00:00:00"), pDateTimePanel);
    QFont clockFont = lCurrentTime->font();
    clockFont.setPointSize(kBigFontSize);
    lCurrentTime->setFont(clockFont);
    dateTime->addWidget(lCurrentTime);
    controls->addWidget(pDateTimePanel);
    controls->addStretch(1);
    timingLayout->addLayout(controls);
    lvRun = new TRunListView(gbTiming);
    lvRun->setObjectName(QStringLiteral("lvRun"));
    lvRun->SetOwnerData(true);
    // The log's basic columns; the sector columns and the results list come with the lists' own page.
    const std::pair<const char*, int> columns[] = {{"Поз.", rlcPosition},      {"Номер", rlcNumber},
                                                   {"Имя", rlcName},           {"Время круга", rlcLapTime},
                                                   {"Круг", rlcLap},           {"Время", rlcClockTime},
                                                   {"Напр.", rlcVoltage},      {"Транспондер", rlcTransponder}};
    for (const auto& [caption, tag] : columns) lvRun->AddColumn(QString::fromUtf8(caption), 80, gui::TAlignment::taLeftJustify, tag);
    lvRun->OnData = [this](gui::TListItem& item) {
        TRun* shown = logic_.shownRun;
        TRunHit* hit = shown && item.Index >= 0 && item.Index < shown->GetLogCount() ? shown->GetLogHit(item.Index) : nullptr;
        if (!hit) return;
        for (int c = 0; c < lvRun->ColumnCount(); ++c) {
            const QString text = QString::fromStdString(platform::Cp1251ToUtf8(hit->GetColumnText(lvRun->Column(c).Tag)));
            if (c == 0) item.Caption = text;
            else item.SubItems << text;
        }
    };
    lvRun->OnGetItemType = [this](int index, uint32_t& flags) { lvRunGetItemType(index, flags); };
    timingLayout->addWidget(lvRun);
    layout->addWidget(gbTiming, 1);

    statusBar = new gui::TStatusBar(this);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    statusBar->AddPanel(250, gui::TStatusPanelStyle::psOwnerDraw).Text = ToQ(logic_.ControllerText());
    statusBar->AddPanel(180, gui::TStatusPanelStyle::psOwnerDraw).Text = ToQ(logic_.ScoreboardText());
    statusBar->AddPanel(50);
    panelNumbers_.push_back(0);
    statusBar->OnDrawPanel = [this](gui::TStatusBar* bar, int panel, gui::TPaintCanvas& canvas, const QRect& rect) {
        statusBarDrawPanel(bar, panel, canvas, rect);
    };
    layout->addWidget(statusBar);

    updateRunTimer = std::make_unique<gui::TTimer>(nullptr, 500);
    scBrightTimer = std::make_unique<gui::TTimer>(nullptr, 5000);
    Timer1 = std::make_unique<gui::TTimer>(nullptr, 1000);
    Timer1->OnTimer = [this] { Timer1Timer(); };
    updateRunTimer->OnTimer = [this] { updateRunTimerTimer(); };
    runState_ = QPixmap(kRunStateWidth, kRunStateHeight);
    DrawRunState();
    ShowRun(nullptr);
}

TrunForm::~TrunForm()
{
    FormDestroy();
}

void TrunForm::FormCreate(QWidget* dock)
{
    if (created_) return;
    created_ = true;
    if (dock) {
        setParent(dock);
        if (auto* align = dynamic_cast<gui::TAlignLayout*>(dock->layout()))
            align->Add(this, gui::TAlign::alClient);
        else if (dock->layout())
            dock->layout()->addWidget(this);
        show();
    }
    resultsSender_ = std::make_unique<ResultsSender>(Handle(), settings_.resultsDiscoveryPort, settings_.resultsPort,
                                                     settings_.startFeedThreads);
    libraries_.Create(Handle());
    logic_.retranslator = libraries_.retranslator;
    logic_.second = libraries_.second;
    logic_.scoreboard = libraries_.scoreboard;
    // The scoreboard closure: the retranslator's link thread hands every "SCOREBOARD" text it
    // receives to the scoreboard library, which locks for itself.
    if (logic_.retranslator && logic_.scoreboard) {
        TTextHandler handler{logic_.scoreboard, [](void* object, const char16_t* text, const sockaddr_in* sender) {
                                 static_cast<IDynplakora*>(object)->ProcessDatagram(text, sender);
                             }};
        logic_.retranslator->SetScoreboardCallback(handler);
    }
}

void TrunForm::FormDestroy()
{
    if (!rmonitor_) return;
    // No tick may reach a controller that is about to go.
    updateRunTimer->SetEnabled(false);
    scBrightTimer->SetEnabled(false);
    Timer1->SetEnabled(false);
    libraries_.Destroy();
    logic_.retranslator = nullptr;
    logic_.second = nullptr;
    logic_.scoreboard = nullptr;
    rmonitor_->Terminate();
    rmonitor_->WaitFor();
    if (resultsSender_) {
        resultsSender_->Terminate();
        resultsSender_->WaitFor();
        resultsSender_.reset();
    }
}

void TrunForm::Dispatch(uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    switch (msg) {
    case WM_EXCHANGE_EVENT:
        OnTimingMessage(wParam, lParam);
        break;
    case WM_SCOREBOARD_STATE:
        OnScoreboardStatus(wParam, lParam);
        break;
    case WM_PENALTY_CHANGED:
    case WM_RESULTS_CLIENT_EVENT:
        // Results refresh and the JSON feed's column requests.
        RefreshResults();
        break;
    default:
        break;
    }
}

void TrunForm::SetActiveRun(TRun* run)
{
    logic_.activeRun = run;
    if (run) SetButton(sbShowActive, true, bpShowActive);
}

void TrunForm::ReleaseRuns()
{
    logic_.activeRun = nullptr;
    SetButton(sbShowActive, false, bpGreyedShowActive);
    ShowRun(nullptr);
}

void TrunForm::SetButton(QPushButton* button, bool enabled, int picture)
{
    button->setEnabled(enabled);
    // The picture given is the one shown, enabled or not: the greyed ones are pictures of their own.
    const QPixmap pixmap = buttonImages.Picture(picture);
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal);
    icon.addPixmap(pixmap, QIcon::Disabled);
    button->setIcon(icon);
    button->setProperty("picture", picture);
}

void TrunForm::FormKeyDown(int& key)
{
    if (!sbWarmup->isEnabled()) return;
    switch (key) {
    case gui::VK_F4: sbWarmupClick(); break;
    case gui::VK_F5: sbGreenFlagClick(); break;
    case gui::VK_F8: sbFinishClick(); break;
    case gui::VK_F9: sbStopClick(); break;
    case gui::VK_F10:
        if (sbManualPassClick) sbManualPassClick();
        break;
    default: return;
    }
    key = 0;
}

void TrunForm::ShowRun(TRun* run)
{
    const bool isNew = run != logic_.shownRun;
    logic_.shownRun = run;
    if (!run) {
        for (QPushButton* b : {sbWarmup, sbGreenFlag, sbYellowFlag, sbRedFlag, sbFinish}) SetButton(b, false, bpGreyedFlag);
        SetButton(sbStop, false, bpGreyedCloseRun);
        SetButton(sbClearRun, false, bpGreyedClearRun);
        lvRun->SetItemCount(0);
        RefreshResults();
        gbTiming->setTitle(QStringLiteral("Хронометраж"));
        return;
    }
    const QString title = GetRunScheduleTitle ? GetRunScheduleTitle(run) : QString();
    gbTiming->setTitle(QStringLiteral("Хронометраж - ") + QString::fromStdString(platform::Cp1251ToUtf8(run->GetName())) +
                       QStringLiteral(" (") + title + QStringLiteral(")"));
    UpdateButtons();
    const int count = run->GetLogCount();
    lvRun->SetItemCount(count);
    if (isNew && count > 0) lvRun->MakeVisible(count - 1);
    RefreshResults();
}

void TrunForm::lvRunGetItemType(int index, uint32_t& flags)
{
    TRun* shown = logic_.shownRun;
    if (!shown || index < 0 || index >= shown->GetLogCount()) return;
    if (TRunHit* hit = shown->GetLogHit(index)) flags = hit->flags;
}

void TrunForm::UpdateButtons()
{
    TRun* active = logic_.activeRun;
    TRun* shown = logic_.shownRun;
    const bool isActive = active && active == shown;
    const bool none = !active;
    const auto flag = [this](QPushButton* b, bool on, int picture) { SetButton(b, on, on ? picture : bpGreyedFlag); };
    flag(sbWarmup, isActive || none, bpWarmUp);
    flag(sbGreenFlag, isActive || none, bpGreenFlag);
    flag(sbYellowFlag, isActive, bpYellowFlag);
    flag(sbRedFlag, isActive, bpRedFlag);
    flag(sbFinish, isActive, bpFinishFlag);
    SetButton(sbStop, isActive, isActive ? bpCloseRun : bpGreyedCloseRun);
    if (none) SetButton(sbClearRun, true, bpClearRun);
}

void TrunForm::updateRunTimerTimer()
{
    std::tm local{};
    const platform::Clock& clock = platform::SystemClock();
    if (clock.LocalTime(clock.UnixSeconds(), local))
        lCurrentTime->setText(QString::asprintf("%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec));
    logic_.updateRunTimerTimer();
    DrawRunState();
}

void TrunForm::DrawRunState()
{
    // Drawn off screen and shown in one step, so the paint box never flickers.
    runState_.fill(gui::ToQColor(gui::clBtnFace));
    if (logic_.activeRun) {
        const TRunWindowLogic::TRunClock runClock = logic_.RunClock();
        QPainter p(&runState_);
        p.setPen(Qt::black);
        QFont big = font();
        big.setPointSize(kBigFontSize);
        QFont small = font();
        small.setPointSize(kCaptionFontSize);
        const QFontMetrics bigMetrics(big, &runState_);
        const QFontMetrics smallMetrics(small, &runState_);
        // Texts are placed by their top edge.
        const auto text = [&](const QFont& f, const QFontMetrics& m, int x, int y, const QString& t) {
            p.setFont(f);
            p.drawText(x, y + m.ascent(), t);
        };
        const QString elapsed = QString::fromStdString(runClock.elapsed);
        const QString elapsedCaption = QStringLiteral("Время заезда");
        const int elapsedWidth = bigMetrics.horizontalAdvance(elapsed);
        text(big, bigMetrics, 4, 16, elapsed);
        text(small, smallMetrics, 4 + elapsedWidth / 2 - smallMetrics.horizontalAdvance(elapsedCaption) / 2, 0, elapsedCaption);
        if (!runClock.caption.empty()) {
            const int x2 = elapsedWidth + 12;
            const QString caption = ToQ(runClock.caption);
            const QString value = QString::fromStdString(runClock.value);
            const int captionWidth = smallMetrics.horizontalAdvance(caption);
            text(small, smallMetrics, x2, 0, caption);
            text(big, bigMetrics, x2 + captionWidth / 2 - bigMetrics.horizontalAdvance(value) / 2, 16, value);
        }
    }
    pbRunState1->setPixmap(runState_);
}

void TrunForm::ActiveRunChanged(TRun* run)
{
    if (OnActiveRunChanged) OnActiveRunChanged(run);
    SetButton(sbShowActive, run != nullptr, run ? bpShowActive : bpGreyedShowActive);
    SetButton(sbClearRun, run == nullptr, run ? bpGreyedClearRun : bpClearRun);
    ShowRun(logic_.shownRun);
}

void TrunForm::AssignPoints()
{
    if (OnAssignPoints) OnAssignPoints();
}

void TrunForm::RecalcPilots()
{
    if (OnRecalcPilots) OnRecalcPilots();
}

void TrunForm::WaitBeforeClose()
{
    // The operator's second before an automatic close; passings wait in the controller meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
}

void TrunForm::RunInfoChanged(TRun* run)
{
    if (resultsSender_ && run) resultsSender_->SetRunInfo(RunInfoOf(*run), BestLapOf(*run));
}

void TrunForm::Timer1Timer()
{
    if (logic_.Timer1Timer()) statusBar->Repaint();
}

void TrunForm::statusBarDrawPanel(gui::TStatusBar* bar, int panel, gui::TPaintCanvas& canvas, const QRect& rect)
{
    if (panel == 0) {
        canvas.BrushColor = static_cast<gui::TColor>(logic_.ControllerColor());
    } else if (panel >= 2) {
        const size_t at = static_cast<size_t>(panel - 2);
        const int number = at < panelNumbers_.size() ? panelNumbers_[at] : 0;
        if (number > 0) canvas.BrushColor = static_cast<gui::TColor>(logic_.RetranslatorColor(number));
    }
    canvas.FillRect(rect);
    canvas.TextRect(rect, bar->Panel(panel).Text, gui::TAlignment::taLeftJustify);
}

bool TrunForm::IsLogAtEnd()
{
    return lvRun->TopIndex() + lvRun->VisibleRowCount() >= lvRun->ItemCount() - 1;
}

void TrunForm::UpdateLog(bool scrollToEnd)
{
    TRun* shown = logic_.shownRun;
    if (!shown) return;
    const int count = shown->GetLogCount();
    lvRun->SetItemCount(count);
    if (count > 0 && scrollToEnd) lvRun->MakeVisible(count - 1);
    lvRun->Repaint();
}

void TrunForm::RefreshResults()
{
    if (OnRefreshResults) OnRefreshResults();
}

void TrunForm::UpdateScoreboard()
{
    if (OnUpdateScoreboard) OnUpdateScoreboard();
}

void TrunForm::GreenFlag()
{
    sbGreenFlagClick();
}

void TrunForm::Finish()
{
    sbFinishClick();
}

void TrunForm::StatusChanged(int newRetranslator)
{
    statusBar->SetPanelText(0, ToQ(logic_.ControllerText()));
    statusBar->SetPanelText(1, ToQ(logic_.ScoreboardText()));
    if (newRetranslator > 0) {
        statusBar->InsertPanel(2, 200, gui::TStatusPanelStyle::psOwnerDraw);
        panelNumbers_.insert(panelNumbers_.begin(), newRetranslator);
        statusBar->SetPanelText(2, ToQ(TRunWindowLogic::RetranslatorText(newRetranslator)));
    }
    statusBar->Repaint();
}
