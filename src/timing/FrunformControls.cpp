// The run window's controls as the operator sees them: their names (the configuration file keeps
// the sizes of the named ones), the buttons' pictures, the time of day panel and the run-state
// picture; and the function keys the main window hands over.
#include <QBoxLayout>
#include <QCheckBox>
#include <QIcon>
#include <QPainter>

#include "platform/gui/colors.h"
#include "platform/gui/keys.h"
#include "timing/Frunform.h"
#include "timing/RunButtonPictures.h"

namespace {

using namespace runwindow;

constexpr int kBigFontSize = 16;
constexpr int kCaptionFontSize = 8;
constexpr int kRunStateTextTop = 16;

// The picture a button shows enabled, and the greyed one it shows disabled, whatever enables it.
void GivePictures(QPushButton* button, const gui::TImageList& images, int picture, int greyed)
{
    QIcon icon;
    icon.addPixmap(images.Picture(picture), QIcon::Normal);
    icon.addPixmap(images.Picture(greyed), QIcon::Disabled);
    button->setIcon(icon);
    button->setIconSize(QSize(kButtonPictureSize - 8, kButtonPictureSize - 8));
}

} // namespace

void TrunForm::FinishControls()
{
    gbTiming->setObjectName(QStringLiteral("gbTiming"));
    lvRun->setObjectName(QStringLiteral("lvRun"));
    statusBar->setObjectName(QStringLiteral("statusBar"));

    FillButtonPictures(buttonImages);
    GivePictures(sbWarmup, buttonImages, bpWarmUp, bpGreyedFlag);
    GivePictures(sbGreenFlag, buttonImages, bpGreenFlag, bpGreyedFlag);
    GivePictures(sbYellowFlag, buttonImages, bpYellowFlag, bpGreyedFlag);
    GivePictures(sbRedFlag, buttonImages, bpRedFlag, bpGreyedFlag);
    GivePictures(sbFinish, buttonImages, bpFinishFlag, bpGreyedFlag);
    GivePictures(sbStop, buttonImages, bpCloseRun, bpGreyedCloseRun);
    GivePictures(sbShowActive, buttonImages, bpShowActive, bpGreyedShowActive);
    GivePictures(sbClearRun, buttonImages, bpClearRun, bpGreyedClearRun);
    GivePictures(sbManualPass, buttonImages, bpManualPassing, bpManualPassing);

    // The clock stands under its caption "Время дня", in a panel of its own where the label was.
    pDateTimePanel = new QWidget(gbTiming);
    pDateTimePanel->setObjectName(QStringLiteral("pDateTimePanel"));
    auto* timingLayout = static_cast<QBoxLayout*>(gbTiming->layout());
    for (int r = 0; r < timingLayout->count(); ++r) {
        auto* row = qobject_cast<QBoxLayout*>(timingLayout->itemAt(r)->layout());
        const int at = row ? row->indexOf(lCurrentTime) : -1;
        if (at < 0) continue;
        row->removeWidget(lCurrentTime);
        row->insertWidget(at, pDateTimePanel);
        // Race control, the run state and the clock fill the first row of a page 750 pixels wide; the
        // manual passing, the sectors box and the scoreboard and lights group go to a row of their own
        // below it.
        auto* second = new QHBoxLayout();
        for (QWidget* w : {static_cast<QWidget*>(sbManualPass), static_cast<QWidget*>(checkboxShowSectors),
                           static_cast<QWidget*>(sbUnfilter)}) {
            if (!w || row->indexOf(w) < 0) continue;
            row->removeWidget(w);
            second->addWidget(w);
        }
        second->addStretch(1);
        if (gbOutputs && row->indexOf(gbOutputs) >= 0) {
            row->removeWidget(gbOutputs);
            second->addWidget(gbOutputs);
        }
        timingLayout->insertLayout(r + 1, second);
        break;
    }
    auto* panel = new QVBoxLayout(pDateTimePanel);
    panel->setContentsMargins(8, 0, 8, 0);
    panel->setSpacing(0);
    auto* caption = new QLabel(QStringLiteral("Время дня"), pDateTimePanel);
    caption->setAlignment(Qt::AlignHCenter);
    panel->addWidget(caption);
    lCurrentTime->setParent(pDateTimePanel);
    QFont clockFont = lCurrentTime->font();
    clockFont.setPointSize(kBigFontSize);
    lCurrentTime->setFont(clockFont);
    panel->addWidget(lCurrentTime);

    runState_ = QPixmap(pbRunState1->width(), pbRunState1->height());
    DrawRunState();
}

void TrunForm::DrawRunState()
{
    // Drawn off screen and shown in one step, so the paint box never flickers.
    runState_.fill(gui::ToQColor(gui::clBtnFace));
    if (session_.ActiveRun()) {
        const TRunSession::TRunClock runClock = session_.RunClock();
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
        text(big, bigMetrics, 4, kRunStateTextTop, elapsed);
        text(small, smallMetrics, 4 + elapsedWidth / 2 - smallMetrics.horizontalAdvance(elapsedCaption) / 2, 0,
             elapsedCaption);
        if (!runClock.caption.empty()) {
            const int x2 = elapsedWidth + 12;
            const QString caption = QString::fromStdU16String(runClock.caption);
            const QString value = QString::fromStdString(runClock.value);
            const int captionWidth = smallMetrics.horizontalAdvance(caption);
            text(small, smallMetrics, x2, 0, caption);
            text(big, bigMetrics, x2 + captionWidth / 2 - bigMetrics.horizontalAdvance(value) / 2, kRunStateTextTop, value);
        }
    }
    pbRunState1->setPixmap(runState_);
}

void TrunForm::FormKeyDown(int& key)
{
    if (!sbWarmup->isEnabled()) return;
    switch (key) {
    case gui::VK_F4: sbWarmupClick(); break;
    case gui::VK_F5: sbGreenFlagClick(); break;
    case gui::VK_F8: sbFinishClick(); break;
    case gui::VK_F9: sbStopClick(); break;
    case gui::VK_F10: sbManualPassClick(); break;
    default: return;
    }
    key = 0;
}
