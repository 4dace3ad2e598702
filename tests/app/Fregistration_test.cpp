/*
 * Drives the main window's registration page end to end, from the class and competitor lists to
 * the files they save. Each test starts from a fixture that writes an event folder with two
 * classes, two points schemas, four registered competitors and one run, then opens that folder in
 * the windows. The tests act through cells, keys, menus, header clicks and mouse drags. Questions
 * and error boxes go to a scripted responder: each answer must be queued before the action that
 * asks, and the recorded prompts are compared afterwards. Many checks rebuild the event from
 * copies of its files in a separate folder, so they prove what was written as well as what the
 * page shows.
 */
#include "app/Fregistration.h"
#include "app/ProgramWiring.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>

#include "app/EventFolders.h"
#include "app/Frunsettingsform.h"
#include "app/TmainForm.h"
#include "app/fEventForm.h"
#include "controls/DragPayloads.h"
#include "controls/TEditableListView.h"
#include "editing_pages.h"
#include "engine/TRun.h"
#include "engine/TRunCompetitor.h"
#include "model/TClassInfo.h"
#include "model/TCompetitorInfo.h"
#include "model/TGroup.h"
#include "model/TPointsSchemas.h"
#include "model/TSportEvent.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "platform/sysutils.h"
#include "support/qt/cell_editing.h"
#include "support/qt/scripted_responder.h"
#include "support/qt/texts.h"
#include "support/qt/widget_harness.h"
#include "support/registered_competitor.h"
#include "support/temp_folder.h"

using testsupport::N;
using testsupport::Q;
using testsupport::ReadFileBytes;
using testsupport::ShownWindow;
using testsupport::TypeIntoCell;
using testsupport::U8;
using testsupport::WriteFileBytes;

namespace {

// The registry of the prepared event, in registry order. Classes: 0 "Формула Старт", 1 "Открытый";
// class 5 does not exist.
const testsupport::RegisteredCompetitor kRegistered[] = {
    {12, "Иванов Иван", "Tamiya", 0, 1001},
    {7, "петров пётр", "Kyosho", 1, 1002},
    {3, "Сидоров", "Tamiya", -1, 0},
    {21, "Алексеев", "Xray", 5, 1004},
};

// The main window with the registration page docked into it, on a temporary data root; an event
// with two classes, four competitors, two points schemas and a run that seats the first competitor.
// The session's results refreshes are counted.
class RegistrationPage : public EditingPages, public TRunSessionListener {
protected:
    // Builds the event in an inner scope, so that object is gone before MakeWindows opens the same
    // folder. The windows therefore work from what the folder holds, not from the object built
    // here.
    RegistrationPage()
    {
        // Each test gets a fresh data root, so this folder starts empty.
        folder = Events() + "/{REG}";
        // The folder must exist before the event is constructed on it.
        platform::ForceDirectories(folder);
        {
            TSportEvent event(platform::Ansi("Кубок"), Events(), nullptr, folder);
            TPointsSchemas* schemas = event.GetPointsSchemas();
            // "Кубок" is scheme 0 and "Чемпионат" comes second, so drop-down index 1 picks
            // "Чемпионат" in the class edits.
            schemas->AddScheme(platform::Ansi("Кубок"), {10, 8, 6});
            schemas->AddScheme(platform::Ansi("Чемпионат"), {25, 18});
            // Classes take ids in the order they are added: "Формула Старт" is 0 and "Открытый" is
            // 1, as the menu data in the tests expects.
            event.AddClass(platform::Ansi("Формула Старт"));
            event.AddClass(platform::Ansi("Открытый"));
            // Only class 0 gets a scheme, so the "Открытый" row shows an empty scheme column.
            event.FindClassById(0)->SetPointsSchemeId(schemas->GetScheme(0)->id);
            // Registers in array order, so registry index i matches kRegistered[i]. The last
            // competitor carries class id 5, which no class has; the page shows it as "UNKNWN".
            for (const testsupport::RegisteredCompetitor& r : kRegistered) testsupport::Register(event, r);
            Dravik::TGroup* group = event.AddGroup(platform::Ansi("Тренировка"));
            // The run becomes the first child of the tree's first top-level item, which
            // SelectRunInTheEditor and the drag tests rely on. The next line seats registry id 0,
            // "Иванов Иван", in it, which is why editing that competitor asks about the runs.
            TRun* run = event.AddRun(group, platform::Ansi("Заезд 1"));
            (void)run->AddCompetitor(0, platform::Ansi("Иванов Иван"));
        }
        // Opens the windows on the folder just written.
        MakeWindows(folder);
        // Registered so ResultsChanged counts each refresh of the session's results.
        session.AddListener(this);
        form->show();
        // Lets showing and layout finish before any test acts on the widgets.
        ShownWindow::Settle();
    }

    // Unregisters before the fixture is destroyed, so the session no longer holds a pointer to it.
    ~RegistrationPage() override { session.RemoveListener(this); }
    // UpdateInRuns expects 1 after answering Yes and 0 after answering No.
    void ResultsChanged() override { ++resultRefreshes; }

    // Selects the run of the event in the editor's tree, which shows its line-up.
    void SelectRunInTheEditor()
    {
        // Selecting the item does not run the editor's change handler, so the handler is called
        // directly. Only then is the run's line-up shown in lvRunCompetitorsList.
        editor->tvEvent->SetSelected(editor->tvEvent->topLevelItem(0)->child(0));
        editor->tvEventChange();
    }
    // Raw bytes, so a test can take a snapshot before an action and compare it after to prove
    // nothing was written.
    std::string Registry() const { return ReadFileBytes(folder + "/default.reg"); }
    std::string EventFile() const { return ReadFileBytes(folder + "/default.evt"); }
    // The event as its files hold it now, read in a folder of its own.
    std::unique_ptr<TSportEvent> ReadBack()
    {
        // A fixed folder, so a second call overwrites the files copied by the first.
        const std::string copy = Events() + "/readback";
        platform::ForceDirectories(copy);
        WriteFileBytes(copy + "/default.evt", EventFile());
        WriteFileBytes(copy + "/default.reg", Registry());
        // The fresh event reads only the copied files. It reflects what the page saved and nothing
        // held only in memory.
        return std::make_unique<TSportEvent>(AnsiString(), Events(), nullptr, copy);
    }
    QString Cell(TEditableListView* list, int row, int column) const
    {
        const gui::TListItem item = list->Item(row);
        // Column 0 is the caption and column n is SubItems[n-1]; value() yields an empty string
        // past the last sub-item.
        return column == 0 ? item.Caption : item.SubItems.value(column - 1);
    }
    QStringList Row(TEditableListView* list, int row) const
    {
        const gui::TListItem item = list->Item(row);
        // The whole row as displayed, caption first, for comparison with a literal list.
        return QStringList{item.Caption} + item.SubItems;
    }
    std::vector<std::pair<QString, int>> ClassMenu() const
    {
        std::vector<std::pair<QString, int>> items;
        // The data of each action is the class id, and "Сбросить" carries -1. The entries come in
        // menu order, which is what the tests check.
        for (QAction* a : page->mSetClass->actions()) items.emplace_back(a->text(), a->data().toInt());
        return items;
    }
    // The operator opens a cell's drop-down list, picks an entry and presses Enter.
    QStringList Choose(TEditableListView* list, int row, int column, int index)
    {
        list->setFocus();
        list->SelectItem(row, column);
        // On a drop-down column the edit opens the combo box rather than the text box.
        list->startEditCell();
        QComboBox* combo = list->EditCombo();
        EXPECT_TRUE(combo->isVisible());
        // Closes the open list so the Return key below reaches the combo box itself.
        combo->hidePopup();
        // The offscreen platform leaves the closed popup the active window.
        form->activateWindow();
        ShownWindow::Settle();
        // The offered entries are collected before choosing, so tests can check both the list and
        // its order.
        QStringList entries;
        for (int k = 0; k < combo->count(); ++k) entries << combo->itemText(k);
        combo->setCurrentIndex(index);
        // Return commits the chosen entry as an operator would; setCurrentIndex alone only changes
        // the combo box.
        QTest::keyClick(combo, Qt::Key_Return);
        ShownWindow::Settle();
        return entries;
    }
    void Key(TEditableListView* list, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Focus goes to the list first, so the key is handled as it would be while the operator
        // works in the list.
        list->setFocus();
        QTest::keyClick(list, key, mods);
        // Processes the events the key posted, such as boxes and re-shown editors, before the test
        // checks anything.
        ShownWindow::Settle();
    }
    void SelectRows(TEditableListView* list, std::initializer_list<int> rows)
    {
        // Replaces the selection instead of adding to it.
        list->ClearSelection();
        for (int row : rows) list->SetSelected(row, true);
    }
    // Reset for each test by the fixture's construction.
    int resultRefreshes = 0;
};

// The classes list is sorted by name and numbered from 1. Its columns are name, derived short
// name, competitor count and scheme name.
TEST_F(RegistrationPage, OpeningTheEventFillsTheListsAndTheClassMenu)
{
    EXPECT_EQ(form->registrationForm, page);
    EXPECT_EQ(page->parentWidget(), form->regPanel);
    // The streamed text names the built-in no-class entry, which is not listed as a row.
    EXPECT_EQ(page->lvClasses->ItemCount(), 2) << "\"Без класса\" is no row";
    // "Открытый" holds one competitor ("петров пётр") and has no scheme.
    EXPECT_EQ(Row(page->lvClasses, 0), (QStringList{"1", "Открытый", "О", "1", ""}));
    EXPECT_EQ(Row(page->lvClasses, 1), (QStringList{"2", "Формула Старт", "ФС", "1", "Кубок"}));
    ASSERT_EQ(page->lvCompetitors->ItemCount(), 4);
    EXPECT_EQ(Row(page->lvCompetitors, 0), (QStringList{"1", "12", "Иванов Иван", "Tamiya", "ФС", "1001"}));
    // A competitor with no class (-1) shows an empty class cell.
    EXPECT_EQ(Row(page->lvCompetitors, 2), (QStringList{"3", "3", "Сидоров", "Tamiya", "", "0"}));
    // Class id 5 has no class, so the cell shows "UNKNWN" instead of a short name.
    EXPECT_EQ(Row(page->lvCompetitors, 3), (QStringList{"4", "21", "Алексеев", "Xray", "UNKNWN", "1004"}));
    // The submenu lists the classes by name, each carrying its id, with "Сбросить" (-1) last.
    EXPECT_EQ(ClassMenu(), (std::vector<std::pair<QString, int>>{{"Открытый", 1}, {"Формула Старт", 0}, {"Сбросить", -1}}));
    // Once the menu is built, no action named "smSetClass" is left under the page.
    EXPECT_EQ(page->findChild<QAction*>(QStringLiteral("smSetClass")), nullptr) << "the placeholder goes with the first rebuild";
    // Opening the event asks the operator nothing.
    EXPECT_TRUE(responder.Asked().empty());
}

TEST_F(RegistrationPage, AnEventNeverSavedBeforeShowsItsFirstClass)
{
    // Such an event has no built-in class yet: every class it has is a row.
    form->OpenEvent(Events() + "/{FRESH}");
    // A folder that holds no event files opens with no class rows and no competitors.
    EXPECT_EQ(page->lvClasses->ItemCount(), 0);
    EXPECT_EQ(page->lvCompetitors->ItemCount(), 0);
    // With no classes, the submenu holds only "Сбросить".
    EXPECT_EQ(ClassMenu(), (std::vector<std::pair<QString, int>>{{"Сбросить", -1}}));
    page->bAddClassClick();
    EXPECT_EQ(page->lvClasses->ItemCount(), 1);
    EXPECT_EQ(Cell(page->lvClasses, 0, 1), QStringLiteral("Новый Класс"));
}

// ---- classes ----

TEST_F(RegistrationPage, AddedClassOpensTheNameEditorOnTheFirstRowAndIsSavedWithItsName)
{
    // Snapshot of the registry before adding, to show that adding writes nothing.
    const std::string registry = Registry();
    page->bAddClassClick();
    // The new class "Новый Класс" sorts ahead of "Открытый" and "Формула Старт", so it lands on
    // row 0 with no competitors.
    ASSERT_EQ(page->lvClasses->ItemCount(), 3);
    EXPECT_EQ(Row(page->lvClasses, 0), (QStringList{"1", "Новый Класс", "НК", "0", ""}));
    EXPECT_EQ(page->lvClasses->getSelectedItem(), 0);
    // The cursor sits on the name column with its text box open, ready for the operator to type.
    EXPECT_EQ(page->lvClasses->getSelectedSubItem(), 1);
    QLineEdit* editor = page->lvClasses->EditControl();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), QStringLiteral("Новый Класс"));
    // The new class takes id 2, the next after 0 and 1, and its menu entry is appended after
    // "Сбросить" instead of being sorted in.
    EXPECT_EQ(ClassMenu().back(), (std::pair<QString, int>{"Новый Класс", 2})) << "appended after \"Сбросить\"";
    EXPECT_EQ(Registry(), registry) << "adding does not save";

    // Escape cancels the edit: the default name stays and nothing is written.
    QTest::keyClick(editor, Qt::Key_Escape);
    ShownWindow::Settle();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(Cell(page->lvClasses, 0, 1), QStringLiteral("Новый Класс"));
    EXPECT_EQ(Registry(), registry);

    // Committing a typed name saves at once and renames the existing menu entry in place.
    TypeIntoCell(page->lvClasses, 0, 1, QStringLiteral("Юниоры"));
    EXPECT_EQ(ClassMenu().back(), (std::pair<QString, int>{"Юниоры", 2}));
    auto back = ReadBack();
    // The saved event holds the class under id 2 with the typed name.
    ASSERT_NE(back->FindClassById(2), nullptr);
    EXPECT_EQ(U8(back->FindClassById(2)->GetName()), "Юниоры");
    EXPECT_TRUE(responder.Asked().empty());
}

TEST_F(RegistrationPage, CtrlEnterAddsAClassAndDeleteAsksToRemoveIt)
{
    // Ctrl+Enter on the classes list adds a class as the add button does.
    Key(page->lvClasses, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(page->lvClasses->ItemCount(), 3);
    // Closes the name editor so the Delete key goes to the list.
    QTest::keyClick(page->lvClasses->EditControl(), Qt::Key_Escape);
    page->lvClasses->SelectItem(0, 0);
    // Answering No to the confirmation keeps the class.
    responder.Queue(IDNO);
    Key(page->lvClasses, Qt::Key_Delete);
    // Asked() records each box as "caption|text", so the single entry proves one question was
    // asked, naming the selected class.
    EXPECT_EQ(Asked(), (std::vector<QString>{"Требуется подтверждение|Удалить класс 'Новый Класс'?"}));
    EXPECT_EQ(page->lvClasses->ItemCount(), 3);
}

// One class-cell edit with the row and submenu expected after it.
struct ClassEdit {
    const char* name;
    int row, column;
    QString typed;       // text box
    int choice;          // drop-down entry, -1 for a text box
    // The whole row after the edit: row number, name, short name, count and scheme name.
    QStringList rowAfter;
    // The class submenu after the edit, as text and id pairs.
    std::vector<std::pair<QString, int>> menuAfter;
};

class ClassEdits : public RegistrationPage, public ::testing::WithParamInterface<ClassEdit> {};

TEST_P(ClassEdits, GoIntoTheModelAreSavedAndRenameOnlyByName)
{
    const ClassEdit& e = GetParam();
    QStringList entries;
    // A negative choice means typing into a text box; otherwise an entry is picked from the
    // drop-down.
    if (e.choice < 0)
        TypeIntoCell(page->lvClasses, e.row, e.column, e.typed);
    else
        entries = Choose(page->lvClasses, e.row, e.column, e.choice);
    EXPECT_EQ(Row(page->lvClasses, e.row), e.rowAfter);
    EXPECT_EQ(ClassMenu(), e.menuAfter);
    if (e.choice >= 0) {
        // The scheme drop-down offers the schemes by name, in the order they were added.
        EXPECT_EQ(entries, (QStringList{"Кубок", "Чемпионат"}));
    }
    // Saved at once: the files hold the change.
    auto back = ReadBack();
    // Sorting by name puts the read-back classes in list-row order, so GetClass(e.row) is the
    // class the test edited.
    back->SortClasses();
    const TClassInfo* cls = back->GetClass(e.row);
    ASSERT_NE(cls, nullptr);
    // A class with no scheme finds none; the null is compared as an empty string, matching the
    // empty scheme column.
    const TPointsScheme* scheme = back->GetPointsSchemas()->FindScheme(cls->GetPointsSchemeId());
    EXPECT_EQ((QStringList{Q(U8(cls->GetName())), Q(U8(cls->GetShortName())), scheme ? Q(U8(scheme->name)) : QString()}),
              (QStringList{e.rowAfter[1], e.rowAfter[2], e.rowAfter[4]}));
}

// Renaming "Открытый" to "Формула Супер" derives "ФС2", because "ФС" belongs to "Формула Старт".
// The row stays at row 0 and the menu entry keeps its place. An empty short name is derived again
// as "ФС", and choice 1 sets "Чемпионат".
INSTANTIATE_TEST_SUITE_P(Cases, ClassEdits,
    ::testing::Values(
        ClassEdit{"NameRenamesTheMenuItemAndDerivesAUniqueShortName", 0, 1, QStringLiteral("Формула Супер"), -1,
                  {"1", "Формула Супер", "ФС2", "1", ""}, {{"Формула Супер", 1}, {"Формула Старт", 0}, {"Сбросить", -1}}},
        ClassEdit{"ShortNameLeavesTheMenu", 1, 2, QStringLiteral("F-St"), -1, {"2", "Формула Старт", "F-St", "1", "Кубок"},
                  {{"Открытый", 1}, {"Формула Старт", 0}, {"Сбросить", -1}}},
        ClassEdit{"EmptyShortNameIsDerivedAgain", 1, 2, QString(), -1, {"2", "Формула Старт", "ФС", "1", "Кубок"},
                  {{"Открытый", 1}, {"Формула Старт", 0}, {"Сбросить", -1}}},
        ClassEdit{"SchemaFromTheDropDown", 0, 4, QString(), 1, {"1", "Открытый", "О", "1", "Чемпионат"},
                  {{"Открытый", 1}, {"Формула Старт", 0}, {"Сбросить", -1}}}),
    [](const ::testing::TestParamInfo<ClassEdit>& info) { return std::string(info.param.name); });

TEST_F(RegistrationPage, BlankClassNameIsRefusedAndStaysInItsEditor)
{
    // The menu before the attempt, to show a refused name leaves it untouched.
    const auto menu = ClassMenu();
    // Answers the error box that the blank name raises.
    responder.Queue(IDOK);
    // A name of blanks only counts as no name.
    TypeIntoCell(page->lvClasses, 0, 1, QStringLiteral("  "));
    EXPECT_EQ(Asked(), (std::vector<QString>{"Ошибка|Не указано название класса!"}));
    EXPECT_EQ(Cell(page->lvClasses, 0, 1), QStringLiteral("Открытый"));
    EXPECT_EQ(ClassMenu(), menu);
    // The editor stays open with the rejected text so the operator can correct it.
    EXPECT_TRUE(page->lvClasses->EditControl()->isVisible());
    EXPECT_EQ(page->lvClasses->EditControl()->text(), QStringLiteral("  "));
    // The saved class keeps its old name.
    EXPECT_EQ(ReadBack()->FindClassById(1)->GetName(), platform::Utf8ToUtf16("Открытый"));
}

TEST_F(RegistrationPage, ShortNameEditShowsInTheCompetitorsClassColumn)
{
    // Competitor 0 belongs to class 0 on row 1, so its class cell follows the new short name at
    // once.
    TypeIntoCell(page->lvClasses, 1, 2, QStringLiteral("FS"));
    EXPECT_EQ(Cell(page->lvCompetitors, 0, 4), QStringLiteral("FS"));
}

TEST_F(RegistrationPage, RemovingAClassAsksThenRemovesItAndExactlyOneMenuItem)
{
    // The added class takes row 0, which pushes "Формула Старт" down to row 2.
    page->bAddClassClick();   // id 2, row 0
    QTest::keyClick(page->lvClasses->EditControl(), Qt::Key_Escape);
    page->lvClasses->SelectItem(2, 1);   // "Формула Старт", id 0
    // The first request is answered No, so the class must still be both listed and saved.
    responder.Queue(IDNO);
    page->bRemoveClassClick();
    EXPECT_EQ(page->lvClasses->ItemCount(), 3);
    EXPECT_EQ(ReadBack()->FindClassById(0) != nullptr, true);

    responder.Queue(IDYES);
    page->bRemoveClassClick();
    // Both requests ask the same question, naming the class on the selected row.
    EXPECT_EQ(Asked(), (std::vector<QString>(2, "Требуется подтверждение|Удалить класс 'Формула Старт'?")));
    EXPECT_EQ(responder.Asked()[1].Flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(page->lvClasses->ItemCount(), 2);
    // After removal the list has no selected row or column.
    EXPECT_EQ(page->lvClasses->getSelectedItem(), -1);
    EXPECT_EQ(page->lvClasses->getSelectedSubItem(), -1);
    // Exactly the entry with id 0 leaves the submenu. The others keep their order, "Новый Класс"
    // still after "Сбросить".
    EXPECT_EQ(ClassMenu(), (std::vector<std::pair<QString, int>>{{"Открытый", 1}, {"Сбросить", -1}, {"Новый Класс", 2}}));
    // The competitor's class id is not cleared, so it now names a class that does not exist.
    EXPECT_EQ(Cell(page->lvCompetitors, 0, 4), QStringLiteral("UNKNWN")) << "its competitor keeps the id";
    auto back = ReadBack();
    EXPECT_EQ(back->FindClassById(0), nullptr);
    // The added class, not written by adding, is written by the save that follows removal.
    EXPECT_NE(back->FindClassById(2), nullptr) << "the save writes the added class too";
}

TEST_F(RegistrationPage, RemoveWithNoRowSelectedAsksNothing)
{
    // Nothing is selected in either list before any remove is tried.
    page->lvClasses->SelectItem(-1, -1);
    page->lvCompetitors->SelectItem(-1, -1);
    Key(page->lvClasses, Qt::Key_Delete);
    Key(page->lvCompetitors, Qt::Key_Delete);
    page->bRemoveClassClick();
    page->bRemoveCompetitorClick();
    // With nothing selected, neither the Delete key nor the buttons ask anything or remove rows.
    EXPECT_TRUE(responder.Asked().empty());
    EXPECT_EQ(page->lvClasses->ItemCount(), 2);
    EXPECT_EQ(page->lvCompetitors->ItemCount(), 4);
}

// ---- competitors ----

struct CompetitorEdit {
    const char* name;
    // Column edited on row 2.
    int column;
    QString typed;   // text box
    int choice;      // drop-down entry, -1 for a text box
    // Every competitor edit works on row 2, "Сидоров", who is in no run, so no question about runs
    // comes up.
    QStringList rowAfter;       // row 2 ("Сидоров", in no run)
    std::vector<QString> boxes; // caption|text of every box shown
};

// Fixture parameterised by one competitor-cell edit.
class CompetitorEdits : public RegistrationPage, public ::testing::WithParamInterface<CompetitorEdit> {};

TEST_P(CompetitorEdits, GoIntoTheModelAndAreSaved)
{
    const CompetitorEdit& e = GetParam();
    // One OK is queued for each box the case expects, so every box is answered.
    for (size_t i = 0; i < e.boxes.size(); ++i) responder.Queue(IDOK);
    if (e.choice < 0)
        TypeIntoCell(page->lvCompetitors, 2, e.column, e.typed);
    else
        Choose(page->lvCompetitors, 2, e.column, e.choice);
    EXPECT_EQ(Row(page->lvCompetitors, 2), e.rowAfter);
    EXPECT_EQ(Asked(), e.boxes);
    // A refused number stays in the cell's editor, which opens again with it.
    const bool refused = !e.boxes.empty() && e.boxes.back().startsWith(QStringLiteral("Ошибка|"));
    // A refused value reopens the text box holding what was typed; an accepted one returns focus
    // to the list.
    EXPECT_EQ(page->lvCompetitors->EditControl()->isVisible(), refused);
    if (refused)
        EXPECT_EQ(page->lvCompetitors->EditControl()->text(), e.typed);
    else
        EXPECT_TRUE(page->lvCompetitors->hasFocus());
    auto back = ReadBack();
    // The registry keeps its order, so read-back index 2 is the competitor on row 2.
    const TCompetitorInfo* c = back->GetCompetitor(2);
    ASSERT_NE(c, nullptr);
    // Compares every field except the row number, with the class given by its short name.
    EXPECT_EQ((QStringList{QString::number(c->GetNumber()), Q(U8(c->GetName())), Q(U8(c->GetModel())),
                           Q(U8(back->GetClassShortName(c->GetClassId()))), QString::number(c->GetTransponder())}),
              e.rowAfter.mid(1));
}

// Refused inputs ("4x", "-4", a negative or empty transponder) keep the old value. A 600-letter
// name is cut to 200 letters. Class choice 0 is "О". Transponder 1002, already used by competitor
// 7, is kept but warned about, listing every holder as "number - name".
INSTANTIATE_TEST_SUITE_P(Cases, CompetitorEdits,
    ::testing::Values(
        CompetitorEdit{"StartNumber", 1, QStringLiteral("44"), -1, {"3", "44", "Сидоров", "Tamiya", "", "0"}, {}},
        CompetitorEdit{"BadStartNumberKeepsTheOldOne", 1, QStringLiteral("4x"), -1, {"3", "3", "Сидоров", "Tamiya", "", "0"},
                       {"Ошибка|Неверно указан стартовый номер!"}},
        CompetitorEdit{"NegativeStartNumberKeepsTheOldOne", 1, QStringLiteral("-4"), -1, {"3", "3", "Сидоров", "Tamiya", "", "0"},
                       {"Ошибка|Неверно указан стартовый номер!"}},
        CompetitorEdit{"NegativeTransponderKeepsTheOldOne", 5, QStringLiteral("-5"), -1, {"3", "3", "Сидоров", "Tamiya", "", "0"},
                       {"Ошибка|Неверно указан номер датчика!"}},
        CompetitorEdit{"LongNameIsCutToWhatReadsBackWhole", 2, QString(600, QChar(u'ж')), -1,
                       {"3", "3", QString(200, QChar(u'ж')), "Tamiya", "", "0"}, {}},
        CompetitorEdit{"FullName", 2, QStringLiteral("Сидоров Семён"), -1, {"3", "3", "Сидоров Семён", "Tamiya", "", "0"}, {}},
        CompetitorEdit{"Model", 3, QStringLiteral("Mugen"), -1, {"3", "3", "Сидоров", "Mugen", "", "0"}, {}},
        CompetitorEdit{"ClassFromTheDropDown", 4, QString(), 0, {"3", "3", "Сидоров", "Tamiya", "О", "0"}, {}},
        CompetitorEdit{"Transponder", 5, QStringLiteral("2002"), -1, {"3", "3", "Сидоров", "Tamiya", "", "2002"}, {}},
        CompetitorEdit{"SharedTransponderIsKeptWithAWarning", 5, QStringLiteral("1002"), -1,
                       {"3", "3", "Сидоров", "Tamiya", "", "1002"},
                       {"Внимание!|Датчик № 1002 зарегистрирован для участников:\r\n\r\n7 - петров пётр\r\n3 - Сидоров\r\n\r\n"
                        "Одновременное участние в заезде с одинаковыми датчиками недопустимо"}},
        CompetitorEdit{"BadTransponderKeepsTheOldOne", 5, QStringLiteral(""), -1, {"3", "3", "Сидоров", "Tamiya", "", "0"},
                       {"Ошибка|Неверно указан номер датчика!"}}),
    [](const ::testing::TestParamInfo<CompetitorEdit>& info) { return std::string(info.param.name); });

// A line end pasted into a competitor's text is a blank: the registry keeps one line per
// competitor, and every field of every competitor reads back.
TEST_F(RegistrationPage, ALineEndPastedIntoANameOrModelKeepsEveryFieldOfEveryCompetitor)
{
    // Each carriage return and each line feed becomes one blank. "Сидоров\r\nСемён" is kept as
    // "Сидоров  Семён", with two blanks.
    testsupport::PasteIntoCell(page->lvCompetitors, 2, 2, QStringLiteral("Сидоров\r\nСемён"));
    // A lone carriage return becomes one blank. The text after it stays part of the model and does
    // not become a separate line in the registry.
    testsupport::PasteIntoCell(page->lvCompetitors, 3, 3, QStringLiteral("Mugen\rCOMPETITOR:99"));
    // Pasting raises no box.
    EXPECT_TRUE(responder.Asked().empty());
    auto back = ReadBack();
    // Four competitors read back, so the pasted text created no extra competitor.
    ASSERT_EQ(back->GetCompetitorCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        testsupport::RegisteredCompetitor expected = kRegistered[i];
        // Apart from the two pasted fields, every field must match what was registered.
        if (i == 2) expected.name = "Сидоров  Семён";
        if (i == 3) expected.model = "Mugen COMPETITOR:99";
        const TCompetitorInfo* c = back->GetCompetitor(i);
        EXPECT_EQ(c->GetNumber(), expected.number);
        EXPECT_EQ(U8(c->GetName()), expected.name);
        EXPECT_EQ(U8(c->GetModel()), expected.model);
        EXPECT_EQ(c->GetClassId(), expected.classId);
        EXPECT_EQ(c->GetTransponder(), expected.transponder);
    }
}

TEST_F(RegistrationPage, NoClassIsTheLastDropDownEntryByItsFullName)
{
    // Competitor 0 sits in the run, so the class change asks about updating the runs; it is
    // answered No.
    responder.Queue(IDNO);
    const QStringList entries = Choose(page->lvCompetitors, 0, 4, 2);
    // The class drop-down lists short names and ends with the full name of the no-class entry, so
    // index 2 picks no class.
    EXPECT_EQ(entries, (QStringList{"О", "ФС", "Без класса"}));
    EXPECT_EQ(Event()->GetCompetitor(0)->GetClassId(), -1);
    EXPECT_EQ(Cell(page->lvCompetitors, 0, 4), QString());
    // Row 1 ("Формула Старт") loses its only competitor. Its count is recomputed by the save that
    // the edit triggers.
    EXPECT_EQ(Cell(page->lvClasses, 1, 3), QStringLiteral("0")) << "counted again by the save";
    EXPECT_EQ(ReadBack()->GetCompetitor(0)->GetClassId(), -1);
    // The competitor sits in a run: the question comes, answered No.
    EXPECT_EQ(Asked(), (std::vector<QString>{"Подтверждение|Обновить информацию в заездах?"}));
}

// The answer to the runs question and what it leads to.
struct UpdateCase {
    const char* name;
    // Answer queued for the question.
    int answer;
    // Start number of the run's entry after the edit.
    int runNumberAfter;
    // Results refreshes expected after the edit.
    int refreshes;
};

class UpdateInRuns : public RegistrationPage, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(UpdateInRuns, AskedForACompetitorInARun)
{
    const UpdateCase& c = GetParam();
    // Shows the run's line-up so its row can be checked after the edit.
    SelectRunInTheEditor();
    responder.Queue(c.answer);
    // Competitor 0 is seated in the run, so changing its number asks about the runs.
    TypeIntoCell(page->lvCompetitors, 0, 1, QStringLiteral("99"));
    ASSERT_EQ(responder.Asked().size(), 1u);
    EXPECT_EQ(responder.Asked()[0].Text, QStringLiteral("Обновить информацию в заездах?"));
    EXPECT_EQ(responder.Asked()[0].Caption, QStringLiteral("Подтверждение"));
    EXPECT_EQ(responder.Asked()[0].Flags, MB_YESNO | MB_ICONQUESTION);
    TRun* run = Event()->GetGroup(0)->GetRun(0);
    // Yes updates the run's entry to 99 and refreshes the results once; No leaves 12 and refreshes
    // nothing.
    EXPECT_EQ(run->GetCompetitor(0)->GetNumber(), c.runNumberAfter);
    EXPECT_EQ(resultRefreshes, c.refreshes);
    EXPECT_EQ(editor->lvRunCompetitorsList->Item(0).SubItems.value(0), QString::number(c.runNumberAfter)) << "the line-up";
    // The registry edit is saved; the runs' update waits for the next save of the event.
    auto back = ReadBack();
    // The registry edit is written at once, but the run's copy in the event file still holds 12.
    EXPECT_EQ(back->GetCompetitor(0)->GetNumber(), 99);
    EXPECT_EQ(back->GetGroup(0)->GetRun(0)->GetCompetitor(0)->GetNumber(), 12);
    // Saving the event writes the run's entry, so the file then matches the answer given.
    Event()->Save(AnsiString(), false);
    EXPECT_EQ(ReadBack()->GetGroup(0)->GetRun(0)->GetCompetitor(0)->GetNumber(), c.runNumberAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdateInRuns,
    ::testing::Values(UpdateCase{"Yes", IDYES, 99, 1}, UpdateCase{"No", IDNO, 12, 0}),
    [](const ::testing::TestParamInfo<UpdateCase>& info) { return std::string(info.param.name); });

TEST_F(RegistrationPage, BadNumberOfACompetitorInARunStillAsksTheUpdateQuestion)
{
    // Queued in the order the boxes come: No to the runs question, then OK to the error.
    responder.Queue(IDNO);
    responder.Queue(IDOK);
    TypeIntoCell(page->lvCompetitors, 0, 1, QStringLiteral("abc"));
    // The model's error box is posted to the main window; the page's question is asked on the spot.
    EXPECT_EQ(Asked(), (std::vector<QString>{"Подтверждение|Обновить информацию в заездах?", "Ошибка|Неверно указан стартовый номер!"}));
    // A number that does not parse keeps the old number, 12.
    EXPECT_EQ(Cell(page->lvCompetitors, 0, 1), QStringLiteral("12"));
}

TEST_F(RegistrationPage, CtrlEnterAddsACompetitorWithTheNumberEditorOpenAndNoSave)
{
    const std::string registry = Registry();
    // Ctrl+Enter on the competitors list appends a competitor.
    Key(page->lvCompetitors, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(page->lvCompetitors->ItemCount(), 5);
    // The new row has number 0, empty texts and transponder 0.
    EXPECT_EQ(Row(page->lvCompetitors, 4), (QStringList{"5", "0", "", "", "", "0"}));
    EXPECT_EQ(page->lvCompetitors->getSelectedItem(), 4);
    EXPECT_EQ(page->lvCompetitors->getSelectedSubItem(), 1);
    ASSERT_TRUE(page->lvCompetitors->EditControl()->isVisible());
    // The cursor opens the number column's text box on the new row.
    EXPECT_EQ(page->lvCompetitors->EditControl()->text(), QStringLiteral("0"));
    // Appending writes nothing yet.
    EXPECT_EQ(Registry(), registry);
    page->lvCompetitors->EditControl()->setText(QStringLiteral("77"));
    // Committing the number saves the registry, new competitor included.
    QTest::keyClick(page->lvCompetitors->EditControl(), Qt::Key_Return);
    ShownWindow::Settle();
    auto back = ReadBack();
    ASSERT_EQ(back->GetCompetitorCount(), 5);
    EXPECT_EQ(back->GetCompetitor(4)->GetNumber(), 77);
}

TEST_F(RegistrationPage, PopupItemsCallTheButtons)
{
    // Each action is checked by the rows it leaves: after this one the competitor list has a fifth
    // row with its editor open, closed by Escape.
    page->L1->trigger();
    EXPECT_EQ(page->lvCompetitors->ItemCount(), 5);
    QTest::keyClick(page->lvCompetitors->EditControl(), Qt::Key_Escape);
    page->N1->trigger();
    EXPECT_EQ(page->lvClasses->ItemCount(), 3);
    QTest::keyClick(page->lvClasses->EditControl(), Qt::Key_Escape);
    // Row 4 is the competitor added above, so removing it returns the list to four rows.
    page->lvCompetitors->SelectItem(4, 0);
    responder.Queue(IDYES);
    page->N3->trigger();
    EXPECT_EQ(page->lvCompetitors->ItemCount(), 4);
    page->lvClasses->SelectItem(0, 0);
    responder.Queue(IDYES);
    page->N2->trigger();
    EXPECT_EQ(page->lvClasses->ItemCount(), 2);
    // One confirmation per removal, both answered Yes.
    EXPECT_EQ(responder.Asked().size(), 2u);
}

TEST_F(RegistrationPage, RemovingOneCompetitorAsksWithItsNameAndTakesItOutOfTheRuns)
{
    SelectRunInTheEditor();
    // The next line seats registry id 1 in the run directly in the model, without refreshing the
    // line-up shown.
    ASSERT_EQ(editor->lvRunCompetitorsList->ItemCount(), 1);
    (void)Event()->GetGroup(0)->GetRun(0)->AddCompetitor(1, platform::Ansi("петров пётр"));
    // Row 0 is "Иванов Иван", who is seated in the run.
    page->lvCompetitors->SelectItem(0, 2);
    responder.Queue(IDNO);
    page->bRemoveCompetitorClick();
    EXPECT_EQ(page->lvCompetitors->ItemCount(), 4);
    // After the remove request, answered No, the line-up shows both seated competitors.
    EXPECT_EQ(editor->lvRunCompetitorsList->ItemCount(), 2) << "the line-up takes its run's count whatever was answered";

    responder.Queue(IDYES);
    // The Delete key asks the same question as the button.
    Key(page->lvCompetitors, Qt::Key_Delete);
    ASSERT_EQ(responder.Asked().size(), 2u);
    // The question names the competitor and warns that all results will be lost.
    EXPECT_EQ(responder.Asked()[1].Text, QStringLiteral("Удалить данные участника\r\n  'Иванов Иван'?\nВсе результаты будут утеряны!"));
    EXPECT_EQ(responder.Asked()[1].Caption, QStringLiteral("Требуется подтверждение"));
    EXPECT_EQ(responder.Asked()[1].Flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(page->lvCompetitors->ItemCount(), 3);
    EXPECT_EQ(page->lvCompetitors->getSelectedItem(), -1);
    // Removal clears both the cursor and the selection.
    EXPECT_EQ(page->lvCompetitors->SelCount(), 0);
    EXPECT_EQ(Cell(page->lvCompetitors, 0, 2), QStringLiteral("петров пётр"));
    // The removed competitor also leaves the run's line-up.
    EXPECT_EQ(editor->lvRunCompetitorsList->ItemCount(), 1);
    auto back = ReadBack();
    EXPECT_EQ(back->GetCompetitorCount(), 3);
    ASSERT_EQ(back->GetGroup(0)->GetRun(0)->GetCompetitorCount(), 1);
    // The saved run keeps only registry id 1.
    EXPECT_EQ(back->GetGroup(0)->GetRun(0)->GetCompetitor(0)->GetRegistryId(), 1);
}

TEST_F(RegistrationPage, RemovingSeveralCompetitorsRemovesExactlyTheSelected)
{
    for (int row = 4; row < 7; ++row) {
        // Three more competitors, numbered 104, 105 and 106 by their rows.
        Event()->AddCompetitor();
        Event()->GetCompetitor(row)->SetNumber(100 + row);
    }
    // Refreshes the page so the list shows all seven competitors.
    page->ShowEvent();
    ASSERT_EQ(page->lvCompetitors->ItemCount(), 7);
    // Rows 2 and 5 are numbers 3 and 105.
    SelectRows(page->lvCompetitors, {2, 5});
    responder.Queue(IDYES);
    page->bRemoveCompetitorClick();
    // With more than one row selected, the question names no competitor.
    EXPECT_EQ(Asked(), (std::vector<QString>{"Требуется подтверждение|Удалить данные участников?\nВсе результаты будут утеряны!"}));
    auto back = ReadBack();
    std::vector<int> numbers;
    for (int i = 0; i < back->GetCompetitorCount(); ++i) numbers.push_back(back->GetCompetitor(i)->GetNumber());
    // Exactly the two selected competitors are gone; the others keep their order.
    EXPECT_EQ(numbers, (std::vector<int>{12, 7, 21, 104, 106}));
    EXPECT_EQ(page->lvCompetitors->ItemCount(), 5);
}

struct SortCase {
    const char* name;
    int column;
    std::vector<int> numbers;   // start numbers in list order after the sort
    // Row the cursor should end on after the sort.
    int cursorRow;              // the cursor starts on row 1, column 3 ("петров пётр", number 7)
};

class SortByColumn : public RegistrationPage, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortByColumn, SortsSavesAndKeepsTheCursorOnItsCompetitor)
{
    const SortCase& c = GetParam();
    page->lvCompetitors->SelectItem(1, 3);
    // The free competitor exists only in memory, so finding it read back proves the sort saves.
    Event()->AddFreeCompetitor(platform::Ansi("Гость"));   // reaches the files only with a save
    // The column-click handler is called directly, without a header click.
    page->lvCompetitorsColumnClick(c.column);
    std::vector<int> numbers;
    for (int i = 0; i < Event()->GetCompetitorCount(); ++i) numbers.push_back(Event()->GetCompetitor(i)->GetNumber());
    EXPECT_EQ(numbers, c.numbers);
    // The cursor follows "петров пётр" to its new row and keeps column 3.
    EXPECT_EQ(page->lvCompetitors->getSelectedItem(), c.cursorRow);
    EXPECT_EQ(page->lvCompetitors->getSelectedSubItem(), 3);
    EXPECT_EQ(Cell(page->lvCompetitors, c.cursorRow, 2), QStringLiteral("петров пётр"));
    std::vector<int> saved;
    auto back = ReadBack();
    for (int i = 0; i < back->GetCompetitorCount(); ++i) saved.push_back(back->GetCompetitor(i)->GetNumber());
    EXPECT_EQ(saved, c.numbers);
    EXPECT_EQ(back->GetFreeCompetitorCount(), 1) << "saved in every case";
}

// Column 0 keeps registry order. Model sorts Kyosho (7), Tamiya (3, 12), Xray (21). Class sorts no
// class (-1) first, then class 0, 1 and 5, with numbers breaking ties. Transponders 0, 1001, 1002
// and 1004 give 3, 12, 7, 21.
INSTANTIATE_TEST_SUITE_P(Cases, SortByColumn,
    ::testing::Values(SortCase{"RowNumberKeepsTheOrder", 0, {12, 7, 3, 21}, 1}, SortCase{"StartNumber", 1, {3, 7, 12, 21}, 1},
        SortCase{"Model", 3, {7, 3, 12, 21}, 0}, SortCase{"ClassThenNumber", 4, {3, 12, 7, 21}, 2},
        SortCase{"Transponder", 5, {3, 12, 7, 21}, 2}),
    [](const ::testing::TestParamInfo<SortCase>& info) { return std::string(info.param.name); });

TEST_F(RegistrationPage, SortingByNameIgnoresLetterCaseAndAHeaderClickSorts)
{
    // Gives competitor 0 a name that differs from "петров пётр" only in letter case.
    Event()->GetCompetitor(0)->SetName(u"Петров Пётр");
    page->lvCompetitors->SelectItem(-1, -1);
    QHeaderView* header = page->lvCompetitors->Header();
    // Clicks the middle of the name column's header section, as an operator would.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(2) + header->sectionSize(2) / 2, header->height() / 2));
    ShownWindow::Settle();
    EXPECT_EQ(U8(Event()->GetCompetitor(0)->GetName()), "Алексеев");
    EXPECT_EQ(U8(Event()->GetCompetitor(3)->GetName()), "Сидоров") << "after both Петров, which compare equal";
    // The two names in the middle compare equal when case is ignored, so either order passes.
    EXPECT_EQ(platform::CompareTextNoCase(Event()->GetCompetitor(1)->GetName(), Event()->GetCompetitor(2)->GetName()), 0);
    // With no cursor before the sort, there is none after it.
    EXPECT_EQ(page->lvCompetitors->getSelectedItem(), -1);
}

TEST_F(RegistrationPage, ClassSubmenuSetsEverySelectedCompetitorWithoutSaving)
{
    const std::string registry = Registry();
    // Rows 0, 2 and 3 are selected; row 1 is already in "Открытый".
    SelectRows(page->lvCompetitors, {0, 2, 3});
    // The first action is "Открытый", id 1, by the submenu's name order.
    page->mSetClass->actions()[0]->trigger();   // "Открытый", id 1
    for (int row : {0, 2, 3}) EXPECT_EQ(Cell(page->lvCompetitors, row, 4), QStringLiteral("О")) << row;
    EXPECT_EQ(Cell(page->lvCompetitors, 1, 4), QStringLiteral("О"));
    // Setting classes from the submenu does not write the registry.
    EXPECT_EQ(Registry(), registry) << "written with the next save only";
    EXPECT_TRUE(responder.Asked().empty());

    // The selection is still rows 0, 2 and 3, so the reset clears their class and leaves row 1
    // alone.
    page->mSetClass->actions().back()->trigger();   // "Сбросить"
    EXPECT_EQ(Cell(page->lvCompetitors, 0, 4), QString());
    EXPECT_EQ(Cell(page->lvCompetitors, 1, 4), QStringLiteral("О"));
    // Only an explicit save writes the reset.
    Event()->Save(AnsiString(), false);
    auto back = ReadBack();
    EXPECT_EQ(back->GetCompetitor(0)->GetClassId(), -1);
    EXPECT_EQ(back->GetCompetitor(1)->GetClassId(), 1);
}

struct DragCase {
    const char* name;
    std::vector<int> rows;            // selected rows of the competitor list
    // Competitor 1 already holds 1002, so 1002 makes the two selected competitors share a
    // transponder.
    int sharedTransponder;            // given to competitor 2 first, 0 for none
    // Sorted, so the check does not depend on seating order.
    std::vector<int32_t> lineUpIds;   // registry ids of the run's line-up after the drop
    // Boxes expected when the drop is made, as "caption|text".
    std::vector<QString> boxes;
};

class DragOntoARun : public RegistrationPage, public ::testing::WithParamInterface<DragCase> {};

// Selected competitors dragged from the page onto the run's node in the editor's tree.
TEST_P(DragOntoARun, CarriesTheSelectedCompetitorsInRowOrder)
{
    const DragCase& c = GetParam();
    if (c.sharedTransponder) Event()->GetCompetitor(2)->SetTransponder(c.sharedTransponder);
    // One OK for each expected error box.
    for (size_t i = 0; i < c.boxes.size(); ++i) responder.Queue(IDOK);
    std::vector<int32_t> ids;
    std::vector<UnicodeString> names;
    TEditableListView* list = page->lvCompetitors;
    list->ClearSelection();
    for (int row : c.rows) list->SetSelected(row, true);
    // Expanding the tree makes the run node visible, so it has a rectangle to drop on.
    editor->tvEvent->expandAll();
    ShownWindow::Settle();
    // Snapshot of the event file, to show that a refused drop writes nothing.
    const std::string eventFile = EventFile();
    QRect cell;
    // Presses on the name cell of the first listed row: row 3 in the first case, which is not the
    // top one.
    ASSERT_TRUE(list->GetSubItemRect(c.rows.front(), 2, cell));
    const QPoint from = cell.center();
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    // A 12-pixel move with the button held starts the drag.
    QTest::mouseMove(list->viewport(), from + QPoint(0, 12));
    ASSERT_TRUE(gui::TDragSession::Active());
    // The payload is read while the drag is still active.
    auto* payload = AsCompetitorDrag(*gui::TDragSession::Payload());
    ASSERT_NE(payload, nullptr);
    ids = payload->registryIds;
    names = payload->names;
    QTreeWidgetItem* runNode = editor->tvEvent->topLevelItem(0)->child(0);
    // The run node's centre is carried from the tree's viewport through screen coordinates into
    // the list's viewport, because the move and release are sent to the viewport that took the
    // press.
    const QPoint onRun = list->viewport()->mapFromGlobal(
        editor->tvEvent->viewport()->mapToGlobal(editor->tvEvent->visualItemRect(runNode).center()));
    QTest::mouseMove(list->viewport(), onRun);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, onRun);
    ShownWindow::Settle();
    EXPECT_FALSE(gui::TDragSession::Active());

    std::vector<int32_t> expectedIds;
    std::vector<UnicodeString> expectedNames;
    // The payload follows ascending row order, whatever order the rows were selected in: rows {3,
    // 1} give rows 1 then 3.
    std::vector<int> ascending = c.rows;
    std::sort(ascending.begin(), ascending.end());
    for (int row : ascending) {
        expectedIds.push_back(Event()->GetCompetitor(row)->GetId());
        expectedNames.push_back(Event()->GetCompetitor(row)->GetName());
    }
    EXPECT_EQ(ids, expectedIds);
    EXPECT_EQ(names, expectedNames);
    EXPECT_EQ(Asked(), c.boxes);
    // Registry ids of the line-up, sorted, so the check ignores seating order.
    auto lineUp = [](const TRun* run) {
        std::vector<int32_t> out;
        for (int i = 0; i < run->GetCompetitorCount(); ++i) out.push_back(run->GetCompetitor(i)->GetRegistryId());
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(lineUp(Event()->GetGroup(0)->GetRun(0)), c.lineUpIds);
    // The same line-up must be in memory and in the saved file.
    EXPECT_EQ(lineUp(ReadBack()->GetGroup(0)->GetRun(0)), c.lineUpIds);
    if (!c.boxes.empty()) {
        EXPECT_EQ(EventFile(), eventFile) << "a refused drop saves nothing";
    }
}

// Rows 3 and 1 add registry ids 1 and 3 to the seated 0. A shared transponder refuses the whole
// drop, leaving only 0.
INSTANTIATE_TEST_SUITE_P(Cases, DragOntoARun,
    ::testing::Values(DragCase{"TwoRowsAreAdded", {3, 1}, 0, {0, 1, 3}, {}},
        DragCase{"SharedTransponderIsRefused", {1, 2}, 1002, {0},
                 {"Ошибка|Одновременное участие\r\nв заезде с одинаковыми\r\nдатчиками недопустимо."}}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

TEST_F(RegistrationPage, ALineUpRowDoubleClickedSelectsItsCompetitorScrolledIntoView)
{
    // Sixty more competitors give 64 rows, more than the list shows at once.
    for (int i = 0; i < 60; ++i) Event()->AddCompetitor();
    page->ShowEvent();
    TRun* run = Event()->GetGroup(0)->GetRun(0);
    (void)run->AddCompetitor(Event()->GetCompetitor(55)->GetId(), platform::Ansi("Новичок"));
    SelectRunInTheEditor();
    // Row 0 is preselected to show that the double-click replaces the selection instead of adding
    // to it.
    page->lvCompetitors->SetSelected(0, true);
    int row = -1;
    // Finds the line-up row of competitor 55 by registry id, since the line-up has its own order.
    for (int i = 0; i < run->GetCompetitorCount(); ++i)
        if (run->GetCompetitor(i)->GetRegistryId() == Event()->GetCompetitor(55)->GetId()) row = i;
    editor->lvRunCompetitorsList->SelectItem(row, 0);
    editor->lvRunCompetitorsListDblClick();
    // Exactly one row, 55, is selected, with the cursor on the number column.
    EXPECT_EQ(page->lvCompetitors->SelCount(), 1);
    EXPECT_TRUE(page->lvCompetitors->IsSelected(55));
    EXPECT_EQ(page->lvCompetitors->getSelectedItem(), 55);
    EXPECT_EQ(page->lvCompetitors->getSelectedSubItem(), 1);
    const int top = page->lvCompetitors->TopIndex();
    // Row 55 is scrolled into the visible range.
    EXPECT_TRUE(top <= 55 && 55 < top + page->lvCompetitors->VisibleRowCount()) << top;
}

TEST_F(RegistrationPage, TheConfigurationKeepsThePagesControlsAndNoMenus)
{
    form->SaveConfig();
    // The configuration is written under the data root, in Data/config.ini.
    const std::string config = ReadFileBytes(data.Root() + "/Data/config.ini");
    // The page's control has an entry in the configuration.
    EXPECT_NE(config.find("WINDOW:PageControl1" + N), std::string::npos);
    // The popup menus and the class submenu leave nothing in the configuration.
    EXPECT_EQ(config.find("Popup"), std::string::npos);
    EXPECT_EQ(config.find("mSetClass"), std::string::npos);
}

TEST_F(RegistrationPage, SchemesButtonAndTheRunSettingsDialogRunItsHook)
{
    int opened = 0;
    // Counts calls of the hook instead of opening the schemes window.
    page->openPointsSchemas = [&] { ++opened; };
    page->bPointsSchemas->click();
    EXPECT_EQ(opened, 1);
    // The run settings dialog receives a callable that ends in the same hook.
    ASSERT_TRUE(editor->runSettingsForm->showPointsSchemas);
    editor->runSettingsForm->showPointsSchemas();
    EXPECT_EQ(opened, 2);
    // The editor's rebuild callback must be set once the windows are made.
    ASSERT_TRUE(editor->rebuildPilotsTable);
}

// At the main window's design size the registration tab (this page and the groups editor beside it)
// shows every caption whole, the classes list's column "Схема очков" among them.
TEST_F(RegistrationPage, EveryCaptionIsWholeAtTheDesignSize)
{
    // More classes than the list shows, so its vertical scroll bar takes its room too.
    for (const char* name : {"Юниоры", "Ветераны", "Женщины", "Любители", "Профи"}) Event()->AddClass(platform::Ansi(name));
    // SortClasses returns the class count, which becomes the list's item count: 7 rows with the
    // fixture's two.
    page->lvClasses->SetItemCount(Event()->SortClasses());
    // The main window's design size.
    form->resize(1008, 677);
    ShownWindow::Settle();
    // Lists every caption not shown whole; the joined list becomes the failure message.
    const QStringList cut = testsupport::CutCaptions(form.get());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
    // Saves an image of the classes list.
    testsupport::SaveScreen(page->gbClasses, QStringLiteral("classes_list"));
}

TEST_F(RegistrationPage, Screen)
{
    // At the design size, with a run shown and a name cell under the cursor.
    form->resize(1008, 677);
    SelectRunInTheEditor();
    page->lvCompetitors->SelectItem(1, 2);
    ShownWindow::Settle();
    // The saved screen must not be blank.
    EXPECT_FALSE(testsupport::IsBlank(testsupport::SaveScreen(form.get(), QStringLiteral("registration_page"))));
    // No column header is cut short.
    EXPECT_EQ(testsupport::HeadersCutShort(form.get()).join(QStringLiteral(", ")).toStdString(), "");
    // Every competitor's texts whole, the class that the registry lost ("UNKNWN") among them.
    ASSERT_EQ(Cell(page->lvCompetitors, 3, 4), QStringLiteral("UNKNWN"));
    // Lists every competitor cell whose text is cut short.
    const QStringList cells = testsupport::CellsCutShort(page->lvCompetitors);
    EXPECT_TRUE(cells.isEmpty()) << cells.join(QStringLiteral("; ")).toStdString();
    // Opens the editor on the cursor's cell, row 1's name.
    page->lvCompetitors->startEditCell();
    ShownWindow::Settle();
    EXPECT_FALSE(testsupport::IsBlank(testsupport::SaveScreen(form.get(), QStringLiteral("registration_page_editing"))));
    // The text box stands over the name it edits.
    QLineEdit* edit = page->lvCompetitors->EditControl();
    ASSERT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("петров пётр"));
    QRect cell;
    ASSERT_TRUE(page->lvCompetitors->GetSubItemRect(1, 2, cell));
    // The text box covers exactly the cell it edits.
    EXPECT_EQ(edit->geometry(), cell);
    page->lvCompetitors->endEdit(0);
}

} // namespace
