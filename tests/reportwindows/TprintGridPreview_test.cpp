// The starting-grid preview: the pole side and arrangement it writes into its run, and its redraws.
#include "reportwindows/TprintGridPreview.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include "engine/TRun.h"
#include "preview_fixture.h"
#include "reportwindows/TRadioGroup.h"
#include "support/engine_run.h"
#include "support/qt/widget_harness.h"

using namespace previewtest;

namespace {

struct GridWindow {
    GridWindow() : window(printers)
    {
        window.DrawProc = std::ref(drawing);
        window.PrintStartingGrid = [this](const TRun& run, TPrintPreview*) { drawnRuns.push_back(&run); };
    }
    FakePrinters printers{{u"Laser"}, 0};
    TemplatesFolder templates{"grid.xml", "default.xml"};
    LabelledDrawing drawing{u"Решётка"};
    std::vector<const TRun*> drawnRuns;
    TprintGridPreview window;
    testsupport::RunInFolder r;
};

TEST(TprintGridPreview, HasTheGridChoices)
{
    GridWindow g;
    const struct {
        TRadioGroup* group;
        QString caption;
        QStringList items;
    } groups[] = {{g.window.rgPoleSide, "Поул позиция", {"Слева", "Справа"}},
                  {g.window.rgGridVariant, "Расстановка", {"2 в ряд", "3/2 в ряд (шахматка)"}}};
    for (const auto& c : groups) {
        EXPECT_EQ(c.group->title(), c.caption);
        QStringList items;
        for (int i = 0; i < c.group->Count(); ++i) items << c.group->Item(i);
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(c.group->ItemIndex(), 0);
    }
}

// Opening copies the pole side into the run; the arrangement stays the run's own, whatever the radio
// shows; the grid is then drawn by the caller's routine.
TEST(TprintGridPreview, OpeningTakesThePoleSideFromTheRadioAndKeepsTheRunsArrangement)
{
    GridWindow g;
    g.r.run->poleOnLeft = 0;
    g.r.run->gridVariant = 1;
    g.window.Run = g.r.run.get();
    g.window.show();
    EXPECT_EQ(g.r.run->poleOnLeft, 1);
    EXPECT_EQ(g.r.run->gridVariant, 1);
    EXPECT_EQ(g.window.rgGridVariant->ItemIndex(), 0);
    EXPECT_EQ(g.drawing.calls, 1);
    EXPECT_TRUE(g.drawnRuns.empty());

    g.window.rgPoleSide->Click(1);
    g.window.hide();
    g.r.run->poleOnLeft = 1;
    g.window.show();   // the radio now shows "Справа"
    EXPECT_EQ(g.r.run->poleOnLeft, 0);
    g.window.hide();
}

// Restored from minimised, or shown again, the preview is not prepared again: nothing is redrawn and
// the lists keep their choices.
TEST(TprintGridPreview, ShownAgainItDrawsNothingAgain)
{
    GridWindow g;
    g.window.Run = g.r.run.get();
    g.window.show();
    ASSERT_EQ(g.drawing.calls, 1);
    testsupport::MinimiseAndRestore(&g.window);
    testsupport::ShowAgain(&g.window);
    EXPECT_EQ(g.drawing.calls, 1);
    g.window.hide();
}

TEST(TprintGridPreview, RunControlsChangeTheRunAndRedrawItsGrid)
{
    GridWindow g;
    g.window.Run = g.r.run.get();
    g.window.show();
    g.window.rgPoleSide->Click(1);
    EXPECT_EQ(g.r.run->poleOnLeft, 0);
    g.window.rgGridVariant->Click(1);
    EXPECT_EQ(g.r.run->gridVariant, 1);
    g.window.cbReportTemplate->setCurrentIndex(1);
    g.window.cbReportTemplateChange();
    EXPECT_EQ(g.r.run->GetReportTemplate(), "grid.xml");
    g.window.rgPoleSide->Click(0);
    EXPECT_EQ(g.r.run->poleOnLeft, 1);
    EXPECT_EQ(g.drawnRuns, (std::vector<const TRun*>(4, g.r.run.get())));
    EXPECT_EQ(g.drawing.calls, 1);   // only the opening used the caller's routine
    g.window.hide();
}

TEST(TprintGridPreview, WithoutARunTheRunControlsDoNothing)
{
    GridWindow g;
    g.window.show();
    g.window.rgPoleSide->Click(1);
    g.window.rgGridVariant->Click(1);
    g.window.cbReportTemplate->setCurrentIndex(0);
    g.window.cbReportTemplateChange();
    EXPECT_TRUE(g.drawnRuns.empty());
    EXPECT_EQ(g.drawing.calls, 1);
    g.window.hide();
}

} // namespace
