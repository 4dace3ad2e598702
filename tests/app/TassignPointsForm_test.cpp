// The points windows: the schemas list with its dialog and the points file behind it, the classes and
// competitors of a run, and the schema picker.
#include "app/TassignPointsForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include "app/TnewSchemaDialog.h"
#include "app/TselectPointsSchemaForm.h"
#include "controls/TEditableListView.h"
#include "engine/TRun.h"
#include "model/TClassInfo.h"
#include "model/TCompetitorInfo.h"
#include "model/TGroup.h"
#include "model/TPointsSchemas.h"
#include "platform/gui/drag.h"
#include "platform/strings.h"
#include "support/clock.h"
#include "support/event_fixture.h"
#include "support/registered_competitor.h"
#include "support/qt/cell_editing.h"
#include "support/qt/scripted_responder.h"
#include "support/qt/texts.h"
#include "support/qt/widget_harness.h"

using testsupport::Q;
using testsupport::ReadFileBytes;
using testsupport::ScriptedResponder;
using testsupport::ShownWindow;
using testsupport::TypeIntoCell;

namespace {

constexpr int64_t T0 = testsupport::kStartTime;

// An event with two classes, "Кубок" (10, 8, 6) set on class A, "Чемпионат" (25, 18) on none; three
// competitors of class A and two of class B in a run that has finished one lap in the order of the
// transponders: 11, 12, 13 (A), 21, 22 (B).
class PointsWindows : public ::testing::Test, public testsupport::EventFixture {
protected:
    PointsWindows()
    {
        event = MakeEvent();
        TPointsSchemas* schemas = event->GetPointsSchemas();
        schemas->AddScheme(platform::Ansi("Кубок"), {10, 8, 6});
        schemas->AddScheme(platform::Ansi("Чемпионат"), {25, 18});
        classA = event->AddClass(platform::Ansi("Класс A"));
        classB = event->AddClass(platform::Ansi("Класс B"));
        event->FindClassById(classA)->SetPointsSchemeId(schemas->GetScheme(0)->id);
        const testsupport::RegisteredCompetitor registered[] = {
            {1, "Иванов", "", classA, 11},   {2, "Петров", "", classA, 12},   {3, "Сидоров", "", classA, 13},
            {4, "Алексеев", "", classB, 21}, {5, "Борисов", "", classB, 22}};
        for (const testsupport::RegisteredCompetitor& r : registered) testsupport::Register(*event, r);
        run = event->AddRun(event->AddGroup("G"), "Race");
        run->SetSortMode(TSortMode::LapsAndTime);
        run->GetLogCount();
        run->AddHit(T0, 0, hfStartCmd | hfGreen, "", 0, 0, 0, 0);
        int64_t at = T0 + 30000;
        for (int transponder : {11, 12, 13, 21, 22}) run->AddHit(at += 100, transponder, hfPassing, "", 0, 0, 0, 0);
        for (int transponder : {11, 12, 13, 21, 22}) run->AddHit(at += 1000 + transponder, transponder, hfPassing, "", 0, 0, 0, 0);
        run->CalculateResults();

        form = std::make_unique<TassignPointsForm>();
        form->currentEvent = [this] { return event.get(); };
        form->refreshResults = [this] { ++refreshes; };
        form->newSchemaDialog = &schemaDialog;
        form->selectPointsSchemaForm = &picker;
        files.saves = 0;   // what the windows save, not the setting up
    }

    void Show(TRun* shown)
    {
        form->run = shown;
        form->show();
        ShownWindow::Settle();
    }
    std::string PointsFile() const { return ReadFileBytes(DataFolder() + "/points.qp"); }
    // The schemas as the points file holds them, read in a fresh list.
    std::vector<std::pair<std::string, std::vector<float>>> FileSchemas() const
    {
        TPointsSchemas back(DataFolder());
        std::vector<std::pair<std::string, std::vector<float>>> out;
        for (int i = 0; i < back.GetCount(); ++i) out.emplace_back(platform::Cp1251ToUtf8(back.GetSchemeName(i)), back.GetScheme(i)->points);
        return out;
    }
    QStringList Row(TEditableListView* list, int row) const
    {
        const gui::TListItem item = list->Item(row);
        return QStringList{item.Caption} + item.SubItems;
    }
    float PointsOf(int transponder) const
    {
        for (int i = 0; i < run->GetCompetitorCount(); ++i)
            if (run->GetCompetitor(i)->GetTransponder() == transponder) return run->GetCompetitor(i)->GetPoints();
        return -1;
    }
    // Answers the schema dialog: the script fills it in as the operator would, then presses a button.
    void QueueSchemaDialog(std::function<void(TnewSchemaDialog&)> fill, bool ok)
    {
        responder.Queue([fill, ok](const gui::TDialogRequest& r) {
            auto* dialog = static_cast<TnewSchemaDialog*>(r.Window);
            dialog->FormShow();
            fill(*dialog);
            if (ok) dialog->Button1Click();
            else dialog->Button2->click();
            return gui::TDialogAnswer{dialog->result(), QString()};
        });
    }

    testsupport::ScopedClock clock{T0 + 3600000};
    ScriptedResponder responder;
    std::unique_ptr<TSportEvent> event;
    int32_t classA = 0, classB = 0;
    TRun* run = nullptr;
    TnewSchemaDialog schemaDialog;
    TselectPointsSchemaForm picker;
    std::unique_ptr<TassignPointsForm> form;
    int refreshes = 0;
};

TEST_F(PointsWindows, SchemasGoToThePointsFileThroughAddEditCancelEditOkAndDelete)
{
    Show(nullptr);
    ASSERT_EQ(form->lvSchemasList->ItemCount(), 2);
    EXPECT_EQ(Row(form->lvSchemasList, 1), (QStringList{Q("Чемпионат"), "25,18"}));

    // Add: three places, 7,5 typed for the second.
    schemaDialog.eName->setText(Q("Лига"));
    QueueSchemaDialog(
        [this](TnewSchemaDialog& d) {
            EXPECT_TRUE(d.points.empty());   // a new schema starts without places; the name stays
            EXPECT_EQ(d.eName->text(), Q("Лига"));
            responder.Queue(IDOK, "3");
            d.Button3Click();
            d.lvSchemaDataChanged(0, 1, "10");
            d.lvSchemaDataChanged(1, 1, "7,5");
            EXPECT_EQ(Row(d.lvSchema, 1), (QStringList{"2", "7.5"}));
            EXPECT_EQ(Row(d.lvSchema, 0), (QStringList{"1", "10"}));
        },
        true);
    form->bNewSchemaClick();
    EXPECT_EQ(form->lvSchemasList->ItemCount(), 3);
    EXPECT_EQ(Row(form->lvSchemasList, 2), (QStringList{Q("Лига"), "10,7.5,0"}));
    const auto added = FileSchemas();
    ASSERT_EQ(added.size(), 3u);
    EXPECT_EQ(added[2], (std::pair<std::string, std::vector<float>>{"Лига", {10, 7.5f, 0}}));

    // Edit, then cancel: nothing moves, on screen or in the file.
    const std::string before = PointsFile();
    form->lvSchemasList->SetItemIndex(2);
    QueueSchemaDialog(
        [](TnewSchemaDialog& d) {
            EXPECT_EQ(d.points, (std::vector<float>{10, 7.5f, 0}));
            d.eName->setText("X");
            d.lvSchemaDataChanged(0, 1, "1");
        },
        false);
    form->bEditSchemaClick();
    EXPECT_EQ(PointsFile(), before);
    EXPECT_EQ(Row(form->lvSchemasList, 2), (QStringList{Q("Лига"), "10,7.5,0"}));

    // Edit, then OK: the new name and points are in the file at once.
    QueueSchemaDialog(
        [](TnewSchemaDialog& d) {
            EXPECT_EQ(d.eName->text(), Q("Лига"));
            d.eName->setText(Q("Лига 2"));
            d.lvSchemaDataChanged(2, 1, "2,25");
        },
        true);
    form->bEditSchemaClick();
    EXPECT_EQ(FileSchemas()[2], (std::pair<std::string, std::vector<float>>{"Лига 2", {10, 7.5f, 2.25f}}));
    EXPECT_EQ(Row(form->lvSchemasList, 2), (QStringList{Q("Лига 2"), "10,7.5,2.25"}));

    // Delete, answered No, then Yes.
    responder.Queue(IDNO);
    form->bDeleteSchemaClick();
    EXPECT_EQ(FileSchemas().size(), 3u);
    responder.Queue(IDYES);
    form->bDeleteSchemaClick();
    EXPECT_EQ(FileSchemas().size(), 2u);
    EXPECT_EQ(form->lvSchemasList->ItemCount(), 2);
    EXPECT_EQ(responder.Asked().back().Text, Q("Точно удалить?"));
    EXPECT_EQ(responder.Asked().back().Caption, Q("Подтверждение"));
    EXPECT_EQ(gui::IconOf(responder.Asked().back().Flags), static_cast<uint32_t>(MB_ICONQUESTION));
    // The window's own saves of the event: none for schemas.
    EXPECT_EQ(files.saves, 0);
    EXPECT_TRUE(responder.AllAnswered());
}

TEST_F(PointsWindows, TheSchemaDialogRefusesAnEmptyNameAndNumbersOutOfRange)
{
    schemaDialog.points = {5};
    schemaDialog.eName->clear();
    schemaDialog.show();
    ShownWindow::Settle();
    responder.Queue(IDOK);
    schemaDialog.Button1Click();
    EXPECT_TRUE(schemaDialog.isVisible());   // still open: an empty name would vanish from the file
    EXPECT_EQ(responder.Asked().back().Text, Q("Укажите название схемы"));
    EXPECT_EQ(responder.Asked().back().Caption, Q("Ошибка"));

    responder.Queue(IDOK);
    schemaDialog.lvSchemaDataChanged(0, 1, "nan");
    EXPECT_EQ(schemaDialog.points, std::vector<float>{5});
    EXPECT_TRUE(responder.Asked().back().Text.startsWith(Q("Количество очков должно быть числом")));
    // Not a number: refused as plainly, and what was typed stays in the cell's editor.
    responder.Queue(IDOK);
    schemaDialog.lvSchema->setFocus();
    schemaDialog.lvSchema->SelectItem(0, 1);
    schemaDialog.lvSchema->startEditCell();
    schemaDialog.lvSchema->EditControl()->setText("abc");
    QTest::keyClick(schemaDialog.lvSchema->EditControl(), Qt::Key_Return);
    ShownWindow::Settle();
    EXPECT_EQ(schemaDialog.points, std::vector<float>{5});
    EXPECT_TRUE(responder.Asked().back().Text.startsWith(Q("Количество очков должно быть числом")));
    EXPECT_EQ(responder.Asked().back().Caption, Q("Ошибка"));
    EXPECT_EQ(gui::IconOf(responder.Asked().back().Flags), static_cast<uint32_t>(MB_ICONERROR));
    EXPECT_TRUE(schemaDialog.lvSchema->EditControl()->isVisible());
    EXPECT_EQ(schemaDialog.lvSchema->EditControl()->text(), QStringLiteral("abc"));
    QTest::keyClick(schemaDialog.lvSchema->EditControl(), Qt::Key_Escape);

    responder.Queue(IDOK, "301");
    responder.Queue(IDOK);
    schemaDialog.Button3Click();
    EXPECT_EQ(schemaDialog.points, std::vector<float>{5});
    responder.Queue(IDOK, "x");   // not a whole number: nothing, silently
    schemaDialog.Button3Click();
    responder.Queue(IDCANCEL);
    schemaDialog.Button3Click();
    EXPECT_EQ(schemaDialog.points, std::vector<float>{5});
    responder.Queue(IDOK, "5");
    schemaDialog.Button3Click();
    EXPECT_EQ(schemaDialog.points, std::vector<float>(5, 0.0f));
    EXPECT_EQ(schemaDialog.lvSchema->ItemCount(), 5);
    responder.Queue(IDOK, "0");
    schemaDialog.Button3Click();
    EXPECT_TRUE(schemaDialog.points.empty());
    EXPECT_EQ(responder.Asked().size(), 9u);
    const gui::TDialogRequest& places = responder.Asked()[3];
    EXPECT_EQ(places.Caption, Q("Количество мест в схеме"));
    EXPECT_EQ(places.Text, Q("Значение"));
    EXPECT_EQ(places.Value, QString());

    schemaDialog.eName->setText(Q("Схема"));
    schemaDialog.Button1Click();
    EXPECT_EQ(schemaDialog.result(), gui::mrOk);
    EXPECT_TRUE(responder.AllAnswered());
}

// After the refusal's message box the place's cell keeps the keyboard: what the operator types goes
// into the text kept there, and Enter takes the corrected number. The box, as a real one does, takes
// the dialog's activation, which comes back only after the box is gone.
TEST_F(PointsWindows, ARefusedPlacesCellKeepsTheKeyboardAfterTheMessage)
{
    schemaDialog.points = {5};
    schemaDialog.show();
    schemaDialog.activateWindow();
    ShownWindow::Settle();
    QWidget box;
    responder.Queue([&box](const gui::TDialogRequest&) {
        box.show();
        box.activateWindow();
        ShownWindow::Settle();
        box.hide();
        return gui::TDialogAnswer{IDOK, QString()};
    });
    TypeIntoCell(schemaDialog.lvSchema, 0, 1, "1000000");
    ASSERT_TRUE(responder.AllAnswered());
    QLineEdit* edit = schemaDialog.lvSchema->EditControl();
    ASSERT_TRUE(edit->isVisible());
    schemaDialog.activateWindow();
    ShownWindow::Settle();
    EXPECT_EQ(QApplication::focusWidget(), edit);

    // The keys go where the focus is, as the operator's do.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ShownWindow::Settle();
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(schemaDialog.points, std::vector<float>{10000});
    EXPECT_EQ(Row(schemaDialog.lvSchema, 0), (QStringList{"1", "10000"}));
    EXPECT_TRUE(schemaDialog.lvSchema->hasFocus());
    EXPECT_EQ(responder.Asked().size(), 1u);
}

// A points file whose last id is 2147483647 (an archive's) leaves no id above it: a new schema takes
// the lowest free one, and nothing is refused.
TEST_F(PointsWindows, ANewSchemaAfterTheLargestIdTakesTheLowestFreeOne)
{
    const std::string file = "LASTID:2147483647\nA" + std::string(1, '\0') + ",1\n";
    testsupport::WriteFileBytes(DataFolder() + "/points.qp", file);
    event->GetPointsSchemas()->Load();
    Show(nullptr);
    schemaDialog.eName->setText(Q("Лига"));
    QueueSchemaDialog([](TnewSchemaDialog&) {}, true);
    form->bNewSchemaClick();
    EXPECT_TRUE(responder.AllAnswered());
    for (const auto& asked : responder.Asked()) EXPECT_NE(asked.Text, QString::fromStdU16String(kNoIdLeftText));
    EXPECT_EQ(form->lvSchemasList->ItemCount(), 2);
    ASSERT_NE(event->GetPointsSchemas()->FindScheme(2), nullptr);
    EXPECT_EQ(PointsFile().substr(0, file.size()), file);
}

// A schema read from a hand-made line of 1500 places of "1": changed, its values would be written as
// "1.00" each, a line too long for the file's reader, so the change is refused and the file kept.
TEST_F(PointsWindows, AnEditedSchemaTooLongForThePointsFileIsRefusedWithAMessage)
{
    std::string file = "LASTID:1\nCup" + std::string(1, '\0') + ",1";
    for (int i = 0; i < 1500; ++i) file += ",1";
    file += "\n";
    testsupport::WriteFileBytes(DataFolder() + "/points.qp", file);
    event->GetPointsSchemas()->Load();
    Show(nullptr);
    form->lvSchemasList->SetItemIndex(0);
    QueueSchemaDialog([](TnewSchemaDialog& d) { d.lvSchemaDataChanged(0, 1, "25"); }, true);
    responder.Queue(IDOK);
    form->bEditSchemaClick();
    EXPECT_TRUE(responder.AllAnswered());
    EXPECT_EQ(responder.Asked().back().Text, Q("Схема не сохранена: она не помещается в строку файла схем. Уменьшите количество мест."));
    EXPECT_EQ(responder.Asked().back().Caption, Q("Ошибка"));
    EXPECT_EQ(responder.Asked().back().Flags, static_cast<uint32_t>(MB_OK | MB_ICONERROR));
    EXPECT_EQ(event->GetPointsSchemas()->GetPoints(1, 0), 1.0f);
    EXPECT_EQ(PointsFile(), file);
}

TEST_F(PointsWindows, WithoutARunTheListsAreEmptyAndRunActionsDoNothing)
{
    Show(nullptr);
    EXPECT_EQ(form->lvClassesList->ItemCount(), 0);
    EXPECT_EQ(form->lvCompetitorsList->ItemCount(), 0);
    form->bAssignPointsClick();
    form->bClearSchemeClick();
    responder.Queue(IDYES);   // "Обнулить" still asks
    form->Button2Click();
    EXPECT_EQ(responder.Asked().back().Text, Q("Обнулить очки?"));
    EXPECT_EQ(files.saves, 0);
    EXPECT_EQ(refreshes, 0);
    EXPECT_TRUE(responder.AllAnswered());
}

TEST_F(PointsWindows, ClassesShowTheirSchemasAndCompetitorsTheirPointsAndClass)
{
    Show(run);
    ASSERT_EQ(form->lvClassesList->ItemCount(), 2);
    ASSERT_EQ(form->lvCompetitorsList->ItemCount(), 5);
    const int rowA = run->GetClassResultsId(0) == classA ? 0 : 1;
    EXPECT_EQ(Row(form->lvClassesList, rowA), (QStringList{Q("Класс A"), Q("Кубок")}));
    EXPECT_EQ(Row(form->lvClassesList, 1 - rowA), (QStringList{Q("Класс B"), QString()}));
    const QStringList first = Row(form->lvCompetitorsList, 0);
    EXPECT_EQ(first.mid(0, 4), (QStringList{"1", "1", Q("Иванов"), "0"}));

    // One class selected: its points at once, no question; the event saved once.
    form->lvClassesList->SetItemIndex(rowA);
    form->bAssignPointsClick();
    EXPECT_EQ(PointsOf(11), 10.0f);
    EXPECT_EQ(PointsOf(12), 8.0f);
    EXPECT_EQ(PointsOf(13), 6.0f);
    EXPECT_EQ(files.saves, 1);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(Row(form->lvCompetitorsList, 0).value(3), "10");

    // Nothing selected, two classes: asked first; No changes nothing.
    event->FindClassById(classB)->SetPointsSchemeId(event->GetPointsSchemas()->GetScheme(1)->id);
    form->lvClassesList->ClearSelection();
    responder.Queue(IDNO);
    form->bAssignPointsClick();
    EXPECT_EQ(PointsOf(21), 0.0f);
    EXPECT_EQ(responder.Asked().back().Text, Q("Переначислить очки во всех классах в заезде?"));
    responder.Queue(IDYES);
    form->bAssignPointsClick();
    EXPECT_EQ(PointsOf(21), 25.0f);
    EXPECT_EQ(PointsOf(22), 18.0f);
    EXPECT_EQ(PointsOf(11), 10.0f);
    EXPECT_EQ(files.saves, 3);   // once per class
    EXPECT_EQ(refreshes, 2);     // once for all

    // Zero the second class only.
    form->lvClassesList->SetItemIndex(1 - rowA);
    responder.Queue(IDYES);
    form->Button2Click();
    EXPECT_EQ(PointsOf(21), 0.0f);
    EXPECT_EQ(PointsOf(11), 10.0f);
    EXPECT_EQ(files.saves, 4);

    // "Сбросить" on both classes: one save, the schema cells empty.
    form->lvClassesList->SetSelected(rowA, true);
    form->bClearSchemeClick();
    EXPECT_EQ(event->FindClassById(classA)->GetPointsSchemeId(), -1);
    EXPECT_EQ(event->FindClassById(classB)->GetPointsSchemeId(), -1);
    EXPECT_EQ(files.saves, 5);
    EXPECT_EQ(Row(form->lvClassesList, rowA).value(1), QString());
    EXPECT_TRUE(responder.AllAnswered());
}

TEST_F(PointsWindows, APickedOrDroppedSchemaGoesToTheClassWithoutASave)
{
    Show(run);
    const int rowB = run->GetClassResultsId(0) == classB ? 0 : 1;
    form->lvClassesList->SetItemIndex(rowB);
    responder.Queue([](const gui::TDialogRequest& r) {
        auto* picker = static_cast<TselectPointsSchemaForm*>(r.Window);
        EXPECT_EQ(picker->lbSchemasList->count(), 2);
        EXPECT_EQ(picker->lbSchemasList->item(1)->text(), Q("Чемпионат"));
        picker->lbSchemasList->setCurrentRow(1);
        picker->lbSchemasListDblClick();
        return gui::TDialogAnswer{picker->result(), QString()};
    });
    form->lvClassesListDblClick();
    EXPECT_EQ(event->FindClassById(classB)->GetPointsSchemeId(), event->GetPointsSchemas()->GetScheme(1)->id);

    // A drag of "Кубок" from the schemas list over empty space selects no class and gives nothing.
    form->lvSchemasList->SetItemIndex(0);
    gui::TDragControlObject payload;
    payload.Source = form->lvSchemasList;
    const QPoint below = form->lvClassesList->geometry().bottomLeft() - form->lvClassesList->pos() - QPoint(-10, 5);
    EXPECT_TRUE(form->lvClassesListDragOver(payload, below));
    EXPECT_EQ(form->lvClassesList->ItemIndex(), -1);
    form->lvClassesListDragDrop(payload, below);
    EXPECT_EQ(event->FindClassById(classB)->GetPointsSchemeId(), event->GetPointsSchemas()->GetScheme(1)->id);

    // Over class B's row it selects the row, and the drop sets the schema.
    QRect cell;
    ASSERT_TRUE(form->lvClassesList->GetSubItemRect(rowB, 0, cell));
    const QPoint onRow = form->lvClassesList->viewport()->mapTo(form->lvClassesList, cell.center());
    EXPECT_TRUE(form->lvClassesListDragOver(payload, onRow));
    EXPECT_EQ(form->lvClassesList->ItemIndex(), rowB);
    form->lvClassesListDragDrop(payload, onRow);
    EXPECT_EQ(event->FindClassById(classB)->GetPointsSchemeId(), event->GetPointsSchemas()->GetScheme(0)->id);

    // A drag from anywhere else is not taken.
    gui::TDragControlObject other;
    other.Source = form->lvCompetitorsList;
    EXPECT_FALSE(form->lvClassesListDragOver(other, onRow));

    // A schema deleted while a class names it: the class keeps the id and its cell shows empty.
    form->lvSchemasList->SetItemIndex(0);
    responder.Queue(IDYES);
    form->bDeleteSchemaClick();
    EXPECT_NE(event->FindClassById(classB)->GetPointsSchemeId(), -1);
    EXPECT_EQ(Row(form->lvClassesList, rowB), (QStringList{Q("Класс B"), QString()}));
    EXPECT_EQ(files.saves, 0);
    EXPECT_TRUE(responder.AllAnswered());
}

TEST_F(PointsWindows, PointsTypedByHandGoToTheCompetitorWhoseCellWasOpened)
{
    Show(run);
    TRunCompetitor* opened = run->GetCompetitor(0);
    TRunCompetitor* second = run->GetCompetitor(1);
    form->lvCompetitorsList->setFocus();
    form->lvCompetitorsList->SelectItem(0, 3);
    form->lvCompetitorsList->startEditCell();
    ASSERT_TRUE(form->lvCompetitorsList->EditControl()->isVisible());
    // A live passing re-sorts the run while the cell is open: another competitor now holds row 0.
    run->AddHit(T0 + 60000, 22, hfPassing, "", 0, 0, 0, 0);
    run->CalculateResults();
    ASSERT_NE(run->GetCompetitor(0), opened);
    ASSERT_EQ(run->GetCompetitor(1), opened);
    form->lvCompetitorsList->EditControl()->setText("7,5");
    QTest::keyClick(form->lvCompetitorsList->EditControl(), Qt::Key_Return);
    ShownWindow::Settle();
    EXPECT_EQ(opened->GetPoints(), 7.5f);
    EXPECT_EQ(run->GetCompetitor(0)->GetPoints(), 0.0f);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(files.saves, 0);   // typed points reach the file with the event's next save

    // Out of range: refused with a message; not a number: kept silently.
    responder.Queue(IDOK);
    TypeIntoCell(form->lvCompetitorsList, 2, 3, "inf");
    TypeIntoCell(form->lvCompetitorsList, 2, 3, "abc");
    EXPECT_EQ(run->GetCompetitor(2)->GetPoints(), 0.0f);
    EXPECT_EQ(responder.Asked().size(), 1u);

    // The run goes while a cell is open: the commit touches nothing.
    form->lvCompetitorsList->SelectItem(2, 3);
    form->lvCompetitorsList->startEditCell();
    form->ForgetRun(run);
    form->lvCompetitorsList->EditControl()->setText("3");
    QTest::keyClick(form->lvCompetitorsList->EditControl(), Qt::Key_Return);
    EXPECT_EQ(run->GetCompetitor(2)->GetPoints(), 0.0f);
    EXPECT_EQ(second->GetPoints(), 0.0f);
    EXPECT_EQ(form->lvCompetitorsList->ItemCount(), 0);
    EXPECT_TRUE(responder.AllAnswered());
}

// Shown again while a points cell is open (restored from minimised, or a show event sent once more),
// the window keeps the cell: the typed points go to its competitor.
TEST_F(PointsWindows, ShownAgainTheWindowKeepsAnOpenPointsCell)
{
    Show(run);
    TRunCompetitor* opened = run->GetCompetitor(0);
    form->lvCompetitorsList->setFocus();
    form->lvCompetitorsList->SelectItem(0, 3);
    form->lvCompetitorsList->startEditCell();
    ASSERT_TRUE(form->lvCompetitorsList->EditControl()->isVisible());
    testsupport::ShowAgain(form.get());
    form->lvCompetitorsList->EditControl()->setText("4");
    QTest::keyClick(form->lvCompetitorsList->EditControl(), Qt::Key_Return);
    ShownWindow::Settle();
    EXPECT_EQ(opened->GetPoints(), 4.0f);
}

TEST_F(PointsWindows, TheRunWindowsButtonGivesTheSchemasPointsOrOpensTheWindowForTheRun)
{
    int repaints = 0;
    const auto repaint = [&] { ++repaints; };
    run->SetPointsSchemaName(platform::Ansi("Чемпионат"));
    form->AssignRunPoints(run, repaint);
    EXPECT_EQ(run->GetCompetitor(0)->GetPoints(), 25.0f);
    EXPECT_EQ(run->GetCompetitor(1)->GetPoints(), 18.0f);
    EXPECT_EQ(run->GetCompetitor(4)->GetPoints(), 0.0f);
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(files.saves, 0);   // nothing saved, nothing more refreshed
    EXPECT_EQ(refreshes, 0);

    // The schema was deleted from the event: the window opens for the run.
    run->SetPointsSchemaName(platform::Ansi("Удалённая"));
    responder.Queue([this](const gui::TDialogRequest& r) {
        EXPECT_EQ(r.Window, form.get());
        EXPECT_EQ(form->run, run);
        return gui::TDialogAnswer{gui::mrClose, QString()};
    });
    form->AssignRunPoints(run, repaint);
    // No run shown: the window opens with none.
    responder.Queue([this](const gui::TDialogRequest&) {
        EXPECT_EQ(form->run, nullptr);
        return gui::TDialogAnswer{gui::mrClose, QString()};
    });
    form->AssignRunPoints(nullptr, repaint);
    EXPECT_EQ(repaints, 1);
    EXPECT_TRUE(responder.AllAnswered());
}

TEST_F(PointsWindows, Screens)
{
    // Short class names as long as the registration page lets an operator type them.
    event->SetClassField(0, platform::Ansi("Ротакс"), 2, 0);
    event->SetClassField(1, platform::Ansi("Супер"), 2, 0);
    // A schema named by its points, as operators name them.
    event->GetPointsSchemas()->AddScheme(platform::Ansi("Кубок 25-20-16"), {25, 20, 16});
    event->FindClassById(classB)->SetPointsSchemeId(event->GetPointsSchemas()->GetScheme(2)->id);
    form->lvClassesList->ClearSelection();
    Show(run);
    run->GetCompetitor(0)->SetPoints(10);
    run->GetCompetitor(1)->SetPoints(7.5f);
    form->lvSchemasList->SetItemIndex(1);
    form->lvCompetitorsList->Repaint();
    ShownWindow::Settle();
    testsupport::SaveScreen(form.get(), "assign_points_form");
    EXPECT_EQ(form->windowTitle(), Q("Начисление очков"));
    // At the design size every competitor's row is read whole, the class column too.
    EXPECT_EQ(form->lvCompetitorsList->ItemCount(), 5);
    const QStringList cells = testsupport::CellsCutShort(form->lvCompetitorsList);
    EXPECT_TRUE(cells.isEmpty()) << cells.join(QStringLiteral("; ")).toStdString();
    for (TEditableListView* list : {form->lvCompetitorsList, form->lvClassesList, form->lvSchemasList}) {
        int columns = 0;
        for (int i = 0; i < list->ColumnCount(); ++i) columns += list->Column(i).Width;
        EXPECT_LE(columns, list->viewport()->width() - list->style()->pixelMetric(QStyle::PM_ScrollBarExtent))
            << list->objectName().toStdString() << ": the scroll bar of a long list hides no column";
    }
    const QStringList captions = testsupport::HeadersCutShort(form.get());
    EXPECT_TRUE(captions.isEmpty()) << captions.join(QStringLiteral("; ")).toStdString();
    // The schemas and the classes with their schemas are read whole too, and so is every caption.
    for (TEditableListView* list : {form->lvSchemasList, form->lvClassesList}) {
        const QStringList texts = testsupport::CellsCutShort(list);
        EXPECT_TRUE(texts.isEmpty()) << list->objectName().toStdString() << ": " << texts.join(QStringLiteral("; ")).toStdString();
    }
    const QStringList windowCaptions = testsupport::CutCaptions(form.get());
    EXPECT_TRUE(windowCaptions.isEmpty()) << windowCaptions.join(QStringLiteral("; ")).toStdString();
    EXPECT_FALSE(form->bSelectScheme->isVisible());

    schemaDialog.eName->setText(Q("Кубок"));
    schemaDialog.points = {25, 18, 15, 12.5f, 7.25f};
    schemaDialog.show();
    ShownWindow::Settle();
    testsupport::SaveScreen(&schemaDialog, "new_schema_dialog");
    EXPECT_EQ(Row(schemaDialog.lvSchema, 3), (QStringList{"4", "12.5"}));
    // Each dialog's title bar shows its title "Схема начисления очков" whole, and every caption.
    QStringList cut = testsupport::CutCaptions(&schemaDialog);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();

    picker.lbSchemasList->addItems({Q("Кубок"), Q("Чемпионат")});
    picker.lbSchemasList->setCurrentRow(0);
    picker.show();
    ShownWindow::Settle();
    testsupport::SaveScreen(&picker, "select_points_schema_form");
    cut = testsupport::CutCaptions(&picker);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
}

} // namespace
