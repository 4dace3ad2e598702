/*
 * Exercises the event editor docked in the main window over an event file built on disk by the
 * fixture: two groups, three runs and five registered competitors. Tests drive the editor through
 * buttons, menu actions, keys, mouse events and simulated drags. Message boxes, popup menus and
 * the run settings dialog are answered by a ScriptedResponder in the order queued, and every
 * request is recorded. The fixture listens to the run session in place of the run window. Results
 * are checked in four places: the tree, both schedule lists, the in-memory line-ups and what a
 * second event reads back from the file. Parameterised suites subclass the fixture and reach its
 * helpers from case lambdas.
 */
#include "app/fEventForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/EventFolders.h"
#include "app/Frunsettingsform.h"
#include "app/ProgramWiring.h"
#include "app/TmainForm.h"
#include "controls/DragPayloads.h"
#include "controls/TEditableListView.h"
#include "engine/TRun.h"
#include "model/TCompetitorInfo.h"
#include "model/TGroup.h"
#include "model/TSportEvent.h"
#include "platform/gui/align.h"
#include "platform/gui/drag.h"
#include "platform/gui/graphics.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "support/recording_scoreboard.h"
#include "support/clock.h"
#include "support/qt/cell_editing.h"
#include "support/qt/scripted_responder.h"
#include "support/qt/widget_harness.h"
#include "support/quiet_session.h"
#include "support/registered_competitor.h"
#include "support/temp_folder.h"

using testsupport::ScriptedResponder;
using testsupport::ShownWindow;
using testsupport::TypeIntoCell;

namespace {

using Lines = std::vector<std::string>;

// The first start time the add-run dialog proposes is this instant, which is why the three-add
// test expects 14:00 first.
constexpr int64_t kTwoPm = 1714572000000LL;   // 01.05.2024 14:00:00 on the test clock

// Run and group names are kept as CP1251 bytes in the model. Converting them to UTF-8 lets every
// expected Lines value be written as a plain UTF-8 literal.
std::string U(const std::string& cp1251) { return platform::Cp1251ToUtf8(cp1251); }
// The QString overload lets widget captions and model strings go through the same name when a
// Lines row is built.
std::string U(const QString& text) { return text.toStdString(); }

// The main window with the editor and the run settings dialog over an event in the Default folder:
// groups "Класс А" (R1 10:00, R2 11:00) and "Класс Б" (R3 09:00), a registry of five competitors, and
// R1 seating the first three. In place of the run window the fixture records what the session
// publishes of what the editor asks of it, and a recording board its scoreboard updates.
class Editor : public ::testing::Test, public TRunSessionListener {
protected:
    // Builds the event and writes it to disk first, then opens it through the main window. The
    // order matters: the window must find the groups, runs and competitors made here.
    Editor()
    {
        // This must be the same folder that EventFile, FileTree and FileLineUp read back.
        const std::string folder = Events() + "/Default";
        platform::ForceDirectories(folder);
        {
            // The inner scope ends this event's life before the main window opens the same folder.
            // Tests therefore always work on the window's own event, never on this one.
            TSportEvent event("", Events(), nullptr, folder);
            // Numbers 1 to 5 get transponders 101 to 105, so no two differ by default. Transponder
            // tests overwrite some of them to make clashes.
            for (const auto& [number, name] : {std::pair{1, "Иванов"}, {2, "Петров"}, {3, "Сидоров"}, {4, "Козлов"}, {5, "Орлов"}})
                testsupport::Register(event, {.number = number, .name = name, .transponder = 100 + number});
            // Group 0 is Класс А and group 1 is Класс Б. Tests select groups by these indexes.
            Dravik::TGroup* a = event.AddGroup(platform::Ansi("Класс А"));
            Run(event, a, "R1", 10, 0);
            Run(event, a, "R2", 11, 0);
            Run(event, event.AddGroup(platform::Ansi("Класс Б")), "R3", 9, 0);
            // R1 is run 0 of group 0 because Run sorts each group by start, and 10:00 comes before
            // 11:00.
            TRun* r1 = event.GetGroup(0)->GetRun(0);
            for (int i = 0; i < 3; ++i) {
                const TCompetitorInfo* c = event.GetCompetitor(i);
                // Registry names are UTF-16 and run names are CP1251. Each name is converted as it
                // is seated, giving R1 Иванов, Петров and Сидоров.
                r1->AddCompetitor(c->GetId(), platform::Utf16ToCp1251(c->GetName()));
            }
        }
        form = std::make_unique<TmainForm>(app::PrepareDataRoot(), session);
        // The editor is a Qt child of eventPanel, which deletes it along with the main window. The
        // fixture therefore keeps only a raw pointer.
        editor = new TEventForm(form->eventPanel);
        app::DockEditor(*form, *editor);
        // The dialog is parented to the main window and handed to the editor, so the editor opens
        // this very instance. AnswerSettings casts the request's window back to this type.
        settings = new TrunSettingsForm(form->DataRoot(), form.get());
        editor->runSettingsForm = settings;
        // Registering makes ShownRunChanged, ResultsChanged and LogChanged feed the counters
        // below. The destructor unregisters it.
        session.AddListener(this);
        // Scoreboard traffic goes to the recording board, and the transponder test counts its
        // ResetResults calls.
        session.Libraries().UseScoreboard(&board);
        // Both hooks are replaced by counters, so a test can tell how often the editor asked for
        // pilots to be rebuilt and source runs refilled.
        editor->rebuildPilotsTable = [this] { ++pilotRebuilds; };
        editor->fillSourceRuns = [this] { ++sourceRefills; };
        // The session lets go of its shown run when the event announces that it goes.
        form->Notices().Add(&session);
        // Drops find their target on the screen: the whole window lies on the offscreen screen.
        form->move(0, 0);
        // Fixing the size keeps tree rows and line-up rows on screen where NodePoint and RowPoint
        // look for them.
        form->resize(800, 560);
        // The registration panel is held at a fixed size in the page's align layout, giving the
        // rest of the page a known size. The screenshot test sets its own.
        static_cast<gui::TAlignLayout*>(form->tsRegPage->layout())->SetSize(form->regPanel, 120);
        form->show();
        // The window settles before shownCalls is cleared, so calls made while opening never count
        // against a test.
        ShownWindow::Settle();
        shownCalls.clear();
    }
    // The session is unregistered while every member still exists, so it cannot call into a
    // fixture being torn down.
    ~Editor() override { session.RemoveListener(this); }
    // Every call is kept, nullptr included. A deletion that lets go of the shown run shows up as a
    // single nullptr.
    void ShownRunChanged(TRun* run, bool) override { shownCalls.push_back(run); }
    void ResultsChanged() override { ++refreshes; }
    void LogChanged(TLogFollow) override { ++logRefreshes; }
    // The run the session shows when the test begins (not one of the calls the test looks at).
    void Shown(TRun* run)
    {
        // Clearing right after leaves only the calls the tested action makes.
        session.ShowRun(run);
        shownCalls.clear();
    }
    // Every run is dated 1 May 2024, the test clock's day. Sorting after each add keeps a group's
    // runs in start order, whatever the order they were added in.
    static void Run(TSportEvent& event, Dravik::TGroup* group, const char* name, int h, int m)
    {
        TRun* run = event.AddRun(group, name);
        run->SetDate(platform::EncodeDate(2024, 5, 1));
        run->SetTime(platform::EncodeTime(h, m, 0, 0));
        group->SortRunsByStart();
    }
    std::string Events() const { return data.Root() + "/Data/Events"; }
    std::string EventFile() const { return Events() + "/Default/default.evt"; }
    TSportEvent& Event() const { return *form->CurrentEvent(); }
    // Searches every group's runs in order and returns the first run whose stored name matches, or
    // nullptr. Cyrillic names must be passed through platform::Ansi to match. A nullptr result is
    // how the deletion tests prove a run went.
    TRun* RunNamed(const std::string& name) const
    {
        for (int g = 0; g < Event().GetGroupCount(); ++g)
            for (int r = 0; r < Event().GetGroup(g)->GetRunsCount(); ++r)
                if (Event().GetGroup(g)->GetRun(r)->GetName() == name) return Event().GetGroup(g)->GetRun(r);
        return nullptr;
    }
    // Looks only at the top two tree levels: group nodes and their run children. It compares each
    // node's data pointer with the model object, and returns nullptr when no node holds it.
    gui::TTreeNode* NodeOf(const void* data) const
    {
        for (int g = 0; g < editor->tvEvent->topLevelItemCount(); ++g) {
            gui::TTreeNode* group = editor->tvEvent->topLevelItem(g);
            if (gui::TTreeView::Data(group) == data) return group;
            for (int r = 0; r < group->childCount(); ++r)
                if (gui::TTreeView::Data(group->child(r)) == data) return group->child(r);
        }
        return nullptr;
    }
    // Settling lets the selection handlers, such as the line-up refill, run before the test
    // asserts anything.
    void Select(const void* data)
    {
        editor->tvEvent->SetSelected(NodeOf(data));
        ShownWindow::Settle();
    }
    // Produces each group caption followed by its run captions, indented by two spaces. This is
    // the same shape as FileTree, so the two compare directly.
    Lines Tree() const
    {
        Lines out;
        for (int g = 0; g < editor->tvEvent->topLevelItemCount(); ++g) {
            gui::TTreeNode* group = editor->tvEvent->topLevelItem(g);
            out.push_back(U(group->text(0)));
            for (int r = 0; r < group->childCount(); ++r) out.push_back("  " + U(group->child(r)->text(0)));
        }
        return out;
    }
    // Each row becomes start|run|group. QList::value returns an empty string for a missing
    // sub-item, so a group renamed to "" gives "09:00|R3|".
    static Lines Schedule(const TEditableListView* list)
    {
        Lines out;
        for (int row = 0; row < list->ItemCount(); ++row) {
            const gui::TListItem item = list->Item(row);
            out.push_back(U(item.Caption) + "|" + U(item.SubItems.value(0)) + "|" + U(item.SubItems.value(1)));
        }
        return out;
    }
    // The groups and runs of the event file, read by a second event, as the tree shows them.
    Lines FileTree() const
    {
        // A second event opened on the same folder sees only what was written to the file, not the
        // open event's memory. Its run lines rebuild the tree's "hh:nn - name" captions.
        TSportEvent copy("", Events(), nullptr, Events() + "/Default");
        Lines out;
        for (int g = 0; g < copy.GetGroupCount(); ++g) {
            Dravik::TGroup* group = copy.GetGroup(g);
            out.push_back(U(group->GetName()));
            for (int r = 0; r < group->GetRunsCount(); ++r)
                out.push_back("  " + platform::FormatDateTime("hh:nn", group->GetRun(r)->GetTime()) + " - " + U(group->GetRun(r)->GetName()));
        }
        return out;
    }
    // Names of a run's line-up in the event file, with their pilot ids.
    Lines FileLineUp(const std::string& runName) const
    {
        // Collects the line-up of every run with that name in any group. The tests keep run names
        // unique.
        TSportEvent copy("", Events(), nullptr, Events() + "/Default");
        Lines out;
        for (int g = 0; g < copy.GetGroupCount(); ++g)
            for (int r = 0; r < copy.GetGroup(g)->GetRunsCount(); ++r) {
                TRun* run = copy.GetGroup(g)->GetRun(r);
                if (run->GetName() != runName) continue;
                // Registered competitors seated without a pilot carry -1, for example "Иванов/-1".
                // Pilots dropped from Pilots() carry 11, 12 and so on.
                for (int i = 0; i < run->GetCompetitorCount(); ++i)
                    out.push_back(U(run->GetCompetitor(i)->GetName()) + "/" + std::to_string(run->GetCompetitor(i)->freeCompetitorId));
            }
        return out;
    }
    static Lines LineUp(const TRun* run)
    {
        Lines out;
        for (int i = 0; i < run->GetCompetitorCount(); ++i)
            out.push_back(U(run->GetCompetitor(i)->GetName()) + "/" + std::to_string(run->GetCompetitor(i)->freeCompetitorId));
        return out;
    }
    // Answers the run settings dialog: fills it as the operator would and closes it with result.
    void AnswerSettings(int result, std::function<void(TrunSettingsForm&)> fill = nullptr)
    {
        // The queued answer runs when the editor opens the dialog. FormShow runs first and fill
        // second, so the operator's edits land after the dialog has set its fields. The returned
        // code is what the editor gets as the dialog's result.
        responder.Queue([result, fill](const gui::TDialogRequest& request) {
            auto* dialog = static_cast<TrunSettingsForm*>(request.Window);
            dialog->FormShow();
            if (fill) fill(*dialog);
            return gui::TDialogAnswer{result, QString()};
        });
    }
    static std::function<void(TrunSettingsForm&)> NameAndTime(const char* name, int h, int m)
    {
        // The lambda copies the name pointer, so the text must outlive the call. Every caller
        // passes a string literal.
        return [=](TrunSettingsForm& f) {
            f.eRunName->setText(QString::fromUtf8(name));
            f.dtStartTime->setTime(QTime(h, m));
        };
    }
    // A drag of our drag session dropped on a point of a widget.
    static bool DropOn(QWidget* widget, QPoint local, std::unique_ptr<gui::TDragObjectEx> payload)
    {
        // This goes through the program's own drag session, not an OS drag. It starts with the
        // payload, moves to the point and drops there, all in global coordinates.
        gui::TDragSession::Begin(std::move(payload));
        const QPoint global = widget->mapToGlobal(local);
        gui::TDragSession::MoveTo(global);
        // The result is whether a target accepted the drop. A drop that is refused afterwards with
        // a message box still counts as accepted.
        const bool dropped = gui::TDragSession::DropAt(global);
        ShownWindow::Settle();
        return dropped;
    }
    QPoint NodePoint(const void* data) const
    {
        // visualItemRect is in viewport coordinates. The centre is mapped to the tree widget
        // itself because DropOn maps from whatever widget it is given.
        return editor->tvEvent->viewport()->mapTo(editor->tvEvent, editor->tvEvent->visualItemRect(NodeOf(data)).center());
    }
    QPoint RowPoint(int row) const
    {
        QRect r;
        // Column 3 is the name column, as the row texts in LineUpRowsAndTheirLook show. A failed
        // lookup leaves r empty and marks the test failed.
        EXPECT_TRUE(editor->lvRunCompetitorsList->GetSubItemRect(row, 3, r));
        return editor->lvRunCompetitorsList->viewport()->mapTo(editor->lvRunCompetitorsList, r.center());
    }
    std::unique_ptr<TCompetitorDragObject> Registry(std::initializer_list<int> indexes) const
    {
        auto payload = std::make_unique<TCompetitorDragObject>();
        for (int i : indexes) payload->Add(Event().GetCompetitor(i)->GetId(), Event().GetCompetitor(i)->GetName());
        return payload;
    }
    static std::unique_ptr<TFreeCompetitorDragObject> Pilots(int count)
    {
        auto payload = std::make_unique<TFreeCompetitorDragObject>();
        // Pilot k gets id 10 + k and the name "Пилот k". Only counts up to 9 give a single digit.
        for (int k = 1; k <= count; ++k) payload->Add(10 + k, u"Пилот " + std::u16string(1, static_cast<char16_t>(u'0' + k)));
        return payload;
    }

    // Constructed first so the clock is fixed before anything reads the time. It can be advanced
    // through clock.clock.
    testsupport::ScopedClock clock{kTwoPm};
    testsupport::TempDataRoot data;
    ScriptedResponder responder;
    // Declared before the session so it is destroyed after it: the session holds a pointer to it
    // from the constructor on.
    RecordingScoreboard board;
    // Before the window, which holds it.
    TRunSession session{testsupport::QuietSession(std::string(), testsupport::ResultsFeed::kOnFreePorts)};
    std::unique_ptr<TmainForm> form;
    TEventForm* editor = nullptr;
    TrunSettingsForm* settings = nullptr;
    // Run pointers passed to ShownRunChanged, in order.
    std::vector<TRun*> shownCalls;
    // Counts of ResultsChanged, LogChanged and the two editor hooks, each since construction.
    int refreshes = 0, logRefreshes = 0, pilotRebuilds = 0, sourceRefills = 0;
};

// Groups appear in insertion order and runs within a group by start time.
const Lines kStartTree = {"Класс А", "  10:00 - R1", "  11:00 - R2", "Класс Б", "  09:00 - R3"};
// Both schedule lists sort by start time across groups, so R3 at 09:00 leads even though its group
// is second.
const Lines kStartSchedule = {"09:00|R3|Класс Б", "10:00|R1|Класс А", "11:00|R2|Класс А"};

TEST_F(Editor, ShowsTheOpenEventInTheTreeAndBothSchedules)
{
    EXPECT_EQ(editor->parentWidget(), form->eventPanel);
    EXPECT_EQ(Tree(), kStartTree);
    EXPECT_EQ(Schedule(editor->lvSchedule), kStartSchedule);
    EXPECT_EQ(Schedule(form->lvSchedule), kStartSchedule);
    // The first group's node is open, so the runs are visible rows for NodePoint and drops.
    EXPECT_TRUE(editor->tvEvent->isExpanded(editor->tvEvent->model()->index(0, 0)));
    // A run's schedule title is its group's name.
    EXPECT_EQ(editor->GetRunScheduleTitle(RunNamed("R3")), platform::Ansi("Класс Б"));
}

// --- add, rename, delete: the tree, both schedules and the event file ---

struct TreeCase {
    // The act does the operation. The expected tree is checked against both the widget and the
    // file, and the expected schedule against both lists.
    const char* name;
    std::function<void(Editor&)> act;
    Lines tree;
    Lines schedule;
};

// Case lambdas get an Editor& and cast it to this type. These using declarations and accessors
// make the protected helpers reachable from there.
class EditorTree : public Editor, public ::testing::WithParamInterface<TreeCase> {
public:
    using Editor::AnswerSettings;
    using Editor::NameAndTime;
    using Editor::RunNamed;
    using Editor::Select;
    ScriptedResponder& Responder() { return responder; }
    TEventForm* Window() { return editor; }
    TSportEvent& Open() { return Event(); }
};

TEST_P(EditorTree, FollowsTheOperation)
{
    GetParam().act(*this);
    ShownWindow::Settle();
    // Every queued answer must have been used, so a dialog that should have opened but did not
    // fails the case.
    EXPECT_TRUE(responder.AllAnswered());
    EXPECT_EQ(Tree(), GetParam().tree);
    EXPECT_EQ(Schedule(editor->lvSchedule), GetParam().schedule);
    EXPECT_EQ(Schedule(form->lvSchedule), GetParam().schedule);
    EXPECT_EQ(FileTree(), GetParam().tree);
}

// Expects the in-place line editor to hold focus once events settle. The ASSERT returns from this
// helper only, and the case's own checks still run.
void TypeIntoTheEditor(const QString& text, Qt::Key end)
{
    ShownWindow::Settle();
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    // Typed as one input (the test keyboard knows no Cyrillic keys); nothing typed empties the field.
    if (text.isEmpty()) edit->del();
    else edit->insert(text);
    // Return commits the text. Escape keeps the name the new group was given, "Новая группа" in
    // the first case.
    QTest::keyClick(edit, end);
    ShownWindow::Settle();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditorTree,
    ::testing::Values(
        TreeCase{"NewGroupKeepsItsNameOnEsc",
                 [](Editor& e) {
                     auto& t = static_cast<EditorTree&>(e);
                     t.Window()->bAddGroupClick();
                     TypeIntoTheEditor(QString(), Qt::Key_Escape);
                 },
                 {"Класс А", "  10:00 - R1", "  11:00 - R2", "Класс Б", "  09:00 - R3", "Новая группа"},
                 kStartSchedule},
        TreeCase{"NewGroupNamedAtOnce",
                 [](Editor& e) {
                     static_cast<EditorTree&>(e).Window()->bAddGroupClick();
                     TypeIntoTheEditor(QStringLiteral("Финалы"), Qt::Key_Return);
                 },
                 {"Класс А", "  10:00 - R1", "  11:00 - R2", "Класс Б", "  09:00 - R3", "Финалы"},
                 kStartSchedule},
        TreeCase{"RenameGroupByF2RenamesItsScheduleRows",
                 [](Editor& e) {
                     auto& t = static_cast<EditorTree&>(e);
                     // Group 0 is Класс А. Its new name must also reach the group column of its
                     // two schedule rows.
                     t.Select(t.Open().GetGroup(0));
                     QTest::keyClick(t.Window()->tvEvent, Qt::Key_F2);
                     TypeIntoTheEditor(QStringLiteral("Юниоры"), Qt::Key_Return);
                 },
                 {"Юниоры", "  10:00 - R1", "  11:00 - R2", "Класс Б", "  09:00 - R3"},
                 {"09:00|R3|Класс Б", "10:00|R1|Юниоры", "11:00|R2|Юниоры"}},
        TreeCase{"EditButtonRenamesTheSelectedGroup",
                 [](Editor& e) {
                     auto& t = static_cast<EditorTree&>(e);
                     t.Select(t.Open().GetGroup(1));
                     QTest::mouseClick(t.Window()->bEditGroup, Qt::LeftButton);
                     TypeIntoTheEditor(QString(), Qt::Key_Return);   // an empty name is taken
                 },
                 {"Класс А", "  10:00 - R1", "  11:00 - R2", "", "  09:00 - R3"},
                 {"09:00|R3|", "10:00|R1|Класс А", "11:00|R2|Класс А"}},
        TreeCase{"F2OnARunRenamesNothing",
                 [](Editor& e) {
                     auto& t = static_cast<EditorTree&>(e);
                     t.Select(t.RunNamed("R1"));
                     QTest::keyClick(t.Window()->tvEvent, Qt::Key_F2);
                     ShownWindow::Settle();
                     // F2 on a run node opens no line editor, so nothing holding focus is a
                     // QLineEdit.
                     EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
                 },
                 kStartTree, kStartSchedule},
        TreeCase{"NewRunGoesLastInItsGroupEvenWhenEarlier",
                 [](Editor& e) {
                     auto& t = static_cast<EditorTree&>(e);
                     t.Select(t.RunNamed("R1"));
                     // R0 starts at 08:00, before both runs of the group. The tree still puts it
                     // last while both schedules put it first.
                     t.AnswerSettings(gui::mrOk, EditorTree::NameAndTime("R0", 8, 0));
                     QTest::mouseClick(t.Window()->bAddRun, Qt::LeftButton);
                 },
                 {"Класс А", "  10:00 - R1", "  11:00 - R2", "  08:00 - R0", "Класс Б", "  09:00 - R3"},
                 {"08:00|R0|Класс А", "09:00|R3|Класс Б", "10:00|R1|Класс А", "11:00|R2|Класс А"}},
        TreeCase{"EditedRunResortsItsGroup",
                 [](Editor& e) {
                     auto& t = static_cast<EditorTree&>(e);
                     t.Select(t.RunNamed("R2"));
                     // Moving R2 to 09:30 puts it before R1 in its group and between R3 and R1 in
                     // the schedules.
                     t.AnswerSettings(gui::mrOk, EditorTree::NameAndTime("R2", 9, 30));
                     QTest::mouseClick(t.Window()->bEditRun, Qt::LeftButton);
                 },
                 {"Класс А", "  09:30 - R2", "  10:00 - R1", "Класс Б", "  09:00 - R3"},
                 {"09:00|R3|Класс Б", "09:30|R2|Класс А", "10:00|R1|Класс А"}},
        TreeCase{"CancelledEditChangesNothing",
                 [](Editor& e) {
                     auto& t = static_cast<EditorTree&>(e);
                     t.Select(t.RunNamed("R2"));
                     t.AnswerSettings(gui::mrCancel, EditorTree::NameAndTime("X", 7, 0));
                     // The settings open for the selected R2 and are answered with cancel after
                     // the name and time were changed, so nothing of the edit may remain.
                     t.Window()->tvEventDblClick();
                 },
                 kStartTree, kStartSchedule},
        TreeCase{"CancelledAddCreatesNothing",
                 [](Editor& e) {
                     auto& t = static_cast<EditorTree&>(e);
                     t.Select(t.Open().GetGroup(1));
                     // The dialog is cancelled without a fill. AllAnswered proves it was opened,
                     // so no new run may appear.
                     t.AnswerSettings(gui::mrCancel);
                     t.Window()->N2->trigger();
                 },
                 kStartTree, kStartSchedule},
        TreeCase{"DeleteRun",
                 [](Editor& e) {
                     auto& t = static_cast<EditorTree&>(e);
                     t.Select(t.RunNamed("R1"));
                     // Yes to the confirmation that the next three checks read back.
                     t.Responder().Queue(IDYES);
                     QTest::mouseClick(t.Window()->bDeleteRun, Qt::LeftButton);
                     EXPECT_EQ(t.Responder().Asked().back().Text, QStringLiteral("Удалить заезд 'R1'?\r\nВсе данные заезда будут утеряны!"));
                     EXPECT_EQ(t.Responder().Asked().back().Caption, QStringLiteral("Требуется подтверждение"));
                     EXPECT_EQ(t.Responder().Asked().back().Flags, static_cast<uint32_t>(MB_YESNO | MB_ICONQUESTION));
                 },
                 {"Класс А", "  11:00 - R2", "Класс Б", "  09:00 - R3"},
                 {"09:00|R3|Класс Б", "11:00|R2|Класс А"}},
        TreeCase{"DeleteRunAnsweredNo",
                 [](Editor& e) {
                     auto& t = static_cast<EditorTree&>(e);
                     t.Select(t.RunNamed("R1"));
                     // No to the confirmation keeps R1 everywhere, in the file too.
                     t.Responder().Queue(IDNO);
                     t.Window()->N4->trigger();
                 },
                 kStartTree, kStartSchedule},
        TreeCase{"DeleteGroupTakesItsRuns",
                 [](Editor& e) {
                     auto& t = static_cast<EditorTree&>(e);
                     t.Select(t.Open().GetGroup(0));
                     t.Responder().Queue(IDYES);
                     // Deleting group 0 takes R1 and R2 with it, from both schedules and from the
                     // file.
                     t.Window()->N4->trigger();
                     EXPECT_EQ(t.Responder().Asked().back().Text,
                               QStringLiteral("Удалить группу 'Класс А'?\r\nВсе данные этой группы будут утеряны!"));
                 },
                 {"Класс Б", "  09:00 - R3"},
                 {"09:00|R3|Класс Б"}}),
    [](const auto& info) { return std::string(info.param.name); });

// mrYes closes the dialog as "OK and add new", so a single click opens it three times. Each
// proposal is read before the operator's edits. Q1 lasts 30 minutes, so Q2 is proposed at 14:30.
// Q2 keeps the dialog's duration and Q3 is proposed at 14:40.
TEST_F(Editor, OkAndAddNewThreeTimesAddsThreeRunsToTheGroupEachProposedAfterThePrevious)
{
    // Group 1 is Класс Б, so all new runs follow R3 there.
    Select(Event().GetGroup(1));
    std::vector<std::string> proposed, names;
    std::vector<bool> continueShown;
    auto record = [&](TrunSettingsForm& f) {
        const QDateTime start(f.dtStartDate->date(), f.dtStartTime->time());
        proposed.push_back(start.toString(QStringLiteral("dd.MM.yyyy HH:mm")).toStdString());
        names.push_back(f.eRunName->text().toStdString());
        continueShown.push_back(!f.bAddContinue->isHidden());
    };
    AnswerSettings(gui::mrYes, [&](TrunSettingsForm& f) {
        record(f);
        f.eRunName->setText(QStringLiteral("Q1"));
        f.cbFinishMode->setCurrentIndex(2);
        f.dtRunDuration->setTime(QTime(0, 30));
    });
    AnswerSettings(gui::mrYes, [&](TrunSettingsForm& f) {
        record(f);
        f.eRunName->setText(QStringLiteral("Q2"));
        f.cbFinishMode->setCurrentIndex(1);
    });
    AnswerSettings(gui::mrOk, [&](TrunSettingsForm& f) {
        record(f);
        f.eRunName->setText(QStringLiteral("Q3"));
    });
    editor->bAddRunClick();
    EXPECT_TRUE(responder.AllAnswered());
    EXPECT_EQ(proposed, (Lines{"01.05.2024 14:00", "01.05.2024 14:30", "01.05.2024 14:40"}));
    EXPECT_EQ(names, (Lines{"Новый заезд", "Новый заезд", "Новый заезд"}));
    EXPECT_EQ(continueShown, (std::vector<bool>{true, true, true}));
    // The continue button is hidden again on the kept dialog once the chain ends with a plain OK.
    EXPECT_TRUE(settings->bAddContinue->isHidden());
    const Lines tree = {"Класс А", "  10:00 - R1", "  11:00 - R2", "Класс Б", "  09:00 - R3", "  14:00 - Q1", "  14:30 - Q2", "  14:40 - Q3"};
    EXPECT_EQ(Tree(), tree);
    EXPECT_EQ(FileTree(), tree);
    // 1800000 ms is the 30-minute duration set on Q1.
    EXPECT_EQ(RunNamed("Q1")->GetTotalTime(), 1800000);
    EXPECT_EQ(Schedule(form->lvSchedule).back(), "14:40|Q3|Класс Б");
    // The next add after a cancel proposes what the last written run left.
    AnswerSettings(gui::mrCancel, [&](TrunSettingsForm& f) { record(f); });
    editor->bAddRunClick();
    // Q3 starts at 14:40, and the next proposal follows it ten minutes later, even though the
    // cancel wrote nothing.
    EXPECT_EQ(proposed.back(), "01.05.2024 14:50");
}

TEST_F(Editor, AddingARunWithNothingSelectedAsksForAGroup)
{
    // With nothing selected the editor has no group to add to, so it warns and opens no settings
    // dialog.
    editor->tvEvent->SetSelected(nullptr);
    responder.Queue(IDOK);
    editor->bAddRunClick();
    ASSERT_EQ(responder.Asked().size(), 1u);
    EXPECT_EQ(responder.Asked()[0].Text, QStringLiteral("Укажите группу, в которую добавлять заезд"));
    EXPECT_EQ(responder.Asked()[0].Caption, QStringLiteral("Ошибка"));
    EXPECT_EQ(responder.Asked()[0].Flags, static_cast<uint32_t>(MB_OK | MB_ICONWARNING));
    EXPECT_EQ(Tree(), kStartTree);
}

TEST_F(Editor, EditingARunRecalculatesItAndRefreshesTheRunWindowAndThePilots)
{
    Select(RunNamed("R1"));
    AnswerSettings(gui::mrOk, [](TrunSettingsForm& f) {
        EXPECT_EQ(f.eRunName->text(), QStringLiteral("R1"));
        // The second qualifying-laps mode with a count of 2. The next lines check that it reached
        // the run's competitors.
        f.cbQualLapsMode->setCurrentIndex(1);
        f.eQualLapsN->setText(QStringLiteral("2"));
    });
    editor->N3->trigger();
    EXPECT_EQ(RunNamed("R1")->GetCompetitor(0)->qualCount, 2);   // the settings reached the competitors
    // One results refresh and one pilots rebuild for one edit. The source-run refill may happen
    // more than once, hence the lower bound.
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(pilotRebuilds, 1);
    EXPECT_GE(sourceRefills, 1);
}

// --- deleting what the run window holds ---

struct DeleteCase {
    const char* name;
    bool group;            // delete the group "Класс А", else the run R1
    bool timed, shownR1;   // R1 is the timed run / the shown run
    bool refused;
};

// The fixture's helpers are used directly, so no re-export is needed.
class EditorDelete : public Editor, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(EditorDelete, NeverLeavesTheRunWindowAFreedRun)
{
    const DeleteCase& c = GetParam();
    TRun* r1 = RunNamed("R1");
    // A timed run, a shown run, both or neither, as the case asks.
    if (c.timed) session.SetActiveRun(r1);
    if (c.shownR1) Shown(r1);
    if (c.group) Select(Event().GetGroup(0));
    else Select(r1);
    // A refused case shows one error box, answered OK. Otherwise the confirmation is answered yes.
    // Either way exactly one box is asked.
    responder.Queue(c.refused ? IDOK : IDYES);
    c.group ? editor->bDeleteGroupClick() : editor->bDeleteRunClick();
    ASSERT_EQ(responder.Asked().size(), 1u);
    if (c.refused) {
        EXPECT_EQ(responder.Asked()[0].Caption, QStringLiteral("Ошибка"));
        EXPECT_EQ(responder.Asked()[0].Flags, static_cast<uint32_t>(MB_OK | MB_ICONERROR));
        EXPECT_EQ(RunNamed("R1"), r1);
        EXPECT_EQ(Tree(), kStartTree);
        return;
    }
    EXPECT_EQ(RunNamed("R1"), nullptr);
    // When R1 was shown, the session is told once to show nothing, before the run is freed. Any
    // other deletion leaves the shown run untouched.
    EXPECT_EQ(shownCalls, c.shownR1 ? std::vector<TRun*>{nullptr} : std::vector<TRun*>{});
    EXPECT_EQ(pilotRebuilds, 1);
    // The deleted run's line-up is no longer listed.
    EXPECT_EQ(editor->lvRunCompetitorsList->ItemCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorDelete,
                         ::testing::Values(DeleteCase{"TimedRunIsRefused", false, true, true, true},
                                           DeleteCase{"GroupOfTheTimedRunIsRefused", true, true, false, true},
                                           DeleteCase{"ShownRunIsLetGoFirst", false, false, true, false},
                                           DeleteCase{"GroupOfTheShownRunLetsItGoFirst", true, false, true, false},
                                           DeleteCase{"OtherRun", false, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The question runs its own event loop: a start signal drained meanwhile may make R1 the timed run,
// and the deletion is then refused after the operator's yes.
TEST_F(Editor, ARunTimedWhileTheQuestionIsOpenIsNotDeleted)
{
    // Each pass resets the timed run, so the run pass and the group pass start alike.
    for (const bool group : {false, true}) {
        TRun* r1 = RunNamed("R1");
        session.SetActiveRun(nullptr);
        if (group) Select(Event().GetGroup(0));
        else Select(r1);
        // The answer makes R1 timed while the question is open and then says yes. The error box
        // that follows is answered with the queued IDOK.
        responder.Queue([&](const gui::TDialogRequest&) {
            session.SetActiveRun(r1);
            return gui::TDialogAnswer{IDYES, QString()};
        });
        responder.Queue(IDOK);
        group ? editor->bDeleteGroupClick() : editor->bDeleteRunClick();
        EXPECT_TRUE(responder.AllAnswered()) << group;
        EXPECT_EQ(responder.Asked().back().Caption, QStringLiteral("Ошибка")) << group;
        EXPECT_EQ(RunNamed("R1"), r1) << group;
        EXPECT_EQ(Tree(), kStartTree) << group;
    }
}

// --- the schedule ---

TEST_F(Editor, ScheduleSelectionIsFollowedAndADoubleClickShowsTheRun)
{
    // Row 1 of the sorted schedule is R1, and column 1 holds its name.
    QRect r;
    ASSERT_TRUE(editor->lvSchedule->GetSubItemRect(1, 1, r));
    QTest::mouseClick(editor->lvSchedule->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    ShownWindow::Settle();
    // A selection in the editor's schedule is mirrored in the main window's.
    EXPECT_EQ(form->lvSchedule->ItemIndex(), 1);
    QTest::mouseDClick(editor->lvSchedule->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    ShownWindow::Settle();
    // The double-click switches to the timing page and asks the session to show R1.
    EXPECT_EQ(form->mainPageControl->currentWidget(), form->tsTimingPage);
    ASSERT_FALSE(shownCalls.empty());
    EXPECT_EQ(shownCalls.back(), RunNamed("R1"));
    // Nothing is dropped on the schedule.
    EXPECT_FALSE(DropOn(editor->lvSchedule, r.center(), Registry({0})));
}

TEST_F(Editor, TheTimedRunIsBoldInTheTreeAndTheSchedule)
{
    // Drawn in the bold face: its row's pixels change, the other rows' do not.
    auto rowImage = [&](const void* data) {
        editor->tvEvent->viewport()->update();
        return testsupport::Render(editor->tvEvent->viewport()).copy(editor->tvEvent->visualItemRect(NodeOf(data)));
    };
    // Both images are taken before any run is timed.
    const QImage r2 = rowImage(RunNamed("R2")), r1 = rowImage(RunNamed("R1"));
    session.SetActiveRun(RunNamed("R2"));
    EXPECT_NE(rowImage(RunNamed("R2")), r2);
    EXPECT_EQ(rowImage(RunNamed("R1")), r1);
    QFont font;
    // The draw hook sets bold on the font it is given only for the timed run's node. Groups and
    // other runs come out plain.
    editor->tvEventCustomDrawItem(NodeOf(RunNamed("R2")), font);
    EXPECT_TRUE(font.bold());
    editor->tvEventCustomDrawItem(NodeOf(RunNamed("R1")), font);
    EXPECT_FALSE(font.bold());
    editor->tvEventCustomDrawItem(NodeOf(Event().GetGroup(0)), font);
    EXPECT_FALSE(font.bold());
    for (int row = 0; row < 3; ++row) {
        gui::TFont f;
        editor->lvScheduleGetFontForItem(row, &f);
        // Each schedule row is bold exactly when its run is the session's active run.
        EXPECT_EQ(f.Font.bold(), Event().GetScheduleRun(row) == session.ActiveRun()) << row;
    }
}

TEST_F(Editor, RunSettingsFromTheMainScheduleOpenTheRunsDialogAndRefreshTheShownRun)
{
    // R3 is shown, so the main window's extra refresh after the edit concerns R3, not the edited
    // R2.
    Shown(RunNamed("R3"));
    // Index 2 of the sorted schedule is R2.
    form->lvSchedule->SetItemIndex(2);   // R2
    AnswerSettings(gui::mrOk, [](TrunSettingsForm& f) {
        EXPECT_EQ(f.eRunName->text(), QStringLiteral("R2"));
        f.eRunName->setText(QStringLiteral("R2 финал"));
    });
    form->mRunSettings->trigger();
    EXPECT_TRUE(responder.AllAnswered());
    // The run keeps its id 2 under the new name. platform::Ansi converts the Cyrillic part to
    // match the stored name.
    EXPECT_EQ(RunNamed(platform::Ansi("R2 финал"))->GetId(), 2);
    EXPECT_EQ(refreshes, 2);   // the edit's own, then the main window's for the shown run
    // One log refresh for the shown run.
    EXPECT_EQ(logRefreshes, 1);
    EXPECT_EQ(Schedule(form->lvSchedule)[2], "11:00|R2 финал|Класс А");
}

TEST_F(Editor, BackOnTheRegistrationPageTheLineUpIsShownAgain)
{
    Select(RunNamed("R1"));
    // The list is emptied by hand. The timing page leaves it empty, and coming back to the
    // registration page refills R1's three rows.
    editor->lvRunCompetitorsList->SetItemCount(0);
    form->mainPageControl->setCurrentWidget(form->tsTimingPage);
    EXPECT_EQ(editor->lvRunCompetitorsList->ItemCount(), 0);
    form->mainPageControl->setCurrentWidget(form->tsRegPage);
    EXPECT_EQ(editor->lvRunCompetitorsList->ItemCount(), 3);
}

// --- the line-up ---

TEST_F(Editor, LineUpRowsAndTheirLook)
{
    TRun* r1 = RunNamed("R1");
    // The new class's id is returned and given to Иванов, whose row shows it as "СП". Class 999
    // does not exist, so Петров's row shows "UNKNWN". Сидоров has no class and shows an empty
    // cell.
    const int32_t standard = Event().AddClass(platform::Ansi("Стандарт Плюс"));
    Event().GetCompetitor(0)->SetClassId(standard);
    Event().GetCompetitor(1)->SetClassId(999);
    // Only the row whose competitor has state 2 is drawn black. Row 0, without that state, comes
    // out grey 0x808080.
    r1->GetCompetitor(2)->SetState(2);
    Select(r1);
    const TEditableListView* list = editor->lvRunCompetitorsList;
    ASSERT_EQ(list->ItemCount(), 3);
    Lines rows;
    for (int row = 0; row < 3; ++row) {
        const gui::TListItem item = list->Item(row);
        rows.push_back(U(item.Caption) + "|" + U(item.SubItems.join(u'|')));
    }
    // Each row is the caption followed by its sub-items joined with '|', the name coming last.
    EXPECT_EQ(rows, (Lines{"1|1|СП|Иванов", "2|2|UNKNWN|Петров", "3|3||Сидоров"}));
    gui::TFont grey, black;
    editor->lvRunCompetitorsListGetFontForItem(0, &grey);
    editor->lvRunCompetitorsListGetFontForItem(2, &black);
    EXPECT_EQ(grey.Color, 0x808080);
    EXPECT_EQ(black.Color, gui::clBlack);
}

struct TransponderCase {
    const char* name;
    int a, b, c;   // transponders of the three dragged competitors
    bool refused;
};

class EditorTransponders : public Editor, public ::testing::WithParamInterface<TransponderCase> {};

TEST_P(EditorTransponders, SharedByTwoDraggedCompetitorsRefuseTheDrop)
{
    const TransponderCase& c = GetParam();
    // Competitors 2, 3 and 4 are Сидоров, Козлов and Орлов, the three dragged.
    Event().GetCompetitor(2)->SetTransponder(c.a);
    Event().GetCompetitor(3)->SetTransponder(c.b);
    Event().GetCompetitor(4)->SetTransponder(c.c);
    TRun* r2 = RunNamed("R2");
    Shown(r2);   // the session refreshes the log and the boards of the run it shows
    // A placeholder entry in R2's starting grid. It must be gone after the drop, whether the drop
    // is refused or taken.
    r2->StartingGrid().push_back(nullptr);
    if (c.refused) responder.Queue(IDOK);
    // The file's bytes before the drop. A refused drop must leave them identical.
    const std::string before = testsupport::ReadFileBytes(EventFile());
    // The drop is accepted even when refused afterwards with the error box.
    EXPECT_TRUE(DropOn(editor->tvEvent, NodePoint(r2), Registry({2, 3, 4})));
    EXPECT_TRUE(r2->StartingGrid().empty());
    if (c.refused) {
        ASSERT_EQ(responder.Asked().size(), 1u);
        EXPECT_EQ(responder.Asked()[0].Text, QStringLiteral("Одновременное участие\r\nв заезде с одинаковыми\r\nдатчиками недопустимо."));
        EXPECT_EQ(responder.Asked()[0].Flags, static_cast<uint32_t>(MB_OK | MB_ICONERROR));
        EXPECT_EQ(r2->GetCompetitorCount(), 0);
        EXPECT_EQ(testsupport::ReadFileBytes(EventFile()), before);
        return;
    }
    EXPECT_TRUE(responder.Asked().empty());
    EXPECT_EQ(LineUp(r2).size(), 3u);
    EXPECT_EQ(FileLineUp("R2").size(), 3u);
    // Taking three competitors into the shown run refreshes the log once and updates the
    // scoreboard once.
    EXPECT_EQ(logRefreshes, 1);
    EXPECT_EQ(board.Calls("ResetResults").size(), 1u) << "one scoreboard update";
}

// A shared transponder anywhere among the dragged refuses the whole drop. Two competitors without
// a transponder (0) do not clash.
INSTANTIATE_TEST_SUITE_P(Cases, EditorTransponders,
                         ::testing::Values(TransponderCase{"LastTwoShare77", 5, 77, 77, true},
                                           TransponderCase{"FirstAndLastShare", 9, 8, 9, true},
                                           TransponderCase{"TwoWithout", 0, 0, 5, false},
                                           TransponderCase{"AllDifferent", 5, 6, 7, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Seating a competitor would make the run replace a registered competitor holding his transponder.
TEST_F(Editor, ACompetitorWithTheTransponderOfOneInTheRunIsRefused)
{
    // Сидоров and Козлов share transponder 77. Сидоров is seated first, then Козлов is dragged in
    // after him.
    Event().GetCompetitor(2)->SetTransponder(77);
    Event().GetCompetitor(3)->SetTransponder(77);
    TRun* r2 = RunNamed("R2");
    EXPECT_TRUE(DropOn(editor->tvEvent, NodePoint(r2), Registry({2})));
    ASSERT_EQ(r2->GetCompetitorCount(), 1);
    responder.Queue(IDOK);
    EXPECT_TRUE(DropOn(editor->tvEvent, NodePoint(r2), Registry({3})));
    ASSERT_EQ(responder.Asked().size(), 1u);
    EXPECT_EQ(responder.Asked()[0].Text, QStringLiteral("Одновременное участие\r\nв заезде с одинаковыми\r\nдатчиками недопустимо."));
    ASSERT_EQ(r2->GetCompetitorCount(), 1);
    EXPECT_EQ(r2->GetCompetitor(0)->GetRegistryId(), Event().GetCompetitor(2)->GetId()) << "not replaced";
    // Dropping Сидоров again brings no new box: the clash is only with another competitor.
    EXPECT_TRUE(DropOn(editor->tvEvent, NodePoint(r2), Registry({2}))) << "the same competitor again is no conflict";
    EXPECT_EQ(responder.Asked().size(), 1u);
}

TEST_F(Editor, LineUpRowsDraggedByMouseOntoAnotherRunAreAddedAndSaved)
{
    TRun* r1 = RunNamed("R1");
    TRun* r3 = RunNamed("R3");
    // R3 is shown, so the copy into it must refresh results once.
    Shown(r3);
    Select(r1);
    // The context action is triggered before the drag. The drag then carries all three rows of R1,
    // as the expectation below shows.
    editor->MenuItem1->trigger();
    TEditableListView* list = editor->lvRunCompetitorsList;
    // Mouse events go to the list's viewport, so RowPoint's list coordinates are mapped into it.
    const QPoint from = list->viewport()->mapFrom(list, RowPoint(1));
    // The target is the R3 node, taken through global coordinates into the viewport that receives
    // the mouse events.
    const QPoint to = list->viewport()->mapFromGlobal(editor->tvEvent->mapToGlobal(NodePoint(r3)));
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    // A 12-pixel move with the button down starts the program's drag session, which the next
    // assertion requires.
    QTest::mouseMove(list->viewport(), from + QPoint(0, 12));
    ASSERT_TRUE(gui::TDragSession::Active());
    QTest::mouseMove(list->viewport(), to);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    ShownWindow::Settle();
    // The rows arrive in R3 in order, as registered competitors without pilot ids.
    EXPECT_EQ(LineUp(r3), (Lines{"Иванов/-1", "Петров/-1", "Сидоров/-1"}));
    EXPECT_EQ(FileLineUp("R3"), LineUp(r3));
    EXPECT_EQ(refreshes, 1);   // R3 is the run shown
    EXPECT_EQ(editor->lvRunCompetitorsList->ItemCount(), 3);   // still R1's line-up
}

TEST_F(Editor, RegisteredCompetitorsDroppedOnTheLineUpJoinTheListedRun)
{
    TRun* r3 = RunNamed("R3");
    // Иванов is already in R3. Dropping him again must refresh that row, not add a second one.
    r3->AddCompetitor(Event().GetCompetitor(0)->GetId(), platform::Ansi("Иванов"));
    Select(r3);
    EXPECT_TRUE(DropOn(editor->lvRunCompetitorsList, RowPoint(0), Registry({0, 3})));
    // The one already seated is refreshed, the other added; R3 is not shown, so the results stay.
    EXPECT_EQ(LineUp(r3), (Lines{"Иванов/-1", "Козлов/-1"}));
    EXPECT_EQ(editor->lvRunCompetitorsList->ItemCount(), 2);
    EXPECT_EQ(FileLineUp("R3"), LineUp(r3));
    // R3 is not shown, so nothing is refreshed. A drop of registered competitors rebuilds no
    // pilots.
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(pilotRebuilds, 0);
}

struct StartDragCase {
    const char* name;
    std::vector<int> selected;
    // The chosen row's competitor is given pilot id 55 before the drag.
    int pilotRow;   // a row given a seated pilot, -1 none
    bool free;
    // Registry indexes for registered payloads are turned into ids by the test. Pilot ids are
    // compared as they are.
    std::vector<int32_t> ids;   // registry indexes for registered payloads, pilot ids for free ones
};

class EditorStartDrag : public Editor, public ::testing::WithParamInterface<StartDragCase> {};

TEST_P(EditorStartDrag, BuildsThePayloadOfTheSelectedRows)
{
    const StartDragCase& c = GetParam();
    TRun* r1 = RunNamed("R1");
    // A fourth row, with id -5, named "Unknown", so R1's rows are Иванов, Петров, Сидоров and
    // Unknown.
    r1->SeatCompetitor(std::make_unique<TRunCompetitor>(-5))->SetName("Unknown");   // made for an unknown transponder
    Select(r1);
    if (c.pilotRow >= 0) r1->GetCompetitor(c.pilotRow)->freeCompetitorId = 55;
    for (int row : c.selected) editor->lvRunCompetitorsList->SetSelected(row, true);
    std::unique_ptr<gui::TDragObjectEx> payload;
    // The payload is built from the rows selected at this moment.
    editor->lvRunCompetitorsListStartDrag(payload);
    ASSERT_NE(payload, nullptr);
    if (c.free) {
        TFreeCompetitorDragObject* free = AsFreeCompetitorDrag(*payload);
        ASSERT_NE(free, nullptr);
        EXPECT_EQ(free->pilotIds, c.ids);
        EXPECT_EQ(free->sourceList, editor->lvRunCompetitorsList);
        EXPECT_EQ(free->names.size(), c.ids.size());
        return;
    }
    TCompetitorDragObject* registered = AsCompetitorDrag(*payload);
    ASSERT_NE(registered, nullptr);
    std::vector<int32_t> ids;
    for (int32_t index : c.ids) ids.push_back(Event().GetCompetitor(index)->GetId());
    EXPECT_EQ(registered->registryIds, ids);
    EXPECT_EQ(registered->names.size(), ids.size());
}

// Registered payloads leave the unknown row behind, so rows 1 and 3 carry only row 1. One pilot
// among the rows turns the payload into a free one carrying every selected row, -1 for those
// without a pilot.
INSTANTIATE_TEST_SUITE_P(Cases, EditorStartDrag,
                         ::testing::Values(StartDragCase{"RegisteredOnly", {0, 2}, -1, false, {0, 2}},
                                           StartDragCase{"UnknownRowsStayBehind", {1, 3}, -1, false, {1}},
                                           StartDragCase{"OnePilotMakesAllFree", {0, 1, 3}, 1, true, {-1, 55, -1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- seating pilots ---

enum class Target { ListRow2, TreeListedRun, TreeOtherRun };

struct SeatCase {
    const char* name;
    Target target;
    int pilots;
    // A popup answer is the index of the chosen menu item, or -1 when the menu is dismissed.
    int popup;   // the answer to the seating menu: 0 in order, -1 dismissed; unused for one pilot
    Lines lineUp;   // of the target run afterwards
    bool warned;
};

class EditorSeating : public Editor, public ::testing::WithParamInterface<SeatCase> {};

TEST_P(EditorSeating, FillsTheEmptySeats)
{
    const SeatCase& c = GetParam();
    TRun* r1 = RunNamed("R1");
    TRun* r2 = RunNamed("R2");
    // Козлов and Орлов join R1, making five rows. Clearing two names leaves two empty seats.
    for (int i = 3; i < 5; ++i) r1->AddCompetitor(Event().GetCompetitor(i)->GetId(), platform::Utf16ToCp1251(Event().GetCompetitor(i)->GetName()));
    r1->GetCompetitor(1)->SetName("");   // rows 2 and 5 of the line-up are empty seats
    r1->GetCompetitor(4)->SetName("");
    // R2 gets three seats with empty names. Naming the first leaves seats 2 and 3 empty.
    for (int i = 0; i < 3; ++i) r2->AddCompetitor(Event().GetCompetitor(i)->GetId(), "");
    r2->GetCompetitor(0)->SetName("Taken");
    Select(r1);
    const std::string before = testsupport::ReadFileBytes(EventFile());
    // The seating menu comes before the shortage warning, so the answers are queued in that order.
    if (c.pilots >= 2) responder.Queue(c.popup);
    if (c.warned) responder.Queue(IDOK);
    TRun* target = c.target == Target::TreeOtherRun ? r2 : r1;
    bool dropped = false;
    if (c.target == Target::ListRow2) dropped = DropOn(editor->lvRunCompetitorsList, RowPoint(1), Pilots(c.pilots));
    else dropped = DropOn(editor->tvEvent, NodePoint(target), Pilots(c.pilots));
    EXPECT_TRUE(dropped);
    EXPECT_TRUE(responder.AllAnswered());
    EXPECT_EQ(LineUp(target), c.lineUp);
    // One box for the menu when two or more pilots are dropped, plus one for the warning.
    const size_t boxes = (c.pilots >= 2 ? 1u : 0u) + (c.warned ? 1u : 0u);
    ASSERT_EQ(responder.Asked().size(), boxes);
    if (c.pilots >= 2) {
        EXPECT_EQ(responder.Asked()[0].Kind, gui::TDialogKind::PopupMenu);
    }
    if (c.warned) {
        EXPECT_EQ(responder.Asked().back().Text, QStringLiteral("Не хватило мест!"));
        EXPECT_EQ(responder.Asked().back().Caption, QStringLiteral("Предупреждение"));
        EXPECT_EQ(responder.Asked().back().Flags, static_cast<uint32_t>(MB_OK | MB_ICONWARNING));
    }
    // Only the drop on the list rebuilds the pilots. Drops on the tree do not.
    EXPECT_EQ(pilotRebuilds, c.target == Target::ListRow2 ? 1 : 0);
    // No line-up row stays selected after seating.
    EXPECT_EQ(editor->lvRunCompetitorsList->SelCount(), 0);
    // Seating saves nothing; the next save of the event writes it.
    EXPECT_EQ(testsupport::ReadFileBytes(EventFile()), before);
    // Only an explicit save writes the seats, and the file then holds the same line-up as memory.
    Event().Save(AnsiString(), false);
    EXPECT_EQ(FileLineUp(target->GetName()), c.lineUp);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditorSeating,
    ::testing::Values(
        SeatCase{"ThreeInOrderOnTwoSeats", Target::ListRow2, 3, 0,
                 {"Иванов/-1", "Пилот 1/11", "Сидоров/-1", "Козлов/-1", "Пилот 2/12"}, true},
        SeatCase{"DismissedMenuSeatsInOrder", Target::TreeListedRun, 2, -1,
                 {"Иванов/-1", "Пилот 1/11", "Сидоров/-1", "Козлов/-1", "Пилот 2/12"}, false},
        SeatCase{"OneOnANamedRowOverwritesIt", Target::ListRow2, 1, 0,
                 {"Иванов/-1", "Пилот 1/11", "Сидоров/-1", "Козлов/-1", "/-1"}, false},
        SeatCase{"OneOnTheListedRunWithoutASelectedRowSeatsNobody", Target::TreeListedRun, 1, 0,
                 {"Иванов/-1", "/-1", "Сидоров/-1", "Козлов/-1", "/-1"}, false},
        SeatCase{"OneOnAnotherRunTakesItsFirstEmptySeat", Target::TreeOtherRun, 1, 0, {"Taken/-1", "Пилот 1/11", "/-1"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Editor, ShuffledSeatingIsRandomButTheSameWithinOneSecond)
{
    TRun* r1 = RunNamed("R1");
    // Two more competitors give R1 five seats. All are emptied before each seating.
    for (int i = 3; i < 5; ++i) r1->AddCompetitor(Event().GetCompetitor(i)->GetId(), "x");
    Select(r1);
    auto seatTwo = [&] {
        responder.Queue(IDYES);
        editor->N5->trigger();   // every seat empty
        responder.Queue(1);      // "Перемешать"
        EXPECT_TRUE(DropOn(editor->lvRunCompetitorsList, RowPoint(0), Pilots(2)));
        return LineUp(r1);
    };
    const Lines first = seatTwo();
    // Choosing menu item 1 is kept in the editor as the current arrangement.
    EXPECT_EQ(editor->seatArrangement, 1u);
    int seated = 0;
    // Counts the rows holding a pilot: exactly the two dropped.
    for (const std::string& row : first) seated += row != "/-1";
    EXPECT_EQ(seated, 2);
    // A second seating in the same second gives the same arrangement.
    EXPECT_EQ(seatTwo(), first);
    clock.clock.Advance(1000);
    Lines other = first;
    // The clock moves at least two seconds before the first new try, then one second more on each
    // of up to 20 tries, until the arrangement differs.
    for (int second = 0; second < 20 && other == first; ++second) {
        clock.clock.Advance(1000);
        other = seatTwo();
    }
    EXPECT_NE(other, first);
}

TEST_F(Editor, ThePopupMenuOfTheLineUpIsNoControlOfTheConfigurationFile)
{
    // The menu has an object name, the kind a saved window entry would use, yet the next check
    // finds it absent from the file.
    ASSERT_EQ(editor->pmSeatsArrange->objectName(), QStringLiteral("pmSeatsArrange"));
    form->SaveConfig();
    const std::string written = testsupport::ReadFileBytes(form->ConfigPath());
    // The panel the editor docks into is written as a window entry. The popup menu is not.
    EXPECT_NE(written.find("WINDOW:eventPanel"), std::string::npos);
    EXPECT_EQ(written.find("pmSeatsArrange"), std::string::npos);
}

TEST_F(Editor, RemovingCompetitorsKeepsThoseWithAPassingAndSaves)
{
    TRun* r1 = RunNamed("R1");
    // Петров gets state 2 and Иванов goes into the starting grid.
    r1->GetCompetitor(1)->SetState(2);
    r1->StartingGrid().push_back(r1->GetCompetitor(0));
    Select(r1);
    editor->MenuItem1->trigger();
    // No to the question asked by the Delete key keeps all three rows and the grid entry.
    responder.Queue(IDNO);
    QTest::keyClick(editor->lvRunCompetitorsList, Qt::Key_Delete);
    EXPECT_EQ(r1->GetCompetitorCount(), 3);
    EXPECT_EQ(r1->StartingGrid().size(), 1u);
    editor->MenuItem1->trigger();
    responder.Queue(IDYES);
    // Yes removes Иванов and Сидоров. Петров stays because of his state, and the removed Иванов
    // leaves the starting grid.
    editor->mDeleteCompetitor->trigger();
    ASSERT_EQ(responder.Asked().size(), 2u);
    EXPECT_EQ(responder.Asked()[1].Text, QStringLiteral("Удалить из списка участников?"));
    EXPECT_EQ(responder.Asked()[1].Caption, QStringLiteral("Подтверждение"));
    EXPECT_EQ(responder.Asked()[1].Flags, static_cast<uint32_t>(MB_YESNO | MB_ICONWARNING));
    EXPECT_EQ(LineUp(r1), (Lines{"Петров/-1"}));
    EXPECT_TRUE(r1->StartingGrid().empty());
    // The removal is written to the file at once.
    EXPECT_EQ(FileLineUp("R1"), (Lines{"Петров/-1"}));
    EXPECT_EQ(editor->lvRunCompetitorsList->ItemCount(), 1);
}

TEST_F(Editor, RemovingOneSelectedEmptySeatLeavesTheOtherEmptySeats)
{
    TRun* r2 = RunNamed("R2");
    // Three seats share id -1 and differ only in name.
    for (const char* name : {"A", "B", "C"}) r2->SeatCompetitor(std::make_unique<TRunCompetitor>(-1))->SetName(name);
    Select(r2);
    ASSERT_EQ(editor->lvRunCompetitorsList->ItemCount(), 3);
    int rowOfB = -1;
    // B's row is found by name, since the list order of the three seats is not assumed.
    for (int i = 0; i < 3; ++i)
        if (r2->GetCompetitor(i)->GetName() == "B") rowOfB = i;
    editor->lvRunCompetitorsList->SelectItem(rowOfB, 0);
    responder.Queue(IDYES);
    editor->mDeleteCompetitor->trigger();
    Lines left = LineUp(r2);
    // Sorted because only which seats remain is checked, not their order.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (Lines{"A/-1", "C/-1"})) << "the seats of the same id -1 that were not selected stay";
}

TEST_F(Editor, ResettingNamesEmptiesEverySeatAndReachesTheFileWithTheNextSave)
{
    TRun* r1 = RunNamed("R1");
    // A pilot on the first seat, so the reset has to clear pilot ids as well as names.
    r1->GetCompetitor(0)->freeCompetitorId = 12;
    Select(r1);
    const std::string before = testsupport::ReadFileBytes(EventFile());
    responder.Queue(IDYES);
    editor->N5->trigger();
    EXPECT_EQ(responder.Asked()[0].Text, QStringLiteral("Точно очистить?"));
    EXPECT_EQ(responder.Asked()[0].Flags, static_cast<uint32_t>(MB_YESNO | MB_ICONQUESTION));
    // Every name is emptied and every pilot id is back to -1.
    EXPECT_EQ(LineUp(r1), (Lines{"/-1", "/-1", "/-1"}));
    // The reset writes nothing by itself.
    EXPECT_EQ(testsupport::ReadFileBytes(EventFile()), before);
    form->close();
    form.reset();   // the event is saved as it goes
    EXPECT_EQ(FileLineUp("R1"), (Lines{"/-1", "/-1", "/-1"}));
}

TEST_F(Editor, ANameEditedInPlaceRenamesTheCompetitorUnlessItWentMeanwhile)
{
    TRun* r1 = RunNamed("R1");
    Select(r1);
    TEditableListView* list = editor->lvRunCompetitorsList;
    // Column 3 is the name, edited in place on row 1.
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(list, 1, 3, QStringLiteral("Петров-Водкин")));
    EXPECT_EQ(U(r1->GetCompetitor(1)->GetName()), "Петров-Водкин");
    // A rename in place refreshes results once.
    EXPECT_EQ(refreshes, 1);

    // The edit began on a competitor that is then removed: the commit changes nobody.
    editor->lvRunCompetitorsListBeforeEdit(0, 3);
    list->SelectItem(0, 0);
    responder.Queue(IDYES);
    editor->mDeleteCompetitorClick();
    editor->lvRunCompetitorsListDataChanged(0, 3, QStringLiteral("Призрак"));
    EXPECT_EQ(LineUp(r1), (Lines{"Петров-Водкин/-1", "Сидоров/-1"}));
    // The commit after the removal renames nobody and refreshes nothing.
    EXPECT_EQ(refreshes, 1);
}

TEST_F(Editor, ColumnClickChoosesTheTieBreakOfTheLineUp)
{
    TRun* r1 = RunNamed("R1");
    r1->GetCompetitor(0)->SetName("Zeta");
    r1->GetCompetitor(1)->SetName("Alpha");
    r1->GetCompetitor(2)->SetName("");
    Select(r1);
    // Column 3 sorts the line-up by name, with the empty name last. Column 1 brings back the
    // number order 1, 2, 3.
    editor->lvRunCompetitorsListColumnClick(3);
    EXPECT_EQ(LineUp(r1), (Lines{"Alpha/-1", "Zeta/-1", "/-1"}));
    editor->lvRunCompetitorsListColumnClick(1);
    EXPECT_EQ(LineUp(r1), (Lines{"Zeta/-1", "Alpha/-1", "/-1"}));
    // The tie-break key is shared state that outlives this test. Resetting it to 0 keeps it from
    // leaking into other tests.
    TieBreakColumnKey() = 0;
}

TEST_F(Editor, MouseDownSelectsTheNodeUnderThePointerOrNothing)
{
    const QPoint onR3 = editor->tvEvent->visualItemRect(NodeOf(RunNamed("R3"))).center();
    // A right press and release on R3 selects it.
    QTest::mousePress(editor->tvEvent->viewport(), Qt::RightButton, Qt::NoModifier, onR3);
    QTest::mouseRelease(editor->tvEvent->viewport(), Qt::RightButton, Qt::NoModifier, onR3);
    ShownWindow::Settle();
    EXPECT_EQ(editor->tvEvent->Selected(), NodeOf(RunNamed("R3")));
    // A point near the bottom of the viewport, below every row, where a click selects nothing and
    // empties the line-up.
    const QPoint below(10, editor->tvEvent->viewport()->height() - 5);
    QTest::mouseClick(editor->tvEvent->viewport(), Qt::LeftButton, Qt::NoModifier, below);
    ShownWindow::Settle();
    EXPECT_EQ(editor->tvEvent->Selected(), nullptr);
    EXPECT_EQ(editor->lvRunCompetitorsList->ItemCount(), 0);
    // Without a selected run the line-up takes no drop and its menu does nothing.
    EXPECT_FALSE(DropOn(editor->lvRunCompetitorsList, QPoint(30, 40), Registry({0})));
    // Triggering N5 with no run selected asks no question.
    editor->N5->trigger();
    EXPECT_TRUE(responder.Asked().empty());
}

TEST_F(Editor, LineUpHandsOverToTheRegistrationPageAndTheStartingGrid)
{
    std::vector<int> registryRows;
    std::vector<TRun*> grids;
    // The hooks record what the editor hands over instead of opening those windows.
    editor->selectRegisteredCompetitor = [&](int row) { registryRows.push_back(row); };
    editor->showStartingGrid = [&](TRun* run) {
        grids.push_back(run);
        // The hook seats Орлов, so the line-up refreshed after it returns shows four rows.
        run->AddCompetitor(Event().GetCompetitor(4)->GetId(), "Орлов");
    };
    TRun* r1 = RunNamed("R1");
    Select(r1);
    // A double-click on row 2 hands registry row 2 to the registration page.
    QTest::mouseDClick(editor->lvRunCompetitorsList->viewport(), Qt::LeftButton, Qt::NoModifier,
                       editor->lvRunCompetitorsList->viewport()->mapFrom(editor->lvRunCompetitorsList, RowPoint(2)));
    ShownWindow::Settle();
    EXPECT_EQ(registryRows, std::vector<int>{2});
    editor->N9->trigger();
    EXPECT_EQ(grids, std::vector<TRun*>{r1});
    EXPECT_EQ(editor->lvRunCompetitorsList->ItemCount(), 4);
    int printed = 0;
    // Button5 hands a draw function to the print preview hook, which is called once.
    editor->showPrintPreview = [&](std::function<void(TPrintPreview*)> draw) {
        ++printed;
        EXPECT_TRUE(static_cast<bool>(draw));
    };
    QTest::mouseClick(editor->Button5, Qt::LeftButton);
    EXPECT_EQ(printed, 1);
}

// The grid editor is modal: its run may be deleted while it is open, and the line-up then follows
// the run selected when it returns.
TEST_F(Editor, TheLineUpAfterTheGridEditorFollowsTheRunSelectedThen)
{
    Select(RunNamed("R1"));
    // The hook deletes R1 while the grid editor is open. The line-up must then follow whatever
    // node is selected when it returns.
    editor->showStartingGrid = [&](TRun*) {
        responder.Queue(IDYES);
        editor->bDeleteRunClick();
    };
    editor->N9->trigger();
    EXPECT_TRUE(responder.AllAnswered());
    ASSERT_EQ(RunNamed("R1"), nullptr);
    gui::TTreeNode* node = editor->tvEvent->Selected();
    // Run nodes have a parent and group nodes do not, so a selected group counts as no run and an
    // empty line-up.
    const TRun* selected = node && node->parent() ? static_cast<TRun*>(gui::TTreeView::Data(node)) : nullptr;
    EXPECT_EQ(editor->lvRunCompetitorsList->ItemCount(), selected ? selected->GetCompetitorCount() : 0);
}

TEST_F(Editor, ScreenWithGroupsALineUpAndTheSchedule)
{
    // The screenshot size. The registration panel is set to 489 in the page's layout.
    form->resize(1008, 677);
    static_cast<gui::TAlignLayout*>(form->tsRegPage->layout())->SetSize(form->regPanel, 489);
    TRun* r1 = RunNamed("R1");
    const int32_t juniors = Event().AddClass(platform::Ansi("Юниоры Про"));
    // The three seated competitors get one class. Row 1 has an empty name, row 2 has state 2, and
    // R2 is timed, so the capture shows each kind of row and a bold run.
    for (int i = 0; i < 3; ++i) Event().GetCompetitor(i)->SetClassId(juniors);
    r1->GetCompetitor(1)->SetName("");
    r1->GetCompetitor(2)->SetState(2);
    session.SetActiveRun(RunNamed("R2"));
    Select(r1);
    ShownWindow::Settle();
    testsupport::SaveScreen(form.get(), QStringLiteral("groups_and_runs_editor"));
    EXPECT_EQ(editor->lvRunCompetitorsList->ItemCount(), 3);
}

} // namespace
