// The starting grid dialog on the offscreen platform, over a real event: the final's grid built
// from a heat's results, given an empty place and reversed, printed through the grid preview to the
// PDF printer; the operator's messages; and what goes while the dialog holds it.
#include "reportwindows/TstartingGridForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <string>
#include <vector>

#include "controls/TEditableListView.h"
#include "engine/TRun.h"
#include "model/TCompetitorInfo.h"
#include "model/TGroup.h"
#include "model/TSportEvent.h"
#include "platform/gui/dialogs.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "preview_fixture.h"
#include "reports/DefaultTemplate.h"
#include "reportwindows/TRadioGroup.h"
#include "reportwindows/TprintGridPreview.h"
#include "support/autumn_cup.h"
#include "support/clock.h"
#include "support/qt/scripted_responder.h"
#include "support/qt/widget_harness.h"
#include "support/run_references.h"
#include "support/shell_output.h"
#include "support/temp_folder.h"

using namespace previewtest;
using testsupport::ScriptedResponder;
using testsupport::ShownWindow;

namespace {

const char* const kNames[] = {"Иванов Пётр", "Смирнова Анна", "Кузнецов Илья", "Попов Егор", "Соколов Максим", "Лебедев Олег"};

// The cup with the group "Картинг": "Заезд 1" driven and finished (a race with points),
// "Тренировка" driven but not finished, and the empty "Финал" whose grid is edited.
class GridDialog : public ::testing::Test {
protected:
    GridDialog()
    {
        templates.Write("default.xml", reports::DefaultTemplateUtf8());
        folder = data.Path() + "/Events/{CUP}";
        platform::ForceDirectories(folder);
        event = std::make_unique<TSportEvent>(AnsiString(), data.Path() + "/Events", nullptr, folder);
        testsupport::FillAutumnCup(*event, kNames);
        group = event->AddGroup(platform::Ansi("Картинг"));
        heat = testsupport::DriveHeat(*event, group, "Заезд 1", 1);
        heat->SetRunMode(TRunMode::Race);
        heat->SetRunState(TRunState::Finished);
        (void)testsupport::DriveHeat(*event, group, "Тренировка", 2);
        final = event->AddRun(group, platform::Ansi("Финал"));
        final->GetLogCount();
        final->SetDate(platform::EncodeDate(2024, 9, 15));
        event->SetNotices(&notices);

        preview = new TprintGridPreview(printers, window.Widget());
        form = new TstartingGridForm(window.Widget());
        form->currentEvent = [this] { return event.get(); };
        form->printGridPreview = preview;
        notices.Add(&form->editor);
        notices.Add(preview);
    }
    ~GridDialog() override
    {
        form->hide();
        event.reset();   // announces its close while the windows listen
    }

    void Open(TRun* run)
    {
        form->targetRun = run;
        form->show();
        ShownWindow::Settle();
    }
    // "№|name" of a grid row, as the list shows it.
    QString Row(int r) const
    {
        const gui::TListItem item = form->lvStartingGrid->Item(r);
        return item.Caption + "|" + item.SubItems.join("|");
    }
    std::string Name(const TRunCompetitor* c) const { return platform::Cp1251ToUtf8(c->GetName()); }
    // The heat's names by its result order (points, best first).
    std::vector<std::string> HeatOrder() const
    {
        std::vector<std::string> names;
        for (const TRunCompetitor* c : heat->Competitors()) names.push_back(Name(c));
        return names;
    }
    // The grid's names by row, "" for an empty place.
    std::vector<std::string> GridNames() const
    {
        std::vector<std::string> names;
        for (const TRunCompetitor* c : form->editor.Grid()) names.push_back(c ? Name(c) : std::string());
        return names;
    }
    // Seats a pilot of the event on each of the heat's competitors, as the pilots table does.
    void SeatPilotsInTheHeat()
    {
        for (TRunCompetitor* c : heat->Competitors()) {
            ASSERT_TRUE(event->AddFreeCompetitor(platform::Ansi("Пилот ") + std::to_string(event->GetFreeCompetitorCount() + 1)));
            const TFreeCompetitor* pilot = event->GetFreeCompetitor(event->GetFreeCompetitorCount() - 1);
            c->freeCompetitorId = pilot->id;
            c->SetName(pilot->name);
        }
    }
    // Builds the final's grid from the heat, with its row selected.
    void BuildFromHeat()
    {
        form->lvSourceList->SelectItem(0, 0);
        form->Button6->click();
        ShownWindow::Settle();
    }

    testsupport::ScopedClock clock{testsupport::kStartTime + 3600 * 1000};
    TemplatesFolder templates{};
    testsupport::TempFolder data;
    std::string folder;
    TPrinters printers{std::vector<UnicodeString>{u"Laser"}};   // and the PDF printer
    TEventNotices notices;
    ShownWindow window{QSize(900, 700)};
    ScriptedResponder responder;
    std::unique_ptr<TSportEvent> event;
    Dravik::TGroup* group = nullptr;
    TRun* heat = nullptr;
    TRun* final = nullptr;
    TprintGridPreview* preview = nullptr;
    TstartingGridForm* form = nullptr;
};

// The official builds the final's grid from the heat, leaves a place empty, reverses the first
// three and prints it to the PDF printer; the PDF reads back in that order.
TEST_F(GridDialog, TheFinalsGridFromTheHeatPrintedToPdf)
{
    Open(final);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Стартовая решетка - Финал"));
    ASSERT_EQ(form->lvSourceList->ItemCount(), 1) << "only the finished run of the group";
    EXPECT_EQ(form->lvSourceList->Item(0).SubItems, QStringList{QStringLiteral("Заезд 1")});
    EXPECT_EQ(form->lvStartingGrid->ItemCount(), 0);

    BuildFromHeat();
    const std::vector<std::string> heatOrder = HeatOrder();
    ASSERT_EQ(form->lvStartingGrid->ItemCount(), 6);
    for (int r = 0; r < 6; ++r) EXPECT_EQ(Name(form->editor.Grid()[static_cast<size_t>(r)]), heatOrder[static_cast<size_t>(r)]);

    form->lvStartingGrid->SelectItem(2, 0);
    form->Button3->click();   // "Вставить пустое место"
    form->eReverseN->setText(QStringLiteral("3"));
    form->rgGridVariant->Click(2);
    EXPECT_TRUE(form->eReverseN->isEnabled());
    ShownWindow::Settle();
    const std::vector<std::string> gridOrder = {heatOrder[2], heatOrder[1], "", heatOrder[0], heatOrder[3], heatOrder[4], heatOrder[5]};
    ASSERT_EQ(form->lvStartingGrid->ItemCount(), 7);
    for (int r = 0; r < 7; ++r) {
        const TRunCompetitor* c = form->editor.Grid()[static_cast<size_t>(r)];
        EXPECT_EQ(c ? Name(c) : std::string(), gridOrder[static_cast<size_t>(r)]) << r;
        if (c) {
            EXPECT_EQ(Row(r), QString::number(r + 1) + "|" + QString::number(c->GetNumber()) + "|" + QString::fromStdString(Name(c)));
        }
    }
    EXPECT_EQ(Row(2), QStringLiteral("3|--|Пусто"));
    EXPECT_FALSE(testsupport::IsBlank(testsupport::SaveScreen(form, QStringLiteral("starting_grid_editor"))));
    const QStringList cut = testsupport::CutCaptions(form);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(testsupport::HeadersCutShort(form).join(QStringLiteral(", ")).toStdString(), "");

    const std::string pdf = data.Path() + "/grid.pdf";
    responder.Queue([&](const gui::TDialogRequest& request) {
        EXPECT_EQ(request.Window, preview);
        EXPECT_EQ(preview->Run, final);
        EXPECT_EQ(final->StartingGrid(), form->editor.Grid()) << "the grid order is written before it prints";
        preview->resize(1000, 700);
        preview->show();
        ShownWindow::Settle();
        std::u16string drawn;
        for (const std::u16string& t : PageTexts(preview->ppMain, 1)) drawn += t + u"\n";
        for (const std::string& name : heatOrder)
            EXPECT_NE(drawn.find(platform::Utf8ToUtf16(name)), std::u16string::npos) << name;
        EXPECT_FALSE(testsupport::IsBlank(testsupport::SaveScreen(preview, QStringLiteral("starting_grid_preview"))));
        preview->Button3->click();   // "PDF"
        preview->hide();
        return gui::TDialogAnswer{gui::mrOk, QString()};
    });
    responder.Queue(IDOK, QString::fromStdString(pdf));
    form->bPrintStartGrid->click();
    EXPECT_TRUE(responder.AllAnswered());
    EXPECT_FALSE(form->isVisible()) << "printing closes the editor";
    EXPECT_EQ(final->GetUseRunDate(), 1);
    ASSERT_EQ(final->StartingGrid().size(), 7u);
    EXPECT_EQ(final->StartingGrid()[2], nullptr);

    ASSERT_TRUE(platform::FileExists(pdf));
    const std::string text = testsupport::ShellOutput("pdftotext -layout '" + pdf + "' -");
    size_t at = 0;
    for (const std::string& name : gridOrder) {
        if (name.empty()) continue;
        const size_t found = text.find(name, at);
        ASSERT_NE(found, std::string::npos) << name << " after offset " << at << "\n" << text;
        at = found;
    }
    testsupport::ShellOutput("pdftoppm -png -r 60 -f 1 -l 1 '" + pdf + "' '" VARNETIK_SCREENS_DIR "/starting_grid_pdf'");
}

// The operator's messages: a grid partly filled with pilots is refused; the first result place is
// asked, when the results carry pilots, until it is a whole number from 1 to the number of results.
TEST_F(GridDialog, PartialFillIsRefusedAndTheFirstPlaceIsChecked)
{
    Open(final);
    BuildFromHeat();
    const std::vector<std::string> heatOrder = HeatOrder();
    final->GetCompetitor(0)->freeCompetitorId = 3;
    responder.Queue(IDOK);
    form->Button6->click();
    ASSERT_EQ(responder.Asked().size(), 1u);
    const gui::TDialogRequest& box = responder.Asked()[0];
    EXPECT_EQ(box.Kind, gui::TDialogKind::MessageBox);
    EXPECT_EQ(box.Text, QStringLiteral("Не допускается частичное заполнение"));
    EXPECT_EQ(box.Caption, QStringLiteral("Ошибка"));
    EXPECT_EQ(gui::IconOf(box.Flags), static_cast<uint32_t>(MB_ICONERROR));
    EXPECT_EQ(gui::ButtonsOf(box.Flags), static_cast<uint32_t>(MB_OK));
    EXPECT_EQ(Name(form->editor.Grid()[0]), heatOrder[0]);

    // Unfilled again, and the heat's seats taken by pilots; the refused places each bring an error
    // box and the question back.
    final->GetCompetitor(0)->freeCompetitorId = -1;
    SeatPilotsInTheHeat();
    const std::vector<std::string> pilotOrder = HeatOrder();
    const char* refused[] = {"-2147483648", "пять", "0", "7"};
    for (const char* typed : refused) {
        responder.Queue(IDOK, QString::fromUtf8(typed));
        responder.Queue(IDOK);
    }
    responder.Queue(IDOK, QStringLiteral("3"));
    form->Button6->click();
    EXPECT_TRUE(responder.AllAnswered());
    const std::vector<gui::TDialogRequest>& asked = responder.Asked();
    ASSERT_EQ(asked.size(), 1u + 2 * std::size(refused) + 1);
    for (size_t i = 1; i < asked.size(); i += 2) {
        EXPECT_EQ(asked[i].Kind, gui::TDialogKind::InputBox);
        EXPECT_EQ(asked[i].Caption, QStringLiteral("Ввод"));
        EXPECT_EQ(asked[i].Text, QStringLiteral("Введите начальную позицию исходных результатов"));
    }
    EXPECT_EQ(asked[1].Value, QStringLiteral("1"));
    EXPECT_EQ(asked[3].Value, QStringLiteral("-2147483648")) << "the typed text is offered again";
    for (size_t i = 2; i + 1 < asked.size(); i += 2) {
        EXPECT_EQ(asked[i].Kind, gui::TDialogKind::MessageBox);
        EXPECT_EQ(asked[i].Text, QStringLiteral("Укажите место от 1 до 6"));
        EXPECT_EQ(asked[i].Caption, QStringLiteral("Ошибка"));
        EXPECT_EQ(gui::IconOf(asked[i].Flags), static_cast<uint32_t>(MB_ICONERROR));
    }
    // Entries 1 to 4 took results 3 to 6; the last two kept their names.
    const std::vector<std::string> names = {pilotOrder[2], pilotOrder[3], pilotOrder[4], pilotOrder[5], heatOrder[4], heatOrder[5]};
    for (size_t r = 0; r < names.size(); ++r) EXPECT_EQ(Name(form->editor.Grid()[r]), names[r]) << r;
}

// The final's line-up seated with the registered competitors (as dropped from the registration
// page, in registry order) and ordered by the heat's results, which carry no pilot: no place is
// asked, and every competitor keeps his own name, number and transponder, in the heat's order.
TEST_F(GridDialog, RegisteredCompetitorsKeepTheirNamesOrderedByTheirResults)
{
    for (int i = 0; i < event->GetCompetitorCount(); ++i) {
        const TCompetitorInfo* info = event->GetCompetitor(i);
        (void)final->AddCompetitor(info->GetId(), platform::Utf16ToCp1251(info->GetName()));
    }
    ASSERT_EQ(final->GetCompetitorCount(), 6);
    Open(final);
    EXPECT_EQ(Name(form->editor.Grid()[0]), kNames[0]);
    BuildFromHeat();
    EXPECT_TRUE(responder.Asked().empty()) << "nothing to ask: no names are taken";
    EXPECT_EQ(GridNames(), HeatOrder());
    ASSERT_EQ(form->lvStartingGrid->ItemCount(), 6);
    for (int r = 0; r < 6; ++r) {
        const TRunCompetitor* c = form->editor.Grid()[static_cast<size_t>(r)];
        const TCompetitorInfo* info = event->FindCompetitorById(c->GetRegistryId());
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(Name(c), platform::Utf16ToUtf8(info->GetName())) << r;
        EXPECT_EQ(c->GetNumber(), info->GetNumber()) << r;
        EXPECT_EQ(c->GetTransponder(), info->GetTransponder()) << r;
        EXPECT_EQ(c->GetStartPosition(), r + 1) << r;
        EXPECT_EQ(Row(r), QString::number(r + 1) + "|" + QString::number(c->GetNumber()) + "|" + QString::fromStdString(Name(c)));
    }
    EXPECT_FALSE(testsupport::IsBlank(testsupport::SaveScreen(form, QStringLiteral("starting_grid_registered_by_results"))));
}

// Restored from minimised, or sent a show event once more, the open dialog keeps its run and its
// grid, and closing writes the grid.
TEST_F(GridDialog, ShownAgainItKeepsItsRunAndItsGrid)
{
    Open(final);
    BuildFromHeat();
    form->lvStartingGrid->SelectItem(0, 0);
    form->Button3->click();   // an empty place on top
    testsupport::MinimiseAndRestore(form);
    testsupport::ShowAgain(form);
    EXPECT_EQ(form->editor.Target(), final);
    EXPECT_EQ(form->lvStartingGrid->ItemCount(), 7);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Стартовая решетка - Финал"));
    form->done(gui::mrOk);
    ASSERT_EQ(final->StartingGrid().size(), 7u);
    EXPECT_EQ(final->StartingGrid()[0], nullptr);
}

// The variants apply to the grid as it was before any of them: a typed N applies at once, "Прямая"
// gives the order back, one variant after another never compounds; the next opening starts at
// "Прямая" over the grid as it was left.
TEST_F(GridDialog, VariantsApplyToTheGridBeforeAnyVariant)
{
    Open(final);
    BuildFromHeat();
    const std::vector<std::string> h = HeatOrder();
    ASSERT_EQ(h.size(), 6u);
    const std::vector<std::string> straight = h;
    const std::vector<std::string> reversed(h.rbegin(), h.rend());
    const std::vector<std::string> firstFour = {h[3], h[2], h[1], h[0], h[4], h[5]};
    const std::vector<std::string> firstTwo = {h[1], h[0], h[2], h[3], h[4], h[5]};

    form->rgGridVariant->Click(2);   // N is still "8": all six
    EXPECT_EQ(GridNames(), reversed);
    QTest::keyClick(form->eReverseN, Qt::Key_Backspace);
    EXPECT_EQ(GridNames(), reversed) << "no number yet: the grid stays";
    QTest::keyClicks(form->eReverseN, "4");
    EXPECT_EQ(GridNames(), firstFour) << "the typed N applies at once";
    form->eReverseN->setText(QStringLiteral("2"));
    EXPECT_EQ(GridNames(), firstTwo);
    form->rgGridVariant->Click(1);
    EXPECT_EQ(GridNames(), reversed);
    form->rgGridVariant->Click(0);
    EXPECT_EQ(GridNames(), straight) << "\"Прямая\" undoes";
    form->rgGridVariant->Click(1);
    form->rgGridVariant->Click(1);
    EXPECT_EQ(GridNames(), reversed) << "picked again, reversed once";
    form->rgGridVariant->Click(2);
    EXPECT_EQ(GridNames(), firstTwo);
    for (int r = 0; r < 6; ++r) EXPECT_EQ(form->editor.Grid()[static_cast<size_t>(r)]->GetStartPosition(), r + 1) << r;
    EXPECT_FALSE(testsupport::IsBlank(testsupport::SaveScreen(form, QStringLiteral("starting_grid_first_two_reversed"))));

    form->done(gui::mrOk);
    Open(final);
    EXPECT_EQ(form->rgGridVariant->ItemIndex(), 0);
    EXPECT_FALSE(form->eReverseN->isEnabled());
    EXPECT_EQ(form->eReverseN->text(), QStringLiteral("2"));
    EXPECT_EQ(GridNames(), firstTwo);
    form->rgGridVariant->Click(2);
    EXPECT_EQ(GridNames(), straight) << "the first two of the grid as opened";
    // A move makes the grid as moved the one the variants apply to.
    form->lvStartingGrid->SelectItem(5, 0);
    form->Button1->click();
    EXPECT_EQ(form->rgGridVariant->ItemIndex(), 0);
    const std::vector<std::string> moved = {h[0], h[1], h[2], h[3], h[5], h[4]};
    EXPECT_EQ(GridNames(), moved);
    form->rgGridVariant->Click(1);
    form->rgGridVariant->Click(0);
    EXPECT_EQ(GridNames(), moved);
}

// Under the sanitizers: a competitor of the final removed while the grid holds it, the grid used,
// closed, opened again and printed; then the final itself deleted while the dialog is open.
TEST_F(GridDialog, WhatGoesWhileTheDialogHoldsItLeavesIt)
{
    Open(final);
    form->lvSourceList->SelectItem(0, 0);
    form->mUseResults->trigger();   // the source list's menu item does what Button6 does
    form->done(gui::mrOk);
    ASSERT_EQ(final->StartingGrid().size(), 6u);

    Open(final);
    ASSERT_EQ(form->lvStartingGrid->ItemCount(), 6);
    TRunCompetitor* gone = final->StartingGrid()[1];
    const std::string goneName = Name(gone);
    EXPECT_EQ(final->RemoveCompetitor(gone->GetRegistryId()), 5);
    EXPECT_EQ(form->lvStartingGrid->ItemCount(), 5) << "the list follows at once";
    form->lvStartingGrid->SelectItem(1, 0);
    form->Button1->click();
    form->rgGridVariant->Click(1);
    testsupport::Render(form);
    form->done(gui::mrOk);
    EXPECT_EQ(final->StartingGrid().size(), 5u);
    EXPECT_EQ(testsupport::FirstDanglingReference(*final), "");

    Open(final);
    EXPECT_EQ(form->lvStartingGrid->ItemCount(), 5);
    responder.Queue([&](const gui::TDialogRequest&) {
        preview->show();
        ShownWindow::Settle();
        std::u16string drawn;
        for (const std::u16string& t : PageTexts(preview->ppMain, 1)) drawn += t + u"\n";
        EXPECT_EQ(drawn.find(platform::Utf8ToUtf16(goneName)), std::u16string::npos);
        EXPECT_NE(drawn.find(platform::Utf8ToUtf16(Name(final->StartingGrid()[0]))), std::u16string::npos);
        preview->hide();
        return gui::TDialogAnswer{gui::mrOk, QString()};
    });
    form->bPrintStartGrid->click();
    EXPECT_TRUE(responder.AllAnswered());

    Open(final);
    group->DeleteRun(final);
    final = nullptr;
    EXPECT_EQ(form->editor.Target(), nullptr);
    EXPECT_EQ(form->lvStartingGrid->ItemCount(), 0);
    EXPECT_EQ(form->lvSourceList->ItemCount(), 0) << "no run, nothing to build from";
    form->Button2->click();
    form->rgGridVariant->Click(0);
    testsupport::Render(form);
    form->bPrintStartGrid->click();   // no run: only closes
    EXPECT_FALSE(form->isVisible());
}

} // namespace
