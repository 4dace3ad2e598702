// The run window's lists on a real window (offscreen): the log's columns with and without sectors,
// the filter that needs Ctrl, the results' texts, pictures and colours, in-place edits of names and
// points, deleting competitors, the JSON feed of the active run; and a picture of the window.
#include "timing/Frunform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include "support/fake_controller.h"
#include "support/recording_scoreboard.h"
#include "run_window_fixture.h"
#include "support/clock.h"
#include "support/engine_run.h"
#include "support/fake_run_event.h"
#include "support/qt/scripted_responder.h"
#include "support/qt/widget_harness.h"
#include "support/quiet_session.h"
#include "support/results_client.h"
#include "support/run_references.h"
#include "support/temp_folder.h"

namespace {

using testsupport::kStartTime;
using testsupport::TimedHit;
using Json = nlohmann::ordered_json;

// Sector marks, passed as the fourth field of a TimedHit. In the first sector test, a lap of 4711
// with one kSector1 and one kSector2 passing makes GetMaxSectorCount() return 3: the two sectors
// plus the line.
constexpr uint16_t kSector1 = 0x10, kSector2 = 0x20;


// The locale whose decimal separator typed points are read with, for a scope.
class DefaultLocale {
public:
    // saved_ is default-constructed before this body runs, so it holds the default locale as it
    // was before the change, and the destructor puts that back. Every QLocale() created in the
    // scope uses the new default, and the typed points are read with it.
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(saved_); }
    // Copies are refused so that one object alone restores the saved locale, once, when its scope
    // ends.
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

private:
    QLocale saved_;
};

// Captions in display order, from column 0 to ColumnCount() - 1. Tests compare the whole list at
// once, so an added, missing or moved column shows up as a single mismatch.
QStringList Captions(const TRunListView& list)
{
    QStringList out;
    for (int i = 0; i < list.ColumnCount(); ++i) out << list.Column(i).Caption;
    return out;
}

// A run window in a shown window, with no device libraries, and runs of an event of three competitors.
class RunWindowLists : public RunWindowFixture {
protected:
    // Class 5 gets a short name. Ivanov is registered in class 5, Petrov with -1 and Sidorov in
    // class 9, which the event does not hold. The results test reads these three as "Мини", an
    // empty cell and "UNKNWN".
    RunWindowLists()
    {
        event.classShortNames[5] = u"Мини";
        event.Register({1, 7, "Ivanov Ivan", "Kart", 5}, 4711);
        event.Register({2, 12, "Petrov Petr", "Kart", -1}, 4712);
        event.Register({3, 21, "Sidorov Semen", "Kart", 9}, 4713);
        Listen();
        run.Show();
        Dock();
        // Lets the queued show and layout events land, so every test starts from a window whose
        // lists have their sizes.
        testsupport::ShownWindow::Settle();
    }
    // The hits fed to the run (a start first), the run shown and active.
    void Timed(TRun& into, std::initializer_list<TimedHit> hits)
    {
        // The start goes in at kStartTime, and the hits' times are offsets from it. The hits 10000
        // and 70000 give a lap of 1:00.000, and a start moved 1 ms after the hit at 11000 reads
        // kStartTime + 11001.
        into.AddHit(kStartTime, 0, testsupport::kStartEvent, "", 1, 0, 0, 0);
        testsupport::FeedHits(into, hits);
        // Results are computed once after feeding, so places, laps and best laps match the fed
        // hits before any list reads them. This neither shows the run nor makes it active.
        into.CalculateResults();
    }
    // Active and shown are set apart because the window may show one run while another is active.
    // The feed and F10 tests rely on that split.
    void ShowActive(TRun* shown)
    {
        form.SetActiveRun(shown);
        form.ShowRun(shown);
    }
    // Column 0 is the item's caption and the others come from SubItems shifted by one.
    // QStringList::value returns an empty string past the end, so a missing cell reads as ""
    // rather than failing.
    QString Cell(TEditableListView* list, int row, int column)
    {
        const gui::TListItem item = list->Item(row);
        return column == 0 ? item.Caption : item.SubItems.value(column - 1);
    }
    // The row is looked up afresh on every call because CalculateResults reorders the competitors;
    // a row number kept from before new hits can name someone else. Returns -1 when no competitor
    // carries the number.
    int RowOf(int number)
    {
        for (int i = 0; i < run.run->GetCompetitorCount(); ++i)
            if (run.run->GetCompetitor(i)->GetNumber() == number) return i;
        return -1;
    }
    // A mouse move over the log, with or without Ctrl held.
    void MoveOverLog(bool ctrl)
    {
        // A move with no button carries only the modifiers. The log's filter goes by Ctrl at the
        // last such move, so calling this sets that state before a double click.
        QMouseEvent move(QEvent::MouseMove, QPointF(20, 10), QPointF(20, 10), Qt::NoButton, Qt::NoButton,
                         ctrl ? Qt::ControlModifier : Qt::NoModifier);
        QApplication::sendEvent(form.lvRun->viewport(), &move);
    }
    // A double click as the list's window receives it, with the keys held.
    static void DoubleClick(TEditableListView* list, QPoint at, Qt::KeyboardModifiers keys)
    {
        // Press, release, double click, release is the sequence a window receives for a real
        // double click. The held buttons are empty only on the releases.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent e(type, QPointF(at), QPointF(list->viewport()->mapToGlobal(at)), Qt::LeftButton, held, keys);
            QApplication::sendEvent(list->viewport(), &e);
        }
        testsupport::ShownWindow::Settle();
    }
    // The point lies 6 px inside the cell's left edge at its vertical middle, so the click lands
    // in that cell and not on the border with the previous one.
    QPoint InCell(TEditableListView* list, int row, int column)
    {
        QRect r;
        EXPECT_TRUE(list->GetSubItemRect(row, column, r));
        return QPoint(r.x() + 6, r.center().y());
    }
    // Opens the cell's text box, types the text and commits it with Enter.
    void Edit(int row, int column, const QString& text)
    {
        // The cell is selected first because startEditCell opens the editor on the selected cell.
        // endEdit(1) then commits the text as Enter would; the tests read the committed value back
        // from the competitor.
        form.lvResults->SelectItem(row, column);
        form.lvResults->startEditCell();
        ASSERT_TRUE(form.lvResults->EditControl()->isVisible());
        form.lvResults->EditControl()->setText(text);
        form.lvResults->endEdit(1);
    }
};

TEST_F(RunWindowLists, SectorColumnsStandBetweenLapTimeAndLap)
{
    // Two sector passings and the line a lap for transponder 4711; another run with one and the line.
    Timed(*run.run, {{10000, 4711}, {20000, 4711, 0, kSector1}, {30000, 4711, 0, kSector2}, {70000, 4711},
                     {80000, 4711, 0, kSector1}});
    // A second run of the same event in its own folder, so the sector columns can follow whichever
    // run is shown.
    testsupport::RunInFolder two(27, &event);
    two.Show();
    Timed(*two.run, {{10000, 4712}, {20000, 4712, 0, kSector1}, {70000, 4712}});
    // Run one's lap had two sector passings, so it counts three; run two's lap had one, so it
    // counts two.
    ASSERT_EQ(run.run->GetMaxSectorCount(), 3);
    ASSERT_EQ(two.run->GetMaxSectorCount(), 2);

    // The nine columns with sectors unticked; the sector columns go between "Время круга" and
    // "Круг".
    const QStringList base{"#", "Поз.", "№", "Имя пилота", "Время круга", "Круг", "Время", "Бат.", "Датчик"};
    form.ShowRun(run.run.get());
    EXPECT_EQ(Captions(*form.lvRun), base) << "not ticked";
    form.checkboxShowSectors->setChecked(true);
    EXPECT_EQ(Captions(*form.lvRun), (QStringList{"#", "Поз.", "№", "Имя пилота", "Время круга", "S1", "S2", "S3", "Круг",
                                                  "Время", "Бат.", "Датчик"}));
    // Sector columns are tagged with the negative sector number: S1 is -1 and S3 is -3.
    EXPECT_EQ(form.lvRun->Column(5).Tag, -1);
    EXPECT_EQ(form.lvRun->Column(7).Tag, -3);
    form.ShowRun(two.run.get());
    // Nine base columns plus run two's two sectors make 11, so the columns are rebuilt when
    // another run is shown.
    EXPECT_EQ(form.lvRun->ColumnCount(), 11) << "another run's sectors";
    EXPECT_EQ(form.lvRun->Column(6).Caption, "S2");
    form.checkboxShowSectors->setChecked(false);
    EXPECT_EQ(Captions(*form.lvRun), base);
    // With no run shown, ticking finds no sectors to add, and the base columns stay.
    form.ShowRun(nullptr);
    form.checkboxShowSectors->setChecked(true);
    EXPECT_EQ(Captions(*form.lvRun), base) << "ticked without a run: the columns stay";
}

TEST_F(RunWindowLists, TheLogShowsEachHitsTextsUnderItsColumn)
{
    // The first passing carries 0x03 in its fourth field, and the second passing closes a 60000 ms
    // lap.
    Timed(*run.run, {{10000, 4711, 0, 0x03}, {70000, 4711}});
    form.ShowRun(run.run.get());
    ASSERT_EQ(form.lvRun->ItemCount(), 3);
    // Row 0 is the start, row 1 the first passing and row 2 the second. The caption is the 1-based
    // row number, and the lap time is 70000 - 10000 = 60000 ms.
    const gui::TListItem passing = form.lvRun->Item(2);
    EXPECT_EQ(passing.Caption, "3") << "the row number";
    EXPECT_EQ(passing.SubItems.value(1), "7");
    EXPECT_EQ(passing.SubItems.value(2), "Ivanov Ivan");
    EXPECT_EQ(passing.SubItems.value(3), "1:00.000");
    EXPECT_EQ(passing.SubItems.value(7), "4711");
    int image = -1;
    // The picture for the first passing's transponder subitem is derived from its loop bits: 5 - 3
    // = 2.
    form.lvRunGetSubItemImageIndex(1, 7, image);
    EXPECT_EQ(image, 2) << "loop bits 3: picture 5 - 3";
    image = -1;
    form.lvRunGetSubItemImageIndex(0, 7, image);
    EXPECT_EQ(image, -1) << "the start is no passing";
}

TEST_F(RunWindowLists, TheLogFilterNeedsCtrlHeldOverTheList)
{
    Timed(*run.run, {{10000, 4711}, {11000, 4712}, {70000, 4711}, {72000, 4712}});
    ShowActive(run.run.get());
    // The start plus four passings make five rows.
    ASSERT_EQ(form.lvRun->ItemCount(), 5);
    const QPoint row2 = InCell(form.lvRun, 2, 1);   // transponder 4712's first passing

    MoveOverLog(false);
    DoubleClick(form.lvRun, row2, Qt::NoModifier);
    // The flags were never set by a Ctrl move here, so a plain double click leaves the log whole
    // and keeps the unfilter button hidden.
    EXPECT_EQ(form.lvRun->ItemCount(), 5) << "a double click without Ctrl does not filter";
    EXPECT_FALSE(form.sbUnfilter->isVisible());
    MoveOverLog(true);
    MoveOverLog(false);
    DoubleClick(form.lvRun, row2, Qt::NoModifier);
    EXPECT_EQ(form.lvRun->ItemCount(), 5) << "what counts is Ctrl at the last movement";

    MoveOverLog(true);
    DoubleClick(form.lvRun, row2, Qt::NoModifier);
    // Filtering keeps the start row and the rows of the clicked transponder.
    EXPECT_EQ(form.lvRun->ItemCount(), 3) << "the start and 4712's two passings";
    EXPECT_EQ(run.run->GetFilterTransponder(), 4712);
    EXPECT_TRUE(form.sbUnfilter->isVisible());

    form.sbUnfilter->click();
    EXPECT_EQ(form.lvRun->ItemCount(), 5);
    EXPECT_FALSE(form.sbUnfilter->isVisible());

    // From the results: Ctrl held at the press, or the menu command.
    const int ivanov = RowOf(7);
    // The results list, unlike the log, goes by Ctrl held in the click events themselves, so the
    // same double click filters only when it carries ControlModifier.
    DoubleClick(form.lvResults, InCell(form.lvResults, ivanov, 1), Qt::NoModifier);
    EXPECT_EQ(form.lvRun->ItemCount(), 5);
    DoubleClick(form.lvResults, InCell(form.lvResults, ivanov, 1), Qt::ControlModifier);
    EXPECT_EQ(run.run->GetFilterTransponder(), 4711);
    form.sbUnfilterClick();
    // The menu command filters by the transponder of the competitor selected in the results; no
    // Ctrl is needed for it.
    form.lvResults->SelectItem(RowOf(12), 1);
    form.N8->trigger();
    EXPECT_EQ(run.run->GetFilterTransponder(), 4712);
    EXPECT_EQ(form.lvRun->ItemCount(), 3);
}

TEST_F(RunWindowLists, ResultsRowsShowPlacePenaltiesClassesAndStates)
{
    run.run->AddCompetitor(3, "Sidorov Semen");   // in the line-up, no passing
    // The hits need not come in time order; Ivanov's three passings give two laps, and Petrov's
    // two give one.
    Timed(*run.run, {{10000, 4711}, {70000, 4711}, {11000, 4712}, {75000, 4712}, {130000, 4711}});
    ShowActive(run.run.get());
    ASSERT_EQ(form.lvResults->ItemCount(), 3);
    const int sidorov = RowOf(21);
    // Row 0 is Ivanov, the leader. A laps penalty of -1 shows beside his laps as "2(-1)".
    run.run->GetCompetitor(0)->SetLapsPenalty(-1);
    run.run->GetCompetitor(sidorov)->SetPositionPenalty(-1);

    EXPECT_EQ(Cell(form.lvResults, 0, 0), "1");
    EXPECT_EQ(Cell(form.lvResults, 0, 1), "7");
    EXPECT_EQ(Cell(form.lvResults, 0, 2), "Мини");
    EXPECT_EQ(Cell(form.lvResults, 0, 3), "Ivanov Ivan");
    EXPECT_EQ(Cell(form.lvResults, 0, 6), "2(-1)") << "laps with the laps penalty";
    EXPECT_EQ(Cell(form.lvResults, 1, 2), "") << "a registered competitor without a class";
    // A position penalty pads the place with spaces before the penalty in brackets.
    EXPECT_EQ(Cell(form.lvResults, sidorov, 0), QString::number(sidorov + 1) + "          (-1)");
    EXPECT_EQ(Cell(form.lvResults, sidorov, 2), "UNKNWN") << "a class the event does not hold";
    // Ivanov's 70000 - 10000 = 60000 ms beats Petrov's 75000 - 11000 = 64000 ms, so his lap is the
    // best.
    EXPECT_EQ(form.lBestLapTime->text(), "1:00.000");
    EXPECT_EQ(form.lBestLapName->text(), "7 - Ivanov Ivan");

    gui::TFont font;
    form.lvResultsGetFontForItem(sidorov, &font);
    // The font colour separates competitors with no counted passing (grey) from the rest (black).
    EXPECT_EQ(font.Color, gui::TColor(0x808080)) << "no passing counted yet: grey";
    form.lvResultsGetFontForItem(0, &font);
    EXPECT_EQ(font.Color, gui::clBlack);

    struct ImageCase {
        int positionChange;
        int image;
    };
    // The sign and size of positionChange pick the place picture: -2 gives 3, +1 gives 4, and 0
    // gives none.
    for (const ImageCase c : {ImageCase{-2, 3}, ImageCase{1, 4}, ImageCase{0, -1}}) {
        run.run->GetCompetitor(1)->positionChange = c.positionChange;
        int image = -1;
        form.lvResultsGetSubItemImageIndex(1, 0, image);
        EXPECT_EQ(image, c.image) << "place change " << c.positionChange;
    }

    // With no run shown, the best-lap labels are cleared to empty text.
    form.ShowRun(nullptr);
    EXPECT_EQ(form.lvResults->ItemCount(), 0);
    EXPECT_EQ(form.lBestLapTime->text(), "") << "empty, not a dash";
    EXPECT_EQ(form.lBestLapName->text(), "");
}

// The laps, right-aligned, and the gap, left-aligned, stand in neighbouring columns: their texts keep a
// clear space between them ("1 +5.000" must not read as one value).
TEST_F(RunWindowLists, NeighbouringColumnsKeepTheirTextsApart)
{
    Timed(*run.run, {{10000, 4711}, {70000, 4711}, {11000, 4712}, {75000, 4712}});
    ShowActive(run.run.get());
    const int second = RowOf(12);
    // Both the laps and the gap cells have text, so there is ink on both sides to measure.
    ASSERT_FALSE(Cell(form.lvResults, second, 6).isEmpty());
    ASSERT_FALSE(Cell(form.lvResults, second, 7).isEmpty());
    testsupport::ShownWindow::Settle();
    const QImage image = testsupport::Render(form.lvResults->viewport());
    QRect laps, gap;
    ASSERT_TRUE(form.lvResults->GetSubItemRect(second, 6, laps));
    ASSERT_TRUE(form.lvResults->GetSubItemRect(second, 7, gap));
    // Ink is what is darker than the grid lines.
    const auto inked = [&](int x) {
        // The rows skip 2 px at the top and 1 at the bottom, so the cell borders are not taken for
        // ink; qGray below 100 is darker than the grid lines.
        for (int y = laps.top() + 2; y < laps.bottom() - 1; ++y)
            if (qGray(image.pixel(x, y)) < 100) return true;
        return false;
    };
    int lapsEnd = -1, gapStart = -1;
    // Scanning left to right keeps the last inked x, the right edge of the right-aligned laps. The
    // reverse scan over the gap keeps its left edge. At least 10 px must lie between them.
    for (int x = laps.left(); x <= laps.right(); ++x)
        if (inked(x)) lapsEnd = x;
    for (int x = gap.right(); x >= gap.left(); --x)
        if (inked(x)) gapStart = x;
    ASSERT_GE(lapsEnd, 0);
    ASSERT_GE(gapStart, 0);
    EXPECT_GE(gapStart - lapsEnd, 10) << "the laps end at x " << lapsEnd << ", the gap starts at x " << gapStart;
}

// A transponder that no one registered is named after its number; the log and the results show the
// name whole, as they do the penalised times.
TEST_F(RunWindowLists, AnUnknownTransponderIsReadWholeInBothLists)
{
    // Transponder 333 is registered to nobody, so the log names it after its number; Ivanov gets a
    // 10000 ms penalty.
    Timed(*run.run, {{10000, 333}, {11000, 4711}, {70000, 4711}, {82541, 333}});
    run.run->GetCompetitor(RowOf(7))->SetTimePenalty(10000);
    run.run->CalculateResults();
    ShowActive(run.run.get());
    testsupport::ShownWindow::Settle();
    ASSERT_TRUE(form.lvRun->Item(1).SubItems.contains(QStringLiteral("Неизвестен (TR# 333)")));
    // The check expects no cell reported as cut short in either list; the cells it finds are
    // listed in the failure message.
    const QStringList log = testsupport::CellsCutShort(form.lvRun);
    EXPECT_TRUE(log.isEmpty()) << log.join(QStringLiteral("; ")).toStdString();
    const QStringList results = testsupport::CellsCutShort(form.lvResults);
    EXPECT_TRUE(results.isEmpty()) << results.join(QStringLiteral("; ")).toStdString();
    testsupport::SaveScreen(&form, QStringLiteral("run_window_unknown_transponder"));
}

// Most races run longer than ten minutes: a penalised total of that length is read whole too.
TEST_F(RunWindowLists, APenalisedTimeOfALongRaceIsReadWhole)
{
    // A 721785 ms lap runs past ten minutes, so the minutes take two digits. With the 10000 ms
    // penalty the cell also carries "(+10.000)".
    Timed(*run.run, {{10000, 4711}, {731785, 4711}});
    run.run->GetCompetitor(RowOf(7))->SetTimePenalty(10000);
    run.run->CalculateResults();
    ShowActive(run.run.get());
    testsupport::ShownWindow::Settle();
    ASSERT_TRUE(form.lvResults->Item(0).SubItems.join(QString()).contains(QStringLiteral("(+10.000)")));
    const QStringList results = testsupport::CellsCutShort(form.lvResults);
    EXPECT_TRUE(results.isEmpty()) << results.join(QStringLiteral("; ")).toStdString();
}

// A gap over a minute and over an hour, a gap in laps, and two- and three-digit start numbers under
// their place arrows are read whole; so is a seven-digit transponder beside its loop picture.
TEST_F(RunWindowLists, GapsNumbersAndTranspondersAreReadWhole)
{
    event.Register({4, 123, "Kuznetsov Kirill", "Kart", 5}, 1234567);
    // LapsAndTime orders by laps, then time, so the gaps below compare totals among competitors
    // with equal laps.
    run.run->SetSortMode(TSortMode::LapsAndTime);
    Timed(*run.run, {{10000, 4711}, {11000, 4712}, {12000, 4713}, {13000, 1234567}, {70000, 4711}, {154695, 4712},
                     {3800000, 1234567}});
    ShowActive(run.run.get());
    const int places[] = {RowOf(12), RowOf(123), RowOf(21)};
    // The number of rows of Petrov, Kuznetsov and Sidorov decides whether each gets +1 or -2.
    // RefreshResults then redraws the rows with their arrows.
    for (const int row : places) run.run->GetCompetitor(row)->positionChange = row % 2 ? 1 : -2;
    form.RefreshResults();
    testsupport::ShownWindow::Settle();
    QStringList gaps;
    for (const int row : places) gaps << Cell(form.lvResults, row, 7);
    // The gap is between totals from the start: Petrov's 154695 against Ivanov's 70000 is 84695
    // ms, "+1:24.695".
    ASSERT_EQ(gaps.at(0), "+1:24.695");
    ASSERT_TRUE(gaps.at(1).startsWith(QStringLiteral("+62:")) || gaps.at(1).startsWith(QStringLiteral("+61:"))) << gaps.at(1).toStdString();
    // Sidorov crossed once and completed no lap, so he is a lap behind the leaders and his gap
    // reads in laps.
    ASSERT_EQ(gaps.at(2), QStringLiteral("+1 кр."));
    const QStringList results = testsupport::CellsCutShort(form.lvResults);
    EXPECT_TRUE(results.isEmpty()) << results.join(QStringLiteral("; ")).toStdString();
    const QStringList log = testsupport::CellsCutShort(form.lvRun);
    EXPECT_TRUE(log.isEmpty()) << log.join(QStringLiteral("; ")).toStdString();

    // On the screen: no digit of a number lies under its arrow.
    const QImage image = testsupport::Render(form.lvResults->viewport());
    // An arrow pixel is strongly red with little green, or strongly green with little red and
    // blue. Ink is any pixel whose brightest channel stays under 140.
    const auto arrow = [](QColor c) { return (c.red() > 150 && c.green() < 80) || (c.green() > 120 && c.red() < 80 && c.blue() < 80); };
    const auto ink = [](QColor c) { return std::max({c.red(), c.green(), c.blue()}) < 140; };   // black or grey text
    for (const int row : places) {
        QRect cell;
        ASSERT_TRUE(form.lvResults->GetSubItemRect(row, 1, cell));
        int arrowRight = -1, inkLeft = cell.right() + 1;
        for (int x = cell.left(); x <= cell.right(); ++x)
            for (int y = cell.top() + 1; y < cell.bottom(); ++y) {
                const QColor c = image.pixelColor(x, y);
                if (arrow(c)) arrowRight = std::max(arrowRight, x);
                if (ink(c)) inkLeft = std::min(inkLeft, x);
            }
        // For each row, the arrow's rightmost pixel must lie left of the number's leftmost ink in
        // the number column.
        ASSERT_GE(arrowRight, 0) << "row " << row << " shows its arrow";
        ASSERT_LE(inkLeft, cell.right()) << "row " << row << " shows its number";
        EXPECT_LT(arrowRight, inkLeft) << "number " << Cell(form.lvResults, row, 1).toStdString();
    }
    testsupport::SaveScreen(&form, QStringLiteral("run_window_long_gaps"));
}

TEST_F(RunWindowLists, BestLapLabelsStayEmptyUntilSomeoneHasATimedLap)
{
    run.run->AddCompetitor(1, "Ivanov Ivan");
    Timed(*run.run, {});
    ShowActive(run.run.get());
    struct Step {
        const char* what;
        std::vector<TimedHit> hits;
        const char* time;
        const char* name;
    };
    // The first crossing only opens lap 1, so no lap time exists yet and both labels stay empty.
    // The second crossing closes a 60000 ms lap.
    const Step steps[] = {{"seated, no passing", {}, "", ""},
                          {"the first crossing starts lap 1", {{10000, 4711}}, "", ""},
                          {"the first timed lap", {{70000, 4711}}, "1:00.000", "7 - Ivanov Ivan"}};
    for (const Step& step : steps) {
        testsupport::FeedHits(*run.run, step.hits);
        run.run->CalculateResults();
        form.RefreshResults();
        EXPECT_EQ(form.lBestLapTime->text(), step.time) << step.what;
        EXPECT_EQ(form.lBestLapName->text(), step.name) << step.what;
    }
}

TEST_F(RunWindowLists, EditingNamesAndPoints)
{
    Timed(*run.run, {{10000, 4711}, {70000, 4711}, {11000, 4712}, {75000, 4712}});
    ShowActive(run.run.get());
    TRunCompetitor* petrov = run.run->GetCompetitor(RowOf(12));
    // The C locale makes '.' the only decimal separator for the whole test, whatever the machine's
    // locale is; the destructor restores the default.
    DefaultLocale decimalPoint(QLocale::c());

    struct PointsCase {
        const char* typed;
        float points;
    };
    // An empty text sets 0. A text that cannot be read, or that is out of range, keeps the value
    // from the case before. Accepted values keep two decimals: 5.559 becomes 5.56 and -3.333
    // becomes -3.33.
    const PointsCase cases[] = {{"2.5", 2.5f}, {"abc", 2.5f}, {"", 0.0f}, {"7", 7.0f}, {"1,5", 7.0f},
                                 // kept as the event file keeps them, and never beyond what it holds
                                 {"5.559", 5.56f}, {"1e30", 5.56f}, {"100000.5", 5.56f}, {"-3.333", -3.33f}};
    for (const PointsCase& c : cases) {
        // Every case edits the same competitor, so a refused text shows up as the previous case's
        // points staying.
        Edit(RowOf(12), 8, QString::fromUtf8(c.typed));
        EXPECT_FLOAT_EQ(petrov->GetPoints(), c.points) << "typed \"" << c.typed << "\"";
    }

    Edit(RowOf(12), 3, QStringLiteral("Петров Пётр"));
    // The name is stored as 8-bit text and shown back in the cell as the typed Unicode.
    EXPECT_EQ(petrov->GetName(), platform::Ansi("Петров Пётр")) << "kept as 8-bit text";
    EXPECT_EQ(Cell(form.lvResults, RowOf(12), 3), "Петров Пётр");
}

TEST_F(RunWindowLists, PointsTypedWithTheLocalesDecimalComma)
{
    Timed(*run.run, {{10000, 4711}, {70000, 4711}});
    ShowActive(run.run.get());
    // With the Russian locale the comma is the decimal separator, so "3,25" is read and "4.5" is
    // refused.
    DefaultLocale decimalComma(QLocale(QLocale::Russian, QLocale::Russia));
    Edit(0, 8, QStringLiteral("3,25"));
    EXPECT_FLOAT_EQ(run.run->GetCompetitor(0)->GetPoints(), 3.25f);
    Edit(0, 8, QStringLiteral("4.5"));
    EXPECT_FLOAT_EQ(run.run->GetCompetitor(0)->GetPoints(), 3.25f) << "a point is no decimal separator here";
}

TEST_F(RunWindowLists, AnEditAppliesToTheCompetitorWhoseCellWasOpenedAfterTheRowsReordered)
{
    Timed(*run.run, {{10000, 4711}, {70000, 4711}, {11000, 4712}});
    ShowActive(run.run.get());
    const int ivanovRow = RowOf(7);
    form.lvResults->SelectItem(ivanovRow, 8);
    // The editor is opened on Ivanov's row before the reordering, and the text is typed but not
    // yet committed.
    form.lvResults->startEditCell();
    form.lvResults->EditControl()->setText(QStringLiteral("10"));
    // Passings arrive while the cell is open: Petrov moves ahead of Ivanov.
    testsupport::FeedHits(*run.run, {{71000, 4712}, {125000, 4712}});
    run.run->CalculateResults();
    ASSERT_NE(RowOf(7), ivanovRow);
    form.lvResults->endEdit(1);
    // The committed 10 lands on Ivanov, whose cell was opened, and not on Petrov, who now stands
    // on that row.
    EXPECT_FLOAT_EQ(run.run->GetCompetitor(RowOf(7))->GetPoints(), 10.0f);
    EXPECT_FLOAT_EQ(run.run->GetCompetitor(RowOf(12))->GetPoints(), 0.0f);
}

TEST_F(RunWindowLists, DeletingThreeCompetitorsOfWhomOneHasPassingsRemovesTwo)
{
    event.Register({4, 33, "Kuznetsov", "Kart", -1}, 4714);
    for (int id : {2, 3, 4}) run.run->AddCompetitor(id, event.registry[static_cast<size_t>(id - 1)].name);
    Timed(*run.run, {{10000, 4711}, {70000, 4711}});
    // The grid has an empty place and holds three of the competitors about to be selected. The
    // check after the deletion can then find any place still naming a removed one.
    run.run->StartingGrid() = {run.run->GetCompetitor(RowOf(12)), nullptr, run.run->GetCompetitor(RowOf(7)),
                               run.run->GetCompetitor(RowOf(21))};
    form.ShowRun(run.run.get());
    ASSERT_EQ(form.lvResults->ItemCount(), 4);
    for (int number : {7, 12, 21}) form.lvResults->SetSelected(RowOf(number), true);

    testsupport::ScriptedResponder responder;
    responder.Queue(IDYES);
    // The Delete key in the results asks first; the queued Yes answers it.
    QTest::keyClick(form.lvResults, Qt::Key_Delete);
    ASSERT_EQ(responder.Asked().size(), 1u);
    EXPECT_EQ(responder.Asked()[0].Text, "Удалить из списка участников?");
    EXPECT_EQ(responder.Asked()[0].Caption, "Подтверждение");
    EXPECT_EQ(gui::IconOf(responder.Asked()[0].Flags), static_cast<uint32_t>(MB_ICONWARNING));
    EXPECT_EQ(gui::ButtonsOf(responder.Asked()[0].Flags), static_cast<uint32_t>(MB_YESNO));

    // Petrov and Sidorov go. Ivanov has passings and stays. Kuznetsov (33) was not selected and
    // stays.
    EXPECT_EQ(run.run->GetCompetitorCount(), 2) << "Ivanov has passings and stays";
    EXPECT_NE(RowOf(7), -1);
    EXPECT_NE(RowOf(33), -1);
    EXPECT_EQ(form.lvResults->ItemCount(), 2);
    EXPECT_EQ(form.lvResults->SelCount(), 0);
    EXPECT_EQ(event.saves, 1);
    EXPECT_EQ(testsupport::FirstDanglingReference(*run.run), "") << "no grid place names a removed competitor";

    responder.Queue(IDNO);
    form.lvResults->SelectItem(RowOf(33), 0);
    form.mDeleteCompetitorClick();
    EXPECT_EQ(run.run->GetCompetitorCount(), 2) << "No keeps them";
}

TEST_F(RunWindowLists, DeletingOneSelectedEmptySeatLeavesTheOtherEmptySeats)
{
    // Three seats all carry registry id -1, so the id alone cannot tell them apart.
    for (const char* name : {"A", "B", "C"}) run.run->SeatCompetitor(std::make_unique<TRunCompetitor>(-1))->SetName(name);
    form.ShowRun(run.run.get());
    ASSERT_EQ(form.lvResults->ItemCount(), 3);
    int rowOfB = -1;
    for (int i = 0; i < 3; ++i)
        if (run.run->GetCompetitor(i)->GetName() == "B") rowOfB = i;
    form.lvResults->SelectItem(rowOfB, 0);
    testsupport::ScriptedResponder responder;
    responder.Queue(IDYES);
    form.mDeleteCompetitorClick();
    std::vector<AnsiString> left;
    for (int i = 0; i < run.run->GetCompetitorCount(); ++i) left.push_back(run.run->GetCompetitor(i)->GetName());
    // Sorted, so the check does not depend on the order in which the run keeps its seats.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<AnsiString>{"A", "C"})) << "the seats of the same id -1 that were not selected stay";
    EXPECT_EQ(form.lvResults->ItemCount(), 2);
}

TEST_F(RunWindowLists, TheJsonFeedCarriesTheActiveRunOnly)
{
    // The clock is fixed for the test's scope, so the frames are built at one known time.
    testsupport::ScopedClock feedClock{kStartTime + 300000};
    ASSERT_NE(form.Session().ResultsFeed(), nullptr);
    ResultsSender& feed = *form.Session().ResultsFeed();
    ASSERT_TRUE(feed.Pass());
    testsupport::ResultsFeedClient client(feed.ListeningPort());
    ASSERT_TRUE(feed.WaitActivity(testsupport::kSafetyTimeoutMs));
    ASSERT_TRUE(feed.Pass());
    // One frame comes as soon as the client connects. It is read off here, so later reads see only
    // what follows.
    ASSERT_EQ(client.ReadFrames(1).size(), 1u);
    ASSERT_TRUE(client.Send(R"(["name"])"));
    ASSERT_TRUE(feed.WaitActivity(testsupport::kSafetyTimeoutMs));
    ASSERT_TRUE(feed.Pass());

    // The client's request comes to the window as a message: no run is active, so no rows.
    testsupport::ShownWindow::Settle();
    ASSERT_TRUE(feed.Pass());
    // The request reaches the window as a message, and with no active run the client gets no rows.
    EXPECT_EQ(client.ReadWaiting(), "") << "no active run: nothing to send";

    Timed(*run.run, {{10000, 4711}, {70000, 4711}});
    testsupport::RunInFolder other(27, &event);
    other.Show();
    Timed(*other.run, {{10000, 4712}, {70000, 4712}});
    form.SetActiveRun(run.run.get());
    // Run one, with Ivanov, is active; run two, with Petrov, is shown. The single result row
    // naming Ivanov shows the feed reads the active run.
    form.ShowRun(other.run.get());   // another run shown: the feed still carries the active one
    ASSERT_TRUE(feed.Pass());
    const auto frames = client.ReadFrames(2);
    ASSERT_EQ(frames.size(), 2u) << client.StreamError();
    EXPECT_EQ(frames[0].kind, "REFRESH");
    EXPECT_EQ(Json::parse(frames[0].body)["runName"], "       Race");
    const Json update = Json::parse(frames[1].body);
    ASSERT_EQ(update["results"].size(), 1u);
    EXPECT_EQ(update["results"][0]["name"]["0"], "Ivanov Ivan");

    // The client-event message, sent while a run is active, brings an UPDATE frame and no REFRESH.
    form.Dispatch(WM_RESULTS_CLIENT_EVENT, 0, 1);
    ASSERT_TRUE(feed.Pass());
    const auto answer = client.ReadFrames(1);
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0].kind, "UPDATE") << "the client's message brings rows, not a header";
}

TEST_F(RunWindowLists, PictureOfTheWindowDuringARunWithSectors)
{
    run.run->AddCompetitor(3, "Sidorov Semen");
    Timed(*run.run, {{10000, 4711}, {20000, 4711, 0, kSector1}, {30000, 4711, 0, kSector2}, {70000, 4711},
                     {11000, 4712}, {21000, 4712, 0, kSector1}, {33000, 4712, 0, kSector2}, {72000, 4712},
                     {80000, 4711, 0, kSector1}, {91000, 4711, 0, kSector2}, {128000, 4711}});
    // Place changes of +1 and -1 put arrows into the picture.
    run.run->GetCompetitor(RowOf(12))->positionChange = 1;
    run.run->GetCompetitor(RowOf(7))->positionChange = -1;
    form.checkboxShowSectors->setChecked(true);
    ShowActive(run.run.get());
    // A run timer tick before the picture, so the parts of the window that the tick refreshes are
    // drawn too.
    form.updateRunTimer->Tick();
    testsupport::ShownWindow::Settle();
    testsupport::SaveScreen(&form, QStringLiteral("run_window_results"));

    const QImage log = testsupport::Render(form.lvRun->viewport());
    EXPECT_GT(testsupport::CountColour(log, log.rect(), 0xFF0000), 0) << "a best lap time in blue";
    EXPECT_GT(testsupport::CountColour(log, log.rect(), 0xF0CAA6), 0) << "a best sector in sky blue";
    const QImage results = testsupport::Render(form.lvResults->viewport());
    EXPECT_GT(testsupport::CountColour(results, results.rect(), 0x808080), 0) << "Sidorov's row in grey";
}

TEST_F(RunWindowLists, TheBoardAndLightButtonsAndTheTimersReachTheControllers)
{
    RecordingScoreboard board;
    FakeController lights;
    form.Session().Libraries().UseScoreboard(&board);
    form.Session().Libraries().UseRetranslator(&lights);
    // Controller mode is switched on before any button is pressed, and the commands below are
    // recorded from then on.
    form.Dispatch(WM_EXCHANGE_EVENT, xeControllerMode, 1);

    form.tbScoreboardBrightness->setValue(5);
    form.scBrightTimer->Tick();
    form.Button1->click();
    form.updateRunTimer->Tick();   // no run active: the time of day
    // The brightness is sent twice: once when the slider moves and once more on the brightness
    // timer's tick.
    EXPECT_EQ(board.calls, (std::vector<std::string>{"SetBrightness(5)", "SetBrightness(5)", "ResetResults(1)",
                                                     "ShowText(0,0,1,\"              \t22:18:20\")"}));
    form.tbLightsBrightness->setValue(3);
    form.bStartLights->click();
    form.bStopLights->click();
    form.bLightsOff->click();
    // The five commands in the order the light controller received them.
    ASSERT_EQ(lights.commands.size(), 5u);
    EXPECT_EQ(lights.commands[0].first, rcShowText) << "the time of day on the display";
    EXPECT_EQ(lights.commands[1], std::make_pair(rcBrightness, uint64_t{3}));
    EXPECT_EQ(lights.commands[2], std::make_pair(rcSetLamps, uint64_t{0})) << "display mode: the lamps go off";
    EXPECT_EQ(lights.commands[3], std::make_pair(rcSetLamps, uint64_t{31}));
    EXPECT_EQ(lights.commands[4], std::make_pair(rcLightsOff, uint64_t{0}));

    Timed(*run.run, {{10000, 4711}, {70000, 4711}});
    ShowActive(run.run.get());
    board.calls.clear();
    form.Button2->click();
    // With an active run, the board is cleared with ResetResults(1) and then ResetResults(0)
    // before the results go out. SetResult calls are counted, not ordered.
    ASSERT_GE(board.calls.size(), 3u);
    EXPECT_EQ(board.calls[0], "ResetResults(1)");
    EXPECT_EQ(board.calls[1], "ResetResults(0)");
    EXPECT_EQ(board.Calls("SetResult(").size(), 3u) << "two passings and the one standing";
    // The fakes are local to the test, so they are unhooked before they go out of scope.
    form.Session().Libraries().UseScoreboard(nullptr);
    form.Session().Libraries().UseRetranslator(nullptr);
}

TEST_F(RunWindowLists, SectorColumnsComeWithTheFirstSectorPassingOfALiveRun)
{
    FakeController retranslator;
    form.Session().Libraries().UseRetranslator(&retranslator);
    Timed(*run.run, {{10000, 4711}});
    form.checkboxShowSectors->setChecked(true);
    ShowActive(run.run.get());
    // The column count is the nine base columns plus the run's sector count, checked again once
    // the sector passings are drained.
    EXPECT_EQ(form.lvRun->ColumnCount(), 9 + run.run->GetMaxSectorCount());
    const int before = form.lvRun->ColumnCount();
    retranslator.Queue(4711, kStartTime + 30000, 0, kSector1);
    retranslator.Queue(4711, kStartTime + 50000, 0, kSector2);
    retranslator.Queue(4711, kStartTime + 70000);
    // The message drains the three queued hits into the active run. The first sector passing makes
    // the sector count grow, and the columns are rebuilt to match.
    form.Dispatch(WM_EXCHANGE_EVENT, xeHitsWaiting, 0);
    EXPECT_GT(form.lvRun->ColumnCount(), before);
    EXPECT_EQ(form.lvRun->ColumnCount(), 9 + run.run->GetMaxSectorCount());
    EXPECT_EQ(form.lvRun->Column(5).Caption, "S1");
    EXPECT_EQ(form.lvRun->ItemCount(), run.run->GetLogCount());
    form.Session().Libraries().UseRetranslator(nullptr);
}

TEST_F(RunWindowLists, ClearingTheRunAsksFirstThenDropsEverythingAndSaves)
{
    Timed(*run.run, {{10000, 4711}, {70000, 4711}});
    form.ShowRun(run.run.get());
    int scheduleRepaints = 0;
    // An unnamed local listener counts ScheduleChanged calls through a pointer set after it is
    // built.
    struct : TRunSessionListener {
        int* repaints = nullptr;
        void ScheduleChanged() override { ++*repaints; }
    } schedules;
    schedules.repaints = &scheduleRepaints;
    form.Session().AddListener(&schedules);
    testsupport::ScriptedResponder responder;
    responder.Queue(IDNO);
    form.sbClearRun->click();
    // No leaves the start and the two passings in the log.
    EXPECT_EQ(run.run->GetLogCount(), 3) << "No keeps the run";
    responder.Queue(IDYES);
    form.sbClearRunClick();
    ASSERT_EQ(responder.Asked().size(), 2u);
    EXPECT_EQ(responder.Asked()[0].Text, "Точно очистить заезд?\r\nВся информация будет утеряна.");
    EXPECT_EQ(responder.Asked()[0].Caption, "Подтверждение");
    EXPECT_EQ(gui::IconOf(responder.Asked()[0].Flags), static_cast<uint32_t>(MB_ICONWARNING));
    EXPECT_EQ(run.run->GetLogCount(), 0);
    EXPECT_EQ(form.lvRun->ItemCount(), 0);
    EXPECT_EQ(form.lBestLapTime->text(), "");
    EXPECT_EQ(event.saves, 1);
    // Yes empties the run, saves the event once and tells the schedule listeners once.
    EXPECT_EQ(scheduleRepaints, 1);
}

TEST_F(RunWindowLists, APenaltyChangeSelectsThePenalizedCompetitorsRow)
{
    Timed(*run.run, {{10000, 4711}, {70000, 4711}, {11000, 4712}, {75000, 4712}, {12000, 4713}});
    form.ShowRun(run.run.get());
    form.lvResults->SelectItem(0, 3);
    // The member is set directly, and the message handler reads it to find the row to select.
    form.penalizedCompetitor = run.run->GetCompetitor(RowOf(21));
    form.Dispatch(WM_PENALTY_CHANGED, 0, 0);
    EXPECT_EQ(form.lvResults->getSelectedItem(), RowOf(21));
    // The selection moves to the penalized competitor's row, but the cursor keeps the column that
    // was selected before, 3.
    EXPECT_EQ(form.lvResults->getSelectedSubItem(), 3) << "the cursor keeps its column";
    EXPECT_TRUE(form.lvResults->IsSelected(RowOf(21)));
}

TEST_F(RunWindowLists, ShowActiveGoesBackToTheActiveRun)
{
    testsupport::RunInFolder other(27, &event);
    other.Show();
    Timed(*run.run, {{10000, 4711}});
    form.SetActiveRun(run.run.get());
    form.ShowRun(other.run.get());
    form.sbShowActive->click();
    EXPECT_EQ(form.Session().ShownRun(), run.run.get());
    // Back on the active run, the log shows the start and its one passing.
    EXPECT_EQ(form.lvRun->ItemCount(), 2);
}

} // namespace

