// Painting one screen of an owner-data run list costs the same for 1,000 and for 100,000 rows: only
// the rows on the screen are asked for.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>

#include "controls/TRunListView.h"

namespace {

void PaintOneScreen(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    TRunListView list;
    list.resize(900, 600);
    list.AddColumn(QStringLiteral("Pos"), 50);
    list.AddColumn(QStringLiteral("No"), 50);
    list.AddColumn(QStringLiteral("Name"), 250);
    list.AddColumn(QStringLiteral("Lap"), 100, gui::TAlignment::taRightJustify, TRunListView::kSpecialTag);
    list.AddColumn(QStringLiteral("Time"), 120);
    // Rows are filled only when asked for: index 150 gives caption "151" and number "51" (150 %
    // 99).
    list.OnData = [](gui::TListItem& item) {
        item.Caption = QString::number(item.Index + 1);
        item.SubItems = {QString::number(item.Index % 99), QStringLiteral("Pilot %1").arg(item.Index),
                         QStringLiteral("1:02.345"), QStringLiteral("12:34:56.789")};
    };
    // Every seventh row (0, 7, 14…) gets a flag, so a screen holds flagged and plain rows alike.
    list.OnGetItemType = [](int row, uint32_t& flags) { flags = row % 7 == 0 ? 0x80000u : 0u; };
    list.SetItemCount(rows);
    // The top row is the middle (500 or 50,000), and the selection sits three rows below, on the
    // screen.
    list.SetTopIndex(rows / 2);
    list.SelectItem(rows / 2 + 3, 2);
    QImage image(list.viewport()->size(), QImage::Format_RGB32);
    // Requests made while setting up are dropped, so the count holds only the paints.
    list.ResetDataRequests();
    for (auto _ : state) {
        QPainter painter(&image);
        list.viewport()->render(&painter);
        benchmark::DoNotOptimize(image.bits());
    }
    // Should come out about the same for 1,000 and for 100,000 rows.
    state.counters["rows_asked_per_paint"] =
        benchmark::Counter(static_cast<double>(list.DataRequests()) / static_cast<double>(state.iterations()));
}

BENCHMARK(PaintOneScreen)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The last argument 0 keeps a platform already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
