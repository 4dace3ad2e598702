// The starting grid editor's logic on real runs: moves, empty places and grid variants as tables,
// building from results in each fill state, and what goes while the editor holds it.
#include "reportwindows/TStartingGridEditor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/TRun.h"
#include "support/engine_run.h"
#include "support/fake_run_event.h"
#include "support/run_references.h"

namespace {

using testsupport::FakeRunEvent;
using testsupport::RunInFolder;

// A run whose competitors are named by one letter, A = registry id 1 and so on.
class GridRuns : public ::testing::Test {
protected:
    GridRuns()
    {
        event.notices = &notices;
        notices.Add(&editor);
        for (int id = 1; id <= 26; ++id) event.Register({id, id, std::string(1, char('A' + id - 1)), "", -1, 0}, 0);
    }
    ~GridRuns() override { notices.Remove(&editor); }

    // Seats the competitors of "A1 _ B2 C0" (name then start position; "_" an empty place) and
    // makes the grid list that order.
    TRun& Target(const std::string& grid)
    {
        std::istringstream words(grid);
        std::string word;
        std::vector<TRunCompetitor*> order;
        while (words >> word) {
            if (word == "_") {
                order.push_back(nullptr);
                continue;
            }
            order.push_back(Seat(*target.run, word[0], std::stoi(word.substr(1))));
        }
        target.run->StartingGrid() = order;
        editor.Open(target.run.get(), {});
        return *target.run;
    }
    TRunCompetitor* Seat(TRun& run, char letter, int startPosition)
    {
        auto c = std::make_unique<TRunCompetitor>(letter - 'A' + 1);
        c->SetName(std::string(1, letter));
        c->SetNumber(letter - 'A' + 1);
        c->SetStartPosition(startPosition);
        return run.SeatCompetitor(std::move(c));
    }
    // The grid list as "A1 _ B2" and the run's competitor list as "A B".
    std::string Grid() const
    {
        std::string text;
        for (const TRunCompetitor* c : editor.Grid()) {
            if (!text.empty()) text += ' ';
            text += c ? c->GetName() + std::to_string(c->GetStartPosition()) : "_";
        }
        return text;
    }
    std::string RunOrder() const
    {
        std::string text;
        for (const TRunCompetitor* c : target.run->Competitors()) text += (text.empty() ? "" : " ") + c->GetName();
        return text;
    }

    FakeRunEvent event;
    TEventNotices notices;
    TStartingGridEditor editor;
    RunInFolder target{7, &event};
};

struct OperationCase {
    const char* name;
    const char* grid;
    std::function<void(TStartingGridEditor&)> operation;
    const char* expected;
    const char* runOrder;   // null: the run's list is not looked at
};

std::ostream& operator<<(std::ostream& os, const OperationCase& c) { return os << c.name; }

class GridOperations : public GridRuns, public ::testing::WithParamInterface<OperationCase> {};

auto Up(int row) { return [row](TStartingGridEditor& e) { (void)e.MoveUp(row); }; }
auto Down(int row) { return [row](TStartingGridEditor& e) { (void)e.MoveDown(row); }; }
auto Variant(int v, const char* n = "8") { return [v, n](TStartingGridEditor& e) { (void)e.ApplyVariant(v, n); }; }
auto Both(std::function<void(TStartingGridEditor&)> a, std::function<void(TStartingGridEditor&)> b)
{
    return [a, b](TStartingGridEditor& e) {
        a(e);
        b(e);
    };
}

const int kStraight = TStartingGridEditor::gvStraight;
const int kReversed = TStartingGridEditor::gvReversed;
const int kFirstN = TStartingGridEditor::gvReverseFirstN;

const OperationCase kOperations[] = {
    {"UpSwapsWithTheRowAbove", "A1 B2", Up(1), "B1 A2", "B A"},
    {"UpOnTheFirstRowDoesNothing", "A1 B2", Up(0), "A1 B2", "A B"},
    {"DownOnTheLastRowDoesNothing", "A1 B2", Down(1), "A1 B2", "A B"},
    {"NoCursorRowMovesNothing", "A1 B2", Both(Up(-1), Down(-1)), "A1 B2", "A B"},
    {"CursorBeyondTheListMovesNothing", "A1 B2", Both(Up(5), Down(5)), "A1 B2", "A B"},
    // Passing an empty place changes no competitor's order, so no two share a place.
    {"UpPastAnEmptyPlaceKeepsPositionsApart", "A1 _ B2", Up(2), "A1 B2 _", "A B"},
    {"DownPastAnEmptyPlaceKeepsPositionsApart", "A1 _ B2", Down(0), "_ A1 B2", "A B"},
    {"AMoveNumbersAGridNeverBuilt", "A0 B0 C0", Down(0), "B1 A2 C3", "B A C"},
    {"InsertGoesBeforeTheCursorRow", "A1 B2", [](TStartingGridEditor& e) { e.InsertEmpty(1); }, "A1 _ B2", nullptr},
    {"InsertWithoutCursorAppends", "A1 B2", [](TStartingGridEditor& e) { e.InsertEmpty(-1); }, "A1 B2 _", nullptr},
    {"InsertBeyondTheListAppends", "A1 B2", [](TStartingGridEditor& e) { e.InsertEmpty(7); }, "A1 B2 _", nullptr},
    {"DeleteTakesAnEmptyPlace", "A1 _ B2", [](TStartingGridEditor& e) { (void)e.DeleteEmpty(1); }, "A1 B2", nullptr},
    {"DeleteLeavesACompetitor", "A1 _ B2", [](TStartingGridEditor& e) { (void)e.DeleteEmpty(0); }, "A1 _ B2", nullptr},
    {"ReversedKeepsEmptyPlacesOnTheirRows", "A1 _ B2 C3", Variant(kReversed), "C1 _ B2 A3", "C B A"},
    {"ReversedTwiceRestores", "A1 _ B2 C3", Both(Variant(kReversed), Variant(kReversed)), "A1 _ B2 C3", "A B C"},
    {"StraightDoesNotUndoAReversal", "A1 _ B2 C3", Both(Variant(kReversed), Variant(kStraight)), "C1 _ B2 A3", "C B A"},
    {"FirstNLargerThanTheGridReversesAll", "A1 B2 C3 D4 E5", Variant(kFirstN, "8"), "E1 D2 C3 B4 A5", "E D C B A"},
    {"FirstNLargerThanTheGridKeepsEmptyRows", "_ A1 _ B2 C3 _", Variant(kFirstN, "8"), "_ C1 _ B2 A3 _", "C B A"},
    {"FirstThreeOfFive", "A1 B2 C3 D4 E5", Variant(kFirstN, "3"), "C1 B2 A3 D4 E5", "C B A D E"},
    {"FirstThreeOfAGridNeverBuilt", "A0 B0 C0 D0 E0", Variant(kFirstN, "3"), "D0 E0 C1 B2 A3", "D E C B A"},
    {"FirstZeroOnlySorts", "B2 _ A1", Variant(kFirstN, "0"), "A1 _ B2", "A B"},
    {"FirstNOfTheSmallestNumberOnlySorts", "B2 _ A1", Variant(kFirstN, "-2147483648"), "A1 _ B2", "A B"},
    {"FirstNBeyondThirtyTwoBitsChangesNothing", "B2 _ A1", Variant(kFirstN, "2147483648"), "B2 _ A1", "B A"},
    {"FirstNNotANumberChangesNothing", "B2 _ A1", Variant(kFirstN, "abc"), "B2 _ A1", "B A"},
    {"FirstNEmptyChangesNothing", "B2 _ A1", Variant(kFirstN, ""), "B2 _ A1", "B A"},
    {"ResetNamesKeepsOrderAndPlaces", "A1 _ B2",
     [](TStartingGridEditor& e) { e.ResetNames(); }, "1 _ 2", nullptr},
};

TEST_P(GridOperations, GiveTheGridAndTheRunsOrder)
{
    const OperationCase& c = GetParam();
    Target(c.grid);
    c.operation(editor);
    EXPECT_EQ(Grid(), c.expected);
    if (c.runOrder) {
        EXPECT_EQ(RunOrder(), c.runOrder);
    }
    // Closing writes the grid list back into the run.
    const std::vector<TRunCompetitor*> shown = editor.Grid();
    editor.Close();
    EXPECT_EQ(target.run->StartingGrid(), shown);
}

INSTANTIATE_TEST_SUITE_P(Editor, GridOperations, ::testing::ValuesIn(kOperations),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridRuns, ResetNamesLeavesNoPilot)
{
    TRun& run = Target("A1 _ B2");
    run.GetCompetitor(0)->freeCompetitorId = 4;
    editor.ResetNames();
    for (const TRunCompetitor* c : run.Competitors()) {
        EXPECT_EQ(c->freeCompetitorId, -1);
        EXPECT_EQ(c->GetName(), "");
    }
}

TEST_F(GridRuns, WithoutATargetRunNothingChanges)
{
    editor.Open(nullptr, {});
    EXPECT_EQ(editor.MoveUp(1), -1);
    EXPECT_FALSE(editor.ApplyVariant(kReversed, "8"));
    EXPECT_EQ(editor.UseResults({}, kStraight, "8", nullptr), TStartingGridEditor::TUseResults::NoTarget);
    editor.Close();
    EXPECT_TRUE(editor.Grid().empty());
}

// Opening takes the stored grid order, else the competitor list; only finished runs of the group
// are sources, the target among them when it is finished.
TEST_F(GridRuns, OpeningTakesTheGridOrderOrTheCompetitorList)
{
    TRun& run = Target("B2 _ A1");
    RunInFolder open{8, &event}, finished{9, &event};
    finished.run->SetRunState(rsFinished);
    run.SetRunState(rsFinished | rsOpen);
    editor.Open(&run, {open.run.get(), &run, finished.run.get()});
    EXPECT_EQ(Grid(), "B2 _ A1");
    EXPECT_EQ(editor.SourceRuns(), (std::vector<TRun*>{&run, finished.run.get()}));
    run.StartingGrid().clear();
    editor.Open(&run, {});
    EXPECT_EQ(Grid(), "B2 A1");
}

TEST(FirstResultPlace, IsAWholeNumberFromOneToTheResultCount)
{
    const struct {
        const char* text;
        bool read;
    } cases[] = {{"1", true},     {"10", true},  {" 3", true},  {"0", false},           {"11", false},
                 {"-1", false},   {"", false},   {"abc", false}, {"-2147483648", false}, {"2147483648", false},
                 {"3 ", false},   {"3.5", false}};
    for (const auto& c : cases) {
        int place = -7;
        EXPECT_EQ(TStartingGridEditor::ReadFirstPlace(c.text, 10, place), c.read) << c.text;
        if (!c.read) {
            EXPECT_EQ(place, -7) << c.text;
        }
    }
}

// Results: a source run whose competitors carry pilots, points and positions.
class FromResults : public GridRuns {
protected:
    // One competitor per entry of "pilot:points" in results order (positions 1, 2, ...), letters from
    // `first` on, as a finished race.
    TRun& Source(RunInFolder& r, char first, std::vector<std::pair<int, float>> pilotsAndPoints, int runMode = 2)
    {
        r.run->SetRunState(rsFinished);
        r.run->SetRunMode(runMode);
        int position = 0;
        for (auto [pilot, points] : pilotsAndPoints) {
            TRunCompetitor* c = Seat(*r.run, char(first + position), 0);
            c->freeCompetitorId = pilot;
            if (pilot >= 0) c->SetName("P" + std::to_string(pilot));
            c->SetPoints(points);
            c->position = ++position;
        }
        return *r.run;
    }
    std::vector<int> Positions() const
    {
        std::vector<int> positions;
        for (const TRunCompetitor* c : editor.Grid())
            if (c) positions.push_back(c->GetStartPosition());
        return positions;
    }
    std::string Names() const
    {
        std::string text;
        for (const TRunCompetitor* c : editor.Grid()) text += (text.empty() ? "" : " ") + (c ? c->GetName() : std::string("_"));
        return text;
    }
    TStartingGridEditor::TUseResults Use(std::vector<TRun*> selected, std::optional<int> answer = 1)
    {
        return editor.UseResults(selected, kStraight, "8", [this, answer](int count) {
            asked.push_back(count);
            return answer;
        });
    }
    std::vector<int> asked;
    RunInFolder heat1{11, &event}, heat2{12, &event};
};

// Twelve entries without pilots, ten results, first place 3: entries 1 to 8 take results 3 to 10,
// the last four keep theirs; the order stays and is numbered 1 to 12.
TEST_F(FromResults, UnfilledGridTakesResultsFromTheEnteredPlace)
{
    std::vector<std::pair<int, float>> results;
    for (int p = 1; p <= 10; ++p) results.push_back({100 + p, float(20 - p)});
    Source(heat1, 'A', results);
    Target("A0 B0 C0 _ D0 E0 F0 G0 H0 I0 J0 K0 L0");
    editor.Open(target.run.get(), {heat1.run.get()});
    EXPECT_EQ(Use({heat1.run.get()}, 3), TStartingGridEditor::TUseResults::Done);
    EXPECT_EQ(asked, std::vector<int>{10});
    EXPECT_EQ(Names(), "P103 P104 P105 _ P106 P107 P108 P109 P110 I J K L");
    EXPECT_EQ(Positions(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(editor.Grid()[0]->freeCompetitorId, 103);
    EXPECT_EQ(editor.Grid()[9]->freeCompetitorId, -1);
}

TEST_F(FromResults, CancelledPlaceFillsFromTheFirstResult)
{
    Source(heat1, 'A', {{101, 5}, {102, 3}});
    Target("C0 D0 E0");
    editor.Open(target.run.get(), {heat1.run.get()});
    EXPECT_EQ(Use({heat1.run.get()}, std::nullopt), TStartingGridEditor::TUseResults::Done);
    EXPECT_EQ(Names(), "P101 P102 E");
}

// Nothing selected: nothing to take, so nothing is asked; the entries are numbered in their order.
TEST_F(FromResults, UnfilledGridWithoutSelectionIsNumbered)
{
    Source(heat1, 'A', {{101, 5}});
    Target("C5 _ D0");
    editor.Open(target.run.get(), {heat1.run.get()});
    EXPECT_EQ(Use({}), TStartingGridEditor::TUseResults::Done);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(Grid(), "C1 _ D2");
}

// Filled [A, _, B, C, _] whose pilots' best results order C, A, B.
TEST_F(FromResults, FilledGridIsOrderedByThePilotsBestResults)
{
    Source(heat1, 'K', {{3, 9}, {1, 7}, {2, 5}});
    Source(heat2, 'P', {{1, 10}, {9, 8}});
    TRun& run = Target("A1 _ B2 C3 _");
    run.GetCompetitor(0)->freeCompetitorId = 1;
    run.GetCompetitor(1)->freeCompetitorId = 2;
    run.GetCompetitor(2)->freeCompetitorId = 3;
    editor.Open(&run, {heat1.run.get(), heat2.run.get()});
    // Race: points first. Pooled: 1 (10), 3 (9), 9 (8), 1 (7), 2 (5).
    EXPECT_EQ(Use({heat1.run.get(), heat2.run.get()}), TStartingGridEditor::TUseResults::Done);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(Grid(), "A1 _ C2 B5 _");
    EXPECT_EQ(RunOrder(), "A C B");
    // Only the first heat: pilot 3 best, then 1, then 2.
    EXPECT_EQ(Use({heat1.run.get()}), TStartingGridEditor::TUseResults::Done);
    EXPECT_EQ(Grid(), "C1 _ A2 B3 _");
}

// A pilot without a result follows every entry placed by results, the first entry too.
TEST_F(FromResults, FilledEntryWithoutAResultFollowsThePlacedOnes)
{
    Source(heat1, 'K', {{2, 9}, {3, 7}});
    TRun& run = Target("A1 B2 C3");
    run.GetCompetitor(0)->freeCompetitorId = 1;   // no result
    run.GetCompetitor(1)->freeCompetitorId = 3;
    run.GetCompetitor(2)->freeCompetitorId = 2;
    editor.Open(&run, {heat1.run.get()});
    EXPECT_EQ(Use({heat1.run.get()}), TStartingGridEditor::TUseResults::Done);
    EXPECT_EQ(Grid(), "C1 B2 A3");
}

TEST_F(FromResults, PartlyFilledGridIsRefusedUnchanged)
{
    Source(heat1, 'K', {{2, 9}});
    TRun& run = Target("A1 _ B2");
    run.GetCompetitor(1)->freeCompetitorId = 2;
    editor.Open(&run, {heat1.run.get()});
    EXPECT_EQ(editor.FillState(), TStartingGridEditor::TFill::Partial);
    EXPECT_EQ(Use({heat1.run.get()}), TStartingGridEditor::TUseResults::Partial);
    EXPECT_EQ(Grid(), "A1 _ B2");
    EXPECT_EQ(Names(), "A _ B");
    EXPECT_TRUE(asked.empty());
}

// A grid of empty places only is built from the results: each registered competitor once, by its
// best result, and the empty places back on their rows. A result without a registry record is left
// out, and the line-up follows the grid.
TEST_F(FromResults, EmptyGridIsBuiltFromTheResults)
{
    Source(heat1, 'A', {{-1, 9}, {-1, 7}, {-1, 5}});   // A, B, C
    Source(heat2, 'B', {{-1, 10}, {-1, 8}});           // B, C
    heat2.run->GetCompetitor(1)->SetRegistryId(99);    // no registry record
    Target("_ _");
    editor.Open(target.run.get(), {heat1.run.get(), heat2.run.get()});
    EXPECT_EQ(editor.FillState(), TStartingGridEditor::TFill::Empty);
    EXPECT_EQ(Use({heat1.run.get(), heat2.run.get()}), TStartingGridEditor::TUseResults::Done);
    EXPECT_EQ(Names(), "_ _ B A C");
    EXPECT_EQ(RunOrder(), "B A C");
    EXPECT_EQ(testsupport::FirstDanglingReference(*target.run), "");
}

// The target run, finished, is a source of its own grid: seating its competitors again rebuilds
// them from the registry (a record without a transponder), so the competitors the results were read
// from are freed on the way; the rebuilt ones keep their start positions.
TEST_F(FromResults, TargetAsItsOwnSourceKeepsNothingFreed)
{
    TRun& run = Target("_");
    Seat(run, 'A', 1);
    Seat(run, 'B', 2);
    run.SetRunState(rsFinished);
    run.SetRunMode(2);
    run.GetCompetitor(0)->SetPoints(3);
    run.GetCompetitor(1)->SetPoints(8);
    run.StartingGrid() = {nullptr};
    editor.Open(&run, {&run});
    EXPECT_EQ(Use({&run}), TStartingGridEditor::TUseResults::Done);
    EXPECT_EQ(Names(), "_ A B");
    EXPECT_EQ(run.GetCompetitorCount(), 2);
    EXPECT_EQ(testsupport::FirstDanglingReference(run), "");
}

// What goes while the editor holds it leaves the editor's lists; the view hears of it.
TEST_F(FromResults, ARemovedCompetitorOrRunLeavesTheEditor)
{
    Source(heat1, 'K', {{2, 9}});
    TRun& run = Target("A1 _ B2 C3");
    int told = 0;
    editor.changed = [&told] { ++told; };
    editor.Open(&run, {heat1.run.get()});
    EXPECT_EQ(run.RemoveCompetitor(2), 2);
    EXPECT_EQ(Names(), "A _ C");
    EXPECT_EQ(told, 1);
    (void)editor.MoveDown(0);
    EXPECT_EQ(Grid(), "_ A1 C2");
    notices.RunAboutToGo(*heat1.run);
    EXPECT_TRUE(editor.SourceRuns().empty());
    editor.Close();
    EXPECT_EQ(run.StartingGrid(), (std::vector<TRunCompetitor*>{nullptr, run.GetCompetitor(0), run.GetCompetitor(1)}));
    editor.Open(&run, {});
    notices.RunAboutToGo(run);
    EXPECT_EQ(editor.Target(), nullptr);
    EXPECT_TRUE(editor.Grid().empty());
    EXPECT_EQ(told, 3);
}

// The operator's answer is awaited in a dialog of its own: what went meanwhile is not filled.
TEST_F(FromResults, WhatGoesWhileThePlaceIsAskedIsNotTouched)
{
    Source(heat1, 'K', {{2, 9}, {3, 7}});
    TRun& run = Target("A0 B0");
    editor.Open(&run, {heat1.run.get()});
    const auto outcome = editor.UseResults({heat1.run.get()}, kStraight, "8", [&](int) {
        (void)run.RemoveCompetitor(1);
        return std::optional<int>(1);
    });
    EXPECT_EQ(outcome, TStartingGridEditor::TUseResults::Done);
    EXPECT_EQ(Names(), "P2");
    EXPECT_EQ(Positions(), std::vector<int>{1});
    editor.ResetNames();   // unfilled again, so the place is asked
    const auto gone = editor.UseResults({heat1.run.get()}, kStraight, "8", [&](int) {
        notices.RunAboutToGo(run);
        return std::optional<int>(1);
    });
    EXPECT_EQ(gone, TStartingGridEditor::TUseResults::NoTarget);
}

} // namespace
