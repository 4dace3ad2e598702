// The run window's group "Табло и светофор": the scoreboard and start light buttons and their two
// brightness track bars; what each one sends is TRunWindowOutputs'.
#include <QGridLayout>
#include <QSlider>

#include "platform/gui/events.h"
#include "timing/Frunform.h"

namespace {

constexpr int kBrightnessMin = 1;
// Both brightness bars run from 1 to 16.
constexpr int kBrightnessMax = 16;

QSlider* BrightnessBar(QWidget* owner, const char* hint)
{
    auto* bar = new QSlider(Qt::Horizontal, owner);
    bar->setRange(kBrightnessMin, kBrightnessMax);
    // Set before the signals are connected, so the starting 16 is not sent to the outputs.
    bar->setValue(kBrightnessMax);
    bar->setToolTip(QString::fromUtf8(hint));
    bar->setFixedWidth(90);
    return bar;
}

} // namespace

void TrunForm::BuildBoardControls(QBoxLayout* controls)
{
    gbOutputs = new QGroupBox(QStringLiteral("Табло и светофор"), gbTiming);
    auto* grid = new QGridLayout(gbOutputs);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setSpacing(2);
    const auto button = [this](QPushButton*& b, const char* caption, const char* hint, std::function<void()> click) {
        b = new QPushButton(QString::fromUtf8(caption), gbOutputs);
        // With a null hint, the button has no tooltip.
        if (hint) b->setToolTip(QString::fromUtf8(hint));
        gui::OnClick(b, std::move(click));
    };
    button(Button1, "Очистить\r табло", nullptr, [this] { Button1Click(); });
    button(Button2, "Обновить табло", nullptr, [this] { Button2Click(); });
    button(bLightsOff, "Выкл. светофор", nullptr, [this] { bLightsOffClick(); });
    button(bStopLights, "Стоп", "Финишные сигналы", [this] { bStopLightsClick(); });
    button(bStartLights, "Старт", "Стартовая последовательность", [this] { bStartLightsClick(); });
    tbScoreboardBrightness = BrightnessBar(gbOutputs, "Яркость табло");
    tbLightsBrightness = BrightnessBar(gbOutputs, "Яркость светофора");
    // A track bar's change event fires on every change of its position.
    QObject::connect(tbScoreboardBrightness, &QSlider::valueChanged, gui::Guarded([this] { tbScoreboardBrightnessChange(); }));
    QObject::connect(tbLightsBrightness, &QSlider::valueChanged, gui::Guarded([this] { tbLightsBrightnessChange(); }));
    // Column 0 holds the scoreboard's clear and update buttons and its brightness bar. Columns 1
    // and 2 hold the lights: off spans both, then start and stop side by side, then the brightness
    // bar across both.
    grid->addWidget(Button1, 0, 0);
    grid->addWidget(Button2, 1, 0);
    grid->addWidget(tbScoreboardBrightness, 2, 0);
    grid->addWidget(bLightsOff, 0, 1, 1, 2);
    grid->addWidget(bStartLights, 1, 1);
    grid->addWidget(bStopLights, 1, 2);
    grid->addWidget(tbLightsBrightness, 2, 1, 1, 2);
    controls->insertWidget(controls->count() - 1, gbOutputs);
}
