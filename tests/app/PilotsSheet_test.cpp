// The pilots tab of the registration page, docked into the main window as the program has it.
#include "app/ProgramWiring.h"
#include "app/PilotsSheet.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "app/EventFolders.h"
#include "app/Fregistration.h"
#include "app/Frunsettingsform.h"
#include "app/TmainForm.h"
#include "app/fEventForm.h"
#include "controls/DragPayloads.h"
#include "controls/TEditableListView.h"
#include "editing_pages.h"
#include "engine/TRun.h"
#include "engine/TRunCompetitor.h"
#include "model/TGroup.h"
#include "model/TSportEvent.h"
#include "platform/datetime.h"
#include "platform/gui/align.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/drag.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "support/engine_run.h"
#include "support/qt/scripted_responder.h"
#include "support/qt/widget_harness.h"
#include "support/temp_folder.h"

// Rows read in failure messages.
static void PrintTo(const QStringList& list, std::ostream* out) { *out << list.join(QStringLiteral("|")).toStdString(); }

using testsupport::ReadFileBytes;
using testsupport::ShownWindow;

namespace {

// Base time from the test support: MakeEvent freezes the clock one hour (3600 * 1000 ms) after it
// while the runs are built.
constexpr int64_t T0 = testsupport::kStartTime;

// A run with its passings on disk; every transponder crosses the line first at 5 s, then laps.
struct PlannedRun {
    // Group name in UTF-8; MakeEvent reuses a group already in the event under the same converted
    // name, so both practice runs land in one group.
    const char* group;
    const char* name;
    // The mode decides what the pilot's cell shows for this run's kind: a best lap for practice,
    // points or a position for a race.
    TRunMode mode;
    // Start hour on the fixed date; the run columns follow the start of each kind's first run, so
    // "Финал" at 9 precedes "Заезд" at 10.
    int hour;
    struct Seat {
        int32_t pilot;   // -1: nobody seated
        int32_t transponder;
        // Lap durations in ms, each added to the previous crossing: {61000, 60500} gives crossings
        // at 5000, 66000 and 126500 ms.
        std::vector<int64_t> laps;
        // Points are set on the seat after the results are calculated; the race column shows them.
        float points;
    };
    std::vector<Seat> seats;
};

// Pilots 1 Иванов, 2 Петров, 3 Сидоров (never seated).
const std::vector<PlannedRun> kRuns = {
    {"Тренировка", "Заезд 1", TRunMode::Practice, 10, {{1, 11, {61000, 60500}, 0}, {2, 12, {62000}, 0}}},
    {"Тренировка", "Заезд 2", TRunMode::Practice, 11, {{1, 11, {59900}, 0}}},
    {"Гонка", "Финал", TRunMode::Race, 9, {{2, 12, {60000, 60000}, 25}, {1, 11, {61000}, 18}}},
};

// The session's results refreshes are counted.
class PilotsPage : public EditingPages, public TRunSessionListener {
protected:
    // Builds the event on disk first, then the windows that open it, and only then shows the form,
    // so the listener counts only refreshes caused by the tests.
    PilotsPage()
    {
        MakeWindows(MakeEvent("{PILOTS}", kRuns));
        sheet = page->pilots;
        list = sheet->lvFreeCompetitors;
        // Every ResultsChanged adds to resultRefreshes; the destructor removes the listener again
        // so the session keeps no pointer to a destroyed fixture.
        session.AddListener(this);
        form->show();
        // Tab index 1 ("Дополнительная") holds the pilots sheet; it is brought forward so the list
        // is laid out and can be rendered.
        page->PageControl1->setCurrentWidget(page->TabSheet2);
        // Lets pending layout and paint events run before any test reads cell rectangles.
        ShownWindow::Settle();
    }
    ~PilotsPage() override { session.RemoveListener(this); }
    void ResultsChanged() override { ++resultRefreshes; }

    // Writes a complete event folder: the three pilots, one group per distinct name, and for each
    // run a start hit, every seat's passings, the calculated results, the seat-to-pilot links and
    // the saved hits file.
    std::string MakeEvent(const std::string& name, const std::vector<PlannedRun>& runs)
    {
        const std::string f = Events() + "/" + name;
        platform::ForceDirectories(f);
        testsupport::ScopedClock clock{T0 + 3600 * 1000};
        TSportEvent event(platform::Ansi("Кубок"), Events(), nullptr, f);
        // The pilots get ids 1, 2 and 3 in this order, which the seats' pilot numbers and the
        // 0-based lookup by pilot - 1 below rely on.
        for (const char* pilot : {"Иванов", "Петров", "Сидоров"}) event.AddFreeCompetitor(platform::Ansi(pilot));
        for (const PlannedRun& planned : runs) {
            Dravik::TGroup* group = nullptr;
            for (int g = 0; g < event.GetGroupCount(); ++g)
                if (event.GetGroup(g)->GetName() == platform::Ansi(planned.group)) group = event.GetGroup(g);
            if (!group) group = event.AddGroup(platform::Ansi(planned.group));
            TRun* run = event.AddRun(group, platform::Ansi(planned.name));
            run->SetRunMode(planned.mode);
            run->SetDate(platform::EncodeDate(2024, 5, 1));
            run->SetTime(platform::EncodeTime(planned.hour, 0, 0, 0));
            run->GetLogCount();
            // The run's start event at 0 ms; every passing is timed relative to it.
            testsupport::FeedHits(*run, {{0, 0, testsupport::kStartEvent}});
            for (const PlannedRun::Seat& s : planned.seats) {
                // Each transponder first crosses at 5000 ms; that crossing starts its first lap
                // instead of counting as one.
                std::vector<testsupport::TimedHit> rows{{5000, s.transponder}};
                for (int64_t lap : s.laps) rows.push_back({rows.back().ms + lap, s.transponder});
                testsupport::FeedHits(*run, std::span<const testsupport::TimedHit>(rows));
            }
            // Results must be calculated before the seat loop, because that is when a competitor
            // exists for each transponder to be matched.
            run->CalculateResults();
            for (const PlannedRun::Seat& s : planned.seats) {
                for (int i = 0; i < run->GetCompetitorCount(); ++i) {
                    TRunCompetitor* c = run->GetCompetitor(i);
                    if (c->GetTransponder() != s.transponder) continue;
                    c->freeCompetitorId = s.pilot;
                    // A seat for pilot -1 gets an empty name; any other takes the name of the
                    // pilot at index pilot - 1.
                    c->SetName(s.pilot > 0 ? event.GetFreeCompetitor(s.pilot - 1)->name : AnsiString());
                    c->SetPoints(s.points);
                }
            }
            // Saving the hits lets a later OpenEvent read the same passings back.
            run->SaveHitsFile();
        }
        return f;
    }
    QStringList Captions() const
    {
        QStringList out;
        for (int c = 0; c < list->ColumnCount(); ++c) out << list->Column(c).Caption;
        return out;
    }
    // Index 0 is the "#" column, 1 the name, and from 2 on one cell per run kind.
    QStringList Row(int row) const
    {
        const gui::TListItem item = list->Item(row);
        return QStringList{item.Caption} + item.SubItems;
    }
    std::vector<QStringList> Rows() const
    {
        std::vector<QStringList> rows;
        for (int r = 0; r < list->ItemCount(); ++r) rows.push_back(Row(r));
        return rows;
    }
    // The list takes focus first so the key reaches it, then queued dialogs and rebuilds are let
    // run.
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        list->setFocus();
        QTest::keyClick(list, key, mods);
        ShownWindow::Settle();
    }
    void Select(std::initializer_list<int> rows)
    {
        // Clearing first keeps an earlier selection from adding to the new one.
        list->ClearSelection();
        for (int row : rows) list->SetSelected(row, true);
    }
    // The names of the seats of a run, in line-up order.
    std::vector<std::string> SeatNames(const char* runName) const
    {
        // Runs are matched by name across all groups; each seat reads "name#id", so an empty seat
        // reads "#-1".
        std::vector<std::string> names;
        for (int g = 0; g < Event()->GetGroupCount(); ++g)
            for (int r = 0; r < Event()->GetGroup(g)->GetRunsCount(); ++r) {
                const TRun* run = Event()->GetGroup(g)->GetRun(r);
                if (run->GetName() != platform::Ansi(runName)) continue;
                for (int i = 0; i < run->GetCompetitorCount(); ++i)
                    names.push_back(platform::Cp1251ToUtf8(run->GetCompetitor(i)->GetName()) + "#" +
                                    std::to_string(run->GetCompetitor(i)->freeCompetitorId));
            }
        return names;
    }

    TPilotsSheet* sheet = nullptr;
    TEditableListView* list = nullptr;
    int resultRefreshes = 0;
};

// Rows as first shown: Иванов's 59.900 is the lap of "Заезд 2", quicker than his 1:00.500 in
// "Заезд 1"; Петров's 1:02.000 is his one practice lap; Сидоров, never seated, has empty cells.
const std::vector<QStringList> kTable = {
    {"1", "Иванов", "18", "59.900"},
    {"2", "Петров", "25", "1:02.000"},
    {"3", "Сидоров", "", ""},
};

TEST_F(PilotsPage, OpeningTheEventShowsPilotsAgainstTheKindsOfRunsRightAligned)
{
    EXPECT_EQ(page->PageControl1->tabText(1), QStringLiteral("Дополнительная"));
    EXPECT_EQ(sheet->GroupBox1->title(), QStringLiteral("Участники"));
    EXPECT_EQ(Captions(), (QStringList{"#", "ФИО", "Финал", "Заезд"})) << "kinds by the start of their first run";
    EXPECT_EQ(Rows(), kTable);
    // Columns from index 2 on are the run columns.
    for (int c = 2; c < list->ColumnCount(); ++c) {
        EXPECT_EQ(list->Column(c).Alignment, gui::TAlignment::taRightJustify);
        EXPECT_EQ(list->Column(c).Width, 80);
    }
    // The time's last digit stands at the right edge of its cell, the row number at the left of its.
    const QImage image = testsupport::Render(list->viewport());
    // Scans the cell's inside, borders excluded, for dark pixels (gray below 100) and returns the
    // blank margins left and right of the ink; with no ink both margins span the whole cell.
    auto inkColumns = [&](int row, int column) {
        QRect cell;
        EXPECT_TRUE(list->GetSubItemRect(row, column, cell));
        int left = cell.right(), right = cell.left();
        for (int x = cell.left() + 1; x < cell.right(); ++x)
            for (int y = cell.top() + 1; y < cell.bottom(); ++y)
                if (qGray(image.pixel(x, y)) < 100) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return std::pair{left - cell.left(), cell.right() - right};
    };
    // Row 1, column 3 is Петров's "1:02.000".
    const auto [timeLeft, timeRight] = inkColumns(1, 3);
    EXPECT_LT(timeRight, 10);
    EXPECT_GT(timeLeft, 20);
    testsupport::SaveScreen(form.get(), QStringLiteral("registration_pilots"));
}

TEST_F(PilotsPage, AddOpensTheNameEditorAndTheTypedNameGoesIntoTheModelUnsaved)
{
    // The registry file is read before any change so it can be compared byte for byte afterwards.
    const std::string registry = ReadFileBytes(folder + "/default.reg");
    // Ctrl+Return adds a pilot under a default name, selects its name cell and opens the editor
    // there.
    Key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(list->ItemCount(), 4);
    EXPECT_EQ(Row(3), (QStringList{"4", "Новый участник", "", ""}));
    EXPECT_EQ(list->getSelectedItem(), 3);
    EXPECT_EQ(list->getSelectedSubItem(), 1);
    ASSERT_TRUE(list->EditControl()->isVisible());
    list->EditControl()->setText(QStringLiteral("Кузнецов"));
    QTest::keyClick(list->EditControl(), Qt::Key_Return);
    ShownWindow::Settle();
    EXPECT_EQ(Row(3)[1], QStringLiteral("Кузнецов"));
    // The new pilot's id is 4, one past the three loaded pilots.
    EXPECT_EQ(Event()->GetFreeCompetitor(3)->id, 4);
    EXPECT_EQ(ReadFileBytes(folder + "/default.reg"), registry) << "pilot operations do not save";
    EXPECT_TRUE(responder.Asked().empty());
}

TEST_F(PilotsPage, RemoveAsksAlwaysAndEmptiesTheRemovedPilotsSeats)
{
    // With no row selected, Delete still asks and then only rebuilds the table.
    list->SelectItem(-1, -1);
    responder.Queue(IDYES);
    Key(Qt::Key_Delete);
    ASSERT_EQ(responder.Asked().size(), 1u);
    EXPECT_EQ(responder.Asked()[0].Caption, QStringLiteral("Подтверждение"));
    EXPECT_EQ(responder.Asked()[0].Text, QStringLiteral("Точно удалить?"));
    EXPECT_EQ(responder.Asked()[0].Flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(Rows(), kTable) << "nothing selected: only the rebuild";

    Select({0, 2});
    // Answering no to the context-menu removal leaves every row.
    responder.Queue(IDNO);
    sheet->N6Click();
    EXPECT_EQ(Rows(), kTable);

    responder.Queue(IDYES);
    sheet->bRemoveFreeCompetitorClick();
    // The "#" column counts rows: Петров shows 1 here while keeping id 2, as his seat below shows.
    EXPECT_EQ(Rows(), (std::vector<QStringList>{{"1", "Петров", "25", "1:02.000"}}));
    EXPECT_EQ(Captions(), (QStringList{"#", "ФИО", "Финал", "Заезд"}));
    EXPECT_EQ(list->getSelectedItem(), -1);
    EXPECT_EQ(SeatNames("Финал"), (std::vector<std::string>{"Петров#2", "#-1"})) << "Иванов's seat is empty";
    EXPECT_EQ(SeatNames("Заезд 2"), (std::vector<std::string>{"#-1"}));
    // Only the removal that was confirmed refreshed the results; the refused one did not.
    EXPECT_EQ(resultRefreshes, 1);
}

TEST_F(PilotsPage, ARemovedPilotsIdComingBackAfterAReloadInheritsNoResults)
{
    // Петров has the largest seated id but one: remove Сидоров (3) too, so Петров's id 2 comes back.
    Select({1, 2});
    responder.Queue(IDYES);
    sheet->bRemoveFreeCompetitorClick();
    // After the reload the only pilot left is Иванов with id 1.
    form->OpenEvent(folder);   // saved on closing, read again
    // The added pilot takes id 2, the id Петров had; Escape then closes the editor and keeps the
    // default name.
    sheet->bAddFreeCompetitorClick();
    QTest::keyClick(list->EditControl(), Qt::Key_Escape);
    ASSERT_EQ(Event()->GetFreeCompetitor(1)->id, 2);
    // The new pilot's cells are empty although id 2 sat in "Заезд 1" and "Финал": removing Петров
    // had emptied those seats.
    EXPECT_EQ(Rows(), (std::vector<QStringList>{{"1", "Иванов", "18", "59.900"}, {"2", "Новый участник", "", ""}}));
}

TEST_F(PilotsPage, PasteAddsOneTrimmedPilotALine)
{
    // Two names with leading and trailing blanks, an empty line between them and a tab inside the
    // second name.
    gui::SetClipboardText(QStringLiteral("  Кузнецов \r\n\r\nСмирнов\tА.\r\n"));
    sheet->N7Click();
    // Three loaded pilots plus the two pasted lines.
    ASSERT_EQ(list->ItemCount(), 5);
    EXPECT_EQ(Row(3).mid(0, 2), (QStringList{"4", "Кузнецов"}));
    EXPECT_EQ(Row(4).mid(0, 2), (QStringList{"5", "Смирнов А."}));
    gui::SetClipboardText(QStringLiteral("Орлов\r\n"));
    sheet->N7Click();
    EXPECT_EQ(list->ItemCount(), 5) << "one name alone adds none";
    // An empty clipboard adds nobody either.
    gui::SetClipboardText(QString());
    sheet->N7Click();
    EXPECT_EQ(list->ItemCount(), 5);
}

TEST_F(PilotsPage, CopyPutsTheTableOnTheClipboardAsDrawn)
{
    // Index 2 is Сидоров; the tab inside the name must not split the copied row.
    Event()->SetFreeCompetitorName(2, platform::Ansi("Сидо\tров"));
    sheet->N8Click();
    // The header row ends with a tab after each caption, the rows do not, every row ends with CR
    // LF, and the tab in the name became a blank.
    EXPECT_EQ(gui::ClipboardText(), QStringLiteral("#\tФИО\tФинал\tЗаезд\t\r\n"
                                                   "1\tИванов\t18\t59.900\r\n"
                                                   "2\tПетров\t25\t1:02.000\r\n"
                                                   "3\tСидо ров\t\t\r\n"));
}

TEST_F(PilotsPage, ColumnClicksSort)
{
    // The rows already stand in "#" order, so this click changes nothing.
    list->OnColumnClick(0);
    EXPECT_EQ(Rows(), kTable);
    list->OnColumnClick(3);   // "Заезд": the smallest time first, no result last
    EXPECT_EQ(Row(0)[1], QStringLiteral("Иванов"));
    EXPECT_EQ(Row(1)[1], QStringLiteral("Петров"));
    EXPECT_EQ(Row(2)[1], QStringLiteral("Сидоров"));
    // Петров's 25 points come before Иванов's 18, and Сидоров without a result stays last.
    list->OnColumnClick(2);   // "Финал" has points: the most first
    EXPECT_EQ(Row(0)[1], QStringLiteral("Петров"));
    EXPECT_EQ(Row(2)[1], QStringLiteral("Сидоров"));
    // Sorting by name restores the loaded order, which is alphabetical.
    list->OnColumnClick(1);
    EXPECT_EQ(Rows(), kTable);
}

TEST_F(PilotsPage, DragCarriesTheSelectedPilots)
{
    // Rows are given out of order; the payload still lists the pilots in row order, ids 1 then 3.
    Select({2, 0});
    std::unique_ptr<gui::TDragObjectEx> payload;
    sheet->lvFreeCompetitorsStartDrag(list, payload);
    auto* pilots = payload ? AsFreeCompetitorDrag(*payload) : nullptr;
    ASSERT_NE(pilots, nullptr);
    EXPECT_EQ(pilots->pilotIds, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(pilots->names, (std::vector<UnicodeString>{u"Иванов", u"Сидоров"}));
    // A drag started from the pilots list carries no source list.
    EXPECT_EQ(pilots->sourceList, nullptr);
}

TEST_F(PilotsPage, APilotDraggedByMouseOntoALineUpTakesTheSeatUnderThePointer)
{
    // "Заезд 1" with its two seats empty, listed in the editor.
    TRun* run = Event()->GetGroup(0)->GetRun(0);
    for (int i = 0; i < run->GetCompetitorCount(); ++i) {
        run->GetCompetitor(i)->SetName(AnsiString());
        run->GetCompetitor(i)->freeCompetitorId = -1;
    }
    // Selecting the tree's first run and calling the change handler lists that run's line-up in
    // the editor.
    editor->tvEvent->SetSelected(editor->tvEvent->topLevelItem(0)->child(0));
    editor->tvEventChange();
    // Drops find their target on the screen: the whole window lies on the offscreen screen.
    form->move(0, 0);
    form->resize(800, 560);
    static_cast<gui::TAlignLayout*>(form->tsRegPage->layout())->SetSize(form->regPanel, 330);
    ShownWindow::Settle();

    TEditableListView* lineUp = editor->lvRunCompetitorsList;
    QRect source, target;
    // Row 2, column 1 is Сидоров's name.
    ASSERT_TRUE(list->GetSubItemRect(2, 1, source));
    ASSERT_TRUE(lineUp->GetSubItemRect(1, 3, target));   // the seat of transponder 12, Петров's before
    // The drop point is mapped through global coordinates because every mouse event goes to the
    // pilots list's viewport.
    const QPoint to = list->viewport()->mapFromGlobal(lineUp->viewport()->mapToGlobal(target.center()));
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, source.center());
    // A move of 12 px after the press starts the drag session that the next assertion checks.
    QTest::mouseMove(list->viewport(), source.center() + QPoint(0, 12));
    ASSERT_TRUE(gui::TDragSession::Active());
    QTest::mouseMove(list->viewport(), to);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    ShownWindow::Settle();

    // Сидоров takes the seat with id 3; the first seat stays empty.
    EXPECT_EQ(SeatNames("Заезд 1"), (std::vector<std::string>{"#-1", "Сидоров#3"}));
    // Сидоров now has transponder 12's lap of 1:02.000, Петров loses his only practice result but
    // keeps his 25 final points, and Иванов keeps his lap from "Заезд 2".
    EXPECT_EQ(Rows(), (std::vector<QStringList>{{"1", "Иванов", "18", "59.900"}, {"2", "Петров", "25", ""}, {"3", "Сидоров", "", "1:02.000"}}))
        << "the table is rebuilt after the drop";
}

TEST_F(PilotsPage, DeletingAGroupThenRepaintingDrawsOnlyRunsThatAreThere)
{
    // The second top-level item of the event tree is the group "Гонка".
    editor->tvEvent->SetSelected(editor->tvEvent->topLevelItem(1));   // "Гонка"
    responder.Queue(IDYES);
    editor->bDeleteGroupClick();
    // Rendering makes the sheet paint.
    testsupport::Render(list->viewport());
    // The "Финал" column has gone with its group.
    EXPECT_EQ(Captions(), (QStringList{"#", "ФИО", "Заезд"}));
    EXPECT_EQ(Rows()[0], (QStringList{"1", "Иванов", "59.900"}));
}

TEST_F(PilotsPage, AGroupDeletedWithoutARebuildLeavesTheColumnsBeforeItsRunsGo)
{
    // The group is removed through the model alone, with no call on the sheet.
    Event()->DeleteGroup(Event()->GetGroup(1));   // "Гонка" with "Финал"; nobody asks for a rebuild
    testsupport::Render(list->viewport());
    EXPECT_EQ(Captions(), (QStringList{"#", "ФИО", "Заезд"}));
    EXPECT_EQ(Rows()[0], (QStringList{"1", "Иванов", "59.900"}));
}

TEST_F(PilotsPage, OpeningAnotherEventThenRepaintingDrawsTheNewEvent)
{
    // The same three pilots, with only Сидоров seated, on one 70 s lap, which shows as 1:10.000.
    const std::string other = MakeEvent("{OTHER}", {{"Тренировка", "Тренировка 1", TRunMode::Practice, 8, {{3, 13, {70000}, 0}}}});
    form->OpenEvent(other);
    testsupport::Render(list->viewport());
    // The caption is the first word of "Тренировка 1".
    EXPECT_EQ(Captions(), (QStringList{"#", "ФИО", "Тренировка"}));
    EXPECT_EQ(Rows()[2], (QStringList{"3", "Сидоров", "1:10.000"}));
}

TEST_F(PilotsPage, ClosingTheEventDropsRunColumnsAndRows)
{
    // Closing keeps only the "#" and name columns and drops every row.
    sheet->EventClosing();
    testsupport::Render(list->viewport());
    EXPECT_EQ(Captions(), (QStringList{"#", "ФИО"}));
    EXPECT_EQ(list->ItemCount(), 0);
    // Reopening the same folder brings back the whole table.
    form->OpenEvent(folder);
    EXPECT_EQ(Rows(), kTable);
}

} // namespace
