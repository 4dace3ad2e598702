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
#include "model/TGroup.h"
#include "model/TSportEvent.h"
#include "platform/paths.h"
#include "support/engine_run.h"
#include "support/fake_run_event.h"
#include "support/registered_competitor.h"
#include "support/run_references.h"
#include "support/temp_folder.h"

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
    // Every variant applies to the grid as it was before any variant: none compounds.
    {"ReversedTwiceIsReversedOnce", "A1 _ B2 C3", Both(Variant(kReversed), Variant(kReversed)), "C1 _ B2 A3", "C B A"},
    {"StraightUndoesAReversal", "A1 _ B2 C3", Both(Variant(kReversed), Variant(kStraight)), "A1 _ B2 C3", "A B C"},
    {"StraightGivesBackAGridNeverBuilt", "A0 B0 C0 D0 E0", Both(Variant(kFirstN, "3"), Variant(kStraight)), "A0 B0 C0 D0 E0",
     "D E C B A"},
    {"ReversedAfterFirstNReversesTheFirstOrder", "A1 B2 C3 D4", Both(Variant(kFirstN, "2"), Variant(kReversed)), "D1 C2 B3 A4",
     "D C B A"},
    {"ANewNAppliesToTheFirstOrder", "A1 B2 C3 D4", Both(Variant(kFirstN, "4"), Variant(kFirstN, "2")), "B1 A2 C3 D4", "B A C D"},
    {"AnNThatIsNoNumberKeepsTheLastVariant", "A1 B2 C3 D4", Both(Variant(kFirstN, "2"), Variant(kFirstN, "")), "B1 A2 C3 D4",
     "B A C D"},
    {"StraightWithoutAVariantChangesNothing", "B2 _ A1", Variant(kStraight), "B2 _ A1", "B A"},
    // A move makes the grid as moved the base; empty places go into the base on their rows.
    {"AMoveUnderAVariantIsTheNewBase", "A1 B2 C3", Both(Both(Variant(kReversed), Up(1)), Variant(kStraight)), "B1 C2 A3", "B C A"},
    {"AnEmptyPlaceInsertedUnderAVariantStays", "A1 B2 C3",
     Both(Both(Variant(kReversed), [](TStartingGridEditor& e) { e.InsertEmpty(1); }), Variant(kStraight)), "A1 _ B2 C3", "A B C"},
    {"AnEmptyPlaceDeletedUnderAVariantStaysGone", "A1 _ B2 _ C3",
     Both(Both(Variant(kReversed), [](TStartingGridEditor& e) { (void)e.DeleteEmpty(3); }), Variant(kStraight)), "A1 _ B2 C3",
     "A B C"},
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
    finished.run->SetRunState(TRunState::Finished);
    run.SetRunState(TRunState::Finished | TRunState::Open);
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

// Results: source runs whose competitors carry pilots, points and positions.
class FromResults : public GridRuns {
protected:
    // One competitor per letter in results order (positions 1, 2, ...), a finished race. A letter's
    // registry id is its place in the alphabet; '?' has no registry record. A competitor with a
    // pilot is named after him ("P" and the pilot id). The run is shown first, as the run window
    // leaves a run it timed: its hits are in memory.
    TRun& Source(RunInFolder& r, const char* letters, std::vector<int> pilots, std::vector<float> points, TRunMode runMode = TRunMode::Race)
    {
        r.Show();
        r.run->SetRunState(TRunState::Finished);
        r.run->SetRunMode(runMode);
        for (size_t i = 0; letters[i]; ++i) {
            TRunCompetitor* c = Seat(*r.run, letters[i], 0);
            c->freeCompetitorId = pilots[i];
            if (pilots[i] >= 0) c->SetName("P" + std::to_string(pilots[i]));
            c->SetPoints(points[i]);
            c->position = static_cast<int>(i + 1);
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

struct HeatResults {
    const char* letters;   // "" for a run that is not a source
    std::vector<int> pilots;
    std::vector<float> points;
};

struct FillCase {
    const char* name;
    const char* grid;                       // as Target reads it; "A1p3": A at 1 with pilot 3
    HeatResults heat1, heat2;
    std::vector<int> selected;              // 1, 2: the heats whose rows are selected
    std::optional<int> answer;              // the first place the operator gives (none: Cancel)
    TStartingGridEditor::TUseResults outcome;
    std::vector<int> asked;                 // the result counts the place was asked with
    const char* names;
    std::vector<int> positions;
};

std::ostream& operator<<(std::ostream& os, const FillCase& c) { return os << c.name; }

using Outcome = TStartingGridEditor::TUseResults;

const HeatResults kTenResults{"ABCDEFGHIJ", {101, 102, 103, 104, 105, 106, 107, 108, 109, 110}, {19, 18, 17, 16, 15, 14, 13, 12, 11, 10}};
const HeatResults kNoHeat{"", {}, {}};

const FillCase kFillCases[] = {
    // Twelve entries without pilots, ten results, first place 3: entries 1 to 8 take results 3 to
    // 10, the last four keep theirs; the order stays and is numbered 1 to 12.
    {"UnfilledTwelveEntriesTenResultsFromPlaceThree", "A0 B0 C0 _ D0 E0 F0 G0 H0 I0 J0 K0 L0", kTenResults, kNoHeat, {1}, 3,
     Outcome::Done, {10}, "P103 P104 P105 _ P106 P107 P108 P109 P110 I J K L", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    {"UnfilledCancelledStartsAtTheFirstResult", "C0 D0 E0", {"AB", {101, 102}, {5, 3}}, kNoHeat, {1}, std::nullopt,
     Outcome::Done, {2}, "P101 P102 E", {1, 2, 3}},
    // Nothing selected: nothing to take, so nothing is asked; the entries are numbered in order.
    {"UnfilledWithoutSelectionIsNumbered", "C5 _ D0", {"A", {101}, {5}}, kNoHeat, {}, 1, Outcome::Done, {}, "C _ D", {1, 2}},
    // A pilot who drove twice fills two entries.
    {"UnfilledPilotOfTwoRunsFillsTwoEntries", "C0 D0 E0", {"A", {101}, {5}}, {"B", {101}, {4}}, {1, 2}, 1, Outcome::Done, {2},
     "P101 P101 E", {1, 2, 3}},
    // Results without pilots for registered competitors: nobody takes another's name (it goes with
    // his transponder); each is placed by his own result, one without a result after them, and the
    // place is not asked.
    {"UnfilledRegisteredAreOrderedByTheirOwnResults", "A0 B0 _ C0 D0", {"DBA", {-1, -1, -1}, {9, 7, 5}}, kNoHeat, {1}, 1,
     Outcome::Done, {}, "D B _ A C", {1, 2, 3, 6}},
    // Pooled by points: C (10), A (9), A (8), B (5); A goes by his better result.
    {"UnfilledRegisteredTakeTheBestOfTwoRuns", "A0 B0 C0 D0", {"AB", {-1, -1}, {9, 5}}, {"CA", {-1, -1}, {10, 8}}, {1, 2}, 1,
     Outcome::Done, {}, "C A B D", {1, 2, 4, 8}},
    // '?' has no registry record: it keeps its name and matches no result, not even one of its id.
    {"UnfilledUnregisteredEntryAmongRegisteredIsNotMatched", "?0 A0 B0", {"B?A", {-1, -1, -1}, {9, 7, 5}}, kNoHeat, {1}, 1,
     Outcome::Done, {}, "B A ?", {1, 3, 4}},
    // Results that carry a pilot fill the entries in order, names of results without one too.
    {"UnfilledFromResultsWithPilotsTakesTheirNames", "A0 B0 C0", {"DE", {-1, 105}, {9, 7}}, kNoHeat, {1}, 1, Outcome::Done, {2},
     "D P105 C", {1, 2, 3}},
    // No entry is a registered competitor ('?' and '>' carry no registry id): they take the results' names.
    {"UnfilledUnregisteredEntriesTakeTheResultsNames", "?0 >0", {"AB", {-1, -1}, {9, 7}}, kNoHeat, {1}, 1, Outcome::Done, {2},
     "A B", {1, 2}},
    // Filled [A, _, B, C, _] whose pilots' best results order C, A, B.
    {"FilledIsOrderedByTheBestResults", "A1p1 _ B2p2 C3p3 _", {"KLM", {3, 1, 2}, {9, 7, 5}}, kNoHeat, {1}, 1, Outcome::Done, {},
     "C _ A B _", {1, 2, 3}},
    // Pooled by points: 1 (10), 3 (9), 9 (8), 1 (7), 2 (5); a pilot goes by his best result.
    {"FilledTakesAPilotsBestOfTwoRuns", "A1p1 _ B2p2 C3p3 _", {"KLM", {3, 1, 2}, {9, 7, 5}}, {"PQ", {1, 9}, {10, 8}}, {1, 2}, 1,
     Outcome::Done, {}, "A _ C B _", {1, 2, 5}},
    // A pilot without a result follows every entry placed by results, the first entry too.
    {"FilledEntryWithoutAResultFollowsThePlacedOnes", "A1p1 B2p3 C3p2", {"KL", {2, 3}, {9, 7}}, kNoHeat, {1}, 1, Outcome::Done,
     {}, "C B A", {1, 2, 3}},
    // Nothing selected: every entry follows the (no) results in its order.
    {"FilledWithoutSelectionKeepsItsOrder", "B5p2 A1p1", {"K", {1}, {9}}, kNoHeat, {}, 1, Outcome::Done, {}, "B A", {1, 2}},
    {"PartlyFilledIsRefusedUnchanged", "A1 _ B2p2", {"K", {2}, {9}}, kNoHeat, {1}, 1, Outcome::Partial, {}, "A _ B", {1, 2}},
    // Empty places only: each registered competitor once, by its best result; '?' has no record.
    {"EmptyPlacesOnlyAreBuiltFromTheResults", "_ _", {"ABC", {-1, -1, -1}, {9, 7, 5}}, {"B?", {-1, -1}, {10, 8}}, {1, 2}, 1,
     Outcome::Done, {}, "_ _ B A C", {1, 2, 3}},
    {"EmptyWithoutSelectionStaysEmpty", "_", {"A", {-1}, {9}}, kNoHeat, {}, 1, Outcome::Done, {}, "_", {}},
    // The last selected run decides the order: a practice sorts by best lap, not by points.
    {"NoEntriesAtAllAreBuiltFromTheResults", "", {"AB", {-1, -1}, {9, 5}}, kNoHeat, {1}, 1, Outcome::Done, {}, "A B", {1, 2}},
};

class FillStates : public FromResults, public ::testing::WithParamInterface<FillCase> {
protected:
    // Target's grammar, with a pilot after 'p'.
    void TargetWithPilots(const std::string& grid)
    {
        std::string plain;
        std::vector<int> pilots;
        std::istringstream words(grid);
        std::string word;
        while (words >> word) {
            const size_t p = word.find('p');
            if (word != "_") pilots.push_back(p == std::string::npos ? -1 : std::stoi(word.substr(p + 1)));
            plain += (plain.empty() ? "" : " ") + word.substr(0, p);
        }
        Target(plain);
        size_t i = 0;
        for (TRunCompetitor* c : target.run->StartingGrid())
            if (c) c->freeCompetitorId = pilots[i++];
    }
};

TEST_P(FillStates, BuildOrOrderTheGrid)
{
    const FillCase& c = GetParam();
    TargetWithPilots(c.grid);
    std::vector<TRun*> sources, selected;
    const HeatResults* results[] = {&c.heat1, &c.heat2};
    RunInFolder* heats[] = {&heat1, &heat2};
    for (int h = 0; h < 2; ++h) {
        if (!*results[h]->letters) continue;
        sources.push_back(&Source(*heats[h], results[h]->letters, results[h]->pilots, results[h]->points));
    }
    for (int h : c.selected) selected.push_back(heats[h - 1]->run.get());
    editor.Open(target.run.get(), sources);
    EXPECT_EQ(Use(selected, c.answer), c.outcome);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(Names(), c.names);
    EXPECT_EQ(Positions(), c.positions);
    EXPECT_EQ(testsupport::FirstDanglingReference(*target.run), "");
}

INSTANTIATE_TEST_SUITE_P(Editor, FillStates, ::testing::ValuesIn(kFillCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An entry is a registered competitor by the registry id it carries, whatever the registry answers:
// with the registry unreadable (it answers nothing), an unfilled grid still keeps every name with its
// transponder and is ordered by the entries' own results, as with the registry read.
TEST_F(FromResults, AnUnreadableRegistryLeavesEveryNameWithItsEntry)
{
    Source(heat1, "DBA", {-1, -1, -1}, {9, 7, 5});
    Target("A0 B0 _ C0 D0");
    event.registry.clear();
    event.transponders.clear();
    editor.Open(target.run.get(), {heat1.run.get()});
    EXPECT_EQ(Use({heat1.run.get()}), Outcome::Done);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(Names(), "D B _ A C");
    for (const TRunCompetitor* c : editor.Grid())
        if (c) {
            EXPECT_EQ(c->GetName(), std::string(1, char('A' + c->GetRegistryId() - 1)));
        }
    EXPECT_EQ(Positions(), (std::vector<int>{1, 2, 3, 6}));
}

// The last selected row of the list decides the order: a practice below a race sorts everyone by
// best lap, a race below a practice by points.
TEST_F(FromResults, TheLastSelectedRowDecidesTheOrder)
{
    TRun& race = Source(heat1, "AB", {-1, -1}, {9, 5});
    TRun& practice = Source(heat2, "CD", {-1, -1}, {0, 0}, TRunMode::Practice);
    practice.GetCompetitor(0)->SetTransponder(203);
    practice.GetCompetitor(1)->SetTransponder(204);
    testsupport::FeedHits(practice, {{0, 0, testsupport::kStartEvent}});
    testsupport::FeedLaps(practice, 203, 10000, {62000});
    testsupport::FeedLaps(practice, 204, 11000, {60000});
    practice.SetRunState(TRunState::Finished);   // the start took it off
    practice.CalculateResults();        // as the run window does after passings
    for (const auto& [sources, names] : {std::pair{std::vector<TRun*>{&race, &practice}, "D C A B"},
                                         // without points, by the place in their own run
                                         std::pair{std::vector<TRun*>{&practice, &race}, "A B D C"}}) {
        for (TRunCompetitor* c : std::vector<TRunCompetitor*>(target.run->Competitors().begin(), target.run->Competitors().end()))
            (void)target.run->RemoveCompetitors({c});
        Target("");
        editor.Open(target.run.get(), sources);
        EXPECT_EQ(Use({&race, &practice}), Outcome::Done);
        EXPECT_EQ(Names(), names);
    }
}

// A qualification's grid is its results list: a position penalty moves its competitor there as in
// the list, and a second qualification is merged in by best lap without passing anyone in his own.
TEST_F(FromResults, AQualificationGivesTheOrderOfItsResultsList)
{
    TRun& first = Source(heat1, "ABC", {-1, -1, -1}, {0, 0, 0}, TRunMode::Qualification);
    TRun& second = Source(heat2, "DE", {-1, -1}, {0, 0}, TRunMode::Qualification);
    const auto drive = [](TRun& run, std::vector<std::pair<int32_t, int64_t>> laps) {
        for (size_t i = 0; i < laps.size(); ++i) run.GetCompetitor(static_cast<int>(i))->SetTransponder(laps[i].first);
        testsupport::FeedHits(run, {{0, 0, testsupport::kStartEvent}});
        for (const auto& [transponder, lap] : laps) testsupport::FeedLaps(run, transponder, 10000, {lap});
        run.SetRunState(TRunState::Finished);
        run.CalculateResults();
    };
    drive(first, {{201, 60000}, {202, 61000}, {203, 62000}});
    drive(second, {{204, 60500}, {205, 61500}});
    first.GetCompetitor(0)->SetPositionPenalty(1);   // A, the fastest, one place down
    first.CalculateResults();
    ASSERT_EQ(first.GetCompetitor(0)->GetName(), "B");

    Target("");
    editor.Open(target.run.get(), {&first, &second});
    EXPECT_EQ(Use({&first}), Outcome::Done);
    EXPECT_EQ(Names(), "B A C");
    for (TRunCompetitor* c : std::vector<TRunCompetitor*>(target.run->Competitors().begin(), target.run->Competitors().end()))
        (void)target.run->RemoveCompetitors({c});
    Target("");
    editor.Open(target.run.get(), {&first, &second});
    EXPECT_EQ(Use({&first, &second}), Outcome::Done);
    EXPECT_EQ(Names(), "D B A E C");
}

// The target run, finished, is a source of its own grid: seating its competitors again rebuilds
// them from the registry (a record without a transponder), so the competitors the results were read
// from are freed on the way; the rebuilt ones keep their start positions.
TEST_F(FromResults, TargetAsItsOwnSourceKeepsNothingFreed)
{
    TRun& run = Target("_");
    Seat(run, 'A', 1);
    Seat(run, 'B', 2);
    run.SetRunState(TRunState::Finished);
    run.SetRunMode(TRunMode::Race);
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
    Source(heat1, "K", {2}, {9});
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
    Source(heat1, "KL", {2, 3}, {9, 7});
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

// After a restart the runs of an event come back from the event file without their laps: a grid
// from several qualifications is built from their results all the same, by best lap.
TEST(GridFromStoredResults, RunsReadBackAfterARestartAreLoadedFirst)
{
    testsupport::TempFolder data;
    const std::string events = data.Path() + "/Data/Events";
    const std::string folder = events + "/E1";
    ASSERT_TRUE(platform::ForceDirectories(folder));
    testsupport::ScopedClock clock{testsupport::kStartTime + 3600 * 1000};
    {
        TSportEvent event("Event", events, nullptr, folder);
        std::vector<int32_t> ids;
        for (const char* name : {"A", "B", "C", "D"})
            ids.push_back(testsupport::Register(event, {.name = name, .transponder = 201 + int32_t(ids.size())})->GetId());
        Dravik::TGroup* group = event.AddGroup("Qualification");
        // Heat 1: A in 60 s, B in 62 s; heat 2: C in 59 s, D in 61.5 s.
        int hour = 9;
        for (const auto& heat : {std::vector<std::pair<size_t, int64_t>>{{0, 60000}, {1, 62000}},
                                 std::vector<std::pair<size_t, int64_t>>{{2, 59000}, {3, 61500}}}) {
            TRun* run = event.AddRun(group, "Heat");
            run->SetTime(platform::EncodeTime(hour++, 0, 0, 0));
            run->SetRunMode(TRunMode::Qualification);
            run->GetLogCount();
            for (const auto& [k, lap] : heat) (void)run->AddCompetitor(ids[k], std::string(1, char('A' + k)));
            testsupport::FeedHits(*run, {{0, 0, testsupport::kStartEvent}});
            for (const auto& [k, lap] : heat) testsupport::FeedLaps(*run, 201 + static_cast<int32_t>(k), 10000, {lap});
            testsupport::FeedHits(*run, {{200000, 0, testsupport::kFinishEvent}});
            run->SetRunState(TRunState::Finished);
            run->SaveHitsFile();
            ASSERT_TRUE(run->SettleHitsFile());
        }
        event.AddRun(group, "Final")->SetTime(platform::EncodeTime(12, 0, 0, 0));
        ASSERT_TRUE(event.Save(AnsiString(), false));
    }

    // The program started again: the event as read from its folder, no run shown yet.
    TEventNotices notices;
    TStartingGridEditor editor;
    notices.Add(&editor);
    TSportEvent event("Event", events, nullptr, folder);
    event.SetNotices(&notices);
    Dravik::TGroup* group = event.GetGroup(0);
    ASSERT_EQ(group->GetRunsCount(), 3);
    std::vector<TRun*> runs{group->GetRun(0), group->GetRun(1), group->GetRun(2)};
    ASSERT_FALSE(runs[0]->HitsLoaded());
    ASSERT_FALSE(runs[1]->HitsLoaded());
    editor.Open(runs[2], runs);
    ASSERT_EQ(editor.SourceRuns().size(), 2u);
    EXPECT_EQ(editor.UseResults({runs[0], runs[1]}, TStartingGridEditor::gvStraight, "8", nullptr),
              TStartingGridEditor::TUseResults::Done);
    std::string names;
    for (const TRunCompetitor* c : editor.Grid()) names += c ? c->GetName() : "_";
    EXPECT_EQ(names, "CADB");
    editor.Close();
    event.SetNotices(nullptr);
    notices.Remove(&editor);
}

} // namespace
