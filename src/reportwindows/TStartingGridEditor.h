#pragma once
// The starting grid editor without its widgets: the grid list of one run (the target run), its
// competitors in the order they line up with empty places between them, the moves, the empty
// places, the grid variants, the reset of pilot names, and the grid built from the results of the
// finished runs of the run's group. No Qt; GUI thread only.
//
// The editor holds plain pointers into the event: the target run, its competitors and the source
// runs. It is told of every one that goes (TEventObserver) and lets go of it there, and it keeps
// only grid entries that the target run still holds (KeepHeldEntries) before they are shown,
// changed or written back.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/TEventNotices.h"

class TRun;
class TRunCompetitor;

class TStartingGridEditor : public TEventObserver {
public:
    // The choices of "Вариант сетки".
    enum TVariant { gvStraight = 0, gvReversed = 1, gvReverseFirstN = 2 };
    // What the grid list holds, for building from results.
    enum class TFill { Empty, Unfilled, Filled, Partial };
    enum class TUseResults { Done, NoTarget, Partial };

    // The grid list from the run's grid order, or from its competitor list when it has none; the
    // source runs are the finished runs of groupRuns (the run's group, in its order). A null run
    // empties both.
    void Open(TRun* target, const std::vector<TRun*>& groupRuns);
    // The grid list becomes the run's grid order (as on closing or printing); nothing without a run.
    void StoreGridOrder();
    // Stores the grid order and forgets the run and both lists.
    void Close();

    TRun* Target() const { return target_; }
    const std::vector<TRun*>& SourceRuns() const { return sources_; }
    const std::vector<TRunCompetitor*>& Grid() const { return grid_; }
    // Drops grid entries that the target run no longer holds (a competitor that went while nothing
    // told the editor); true when one went.
    bool KeepHeldEntries();
    // Whether the target run holds the competitor (compared by address only).
    bool TargetHolds(const TRunCompetitor* competitor) const;

    // "Сдвинуть выше" / "Сдвинуть ниже" of the row: the row the entry moved to, -1 when nothing
    // moved. The competitors of the grid are numbered 1, 2, ... in grid order afterwards (empty places
    // not counted), so no two of them share a start position, and the run's list follows them. The
    // grid as moved becomes the base of the variants.
    int MoveUp(int row);
    int MoveDown(int row);
    // "Вставить пустое место": before the row; a row outside the list appends.
    void InsertEmpty(int row);
    // "Удалить пустое место": only when the row is an empty place; true when one went.
    bool DeleteEmpty(int row);
    // "Сбросить имена" (after the operator said yes): every competitor of the grid loses its name and
    // its pilot.
    void ResetNames();
    // Applies a variant to the grid as it was before any variant (the base: the grid as opened, as
    // built from results, or as last moved by hand), so variants never compound and "Прямая" gives the
    // base back; nText is the text of "N" for gvReverseFirstN. False when nothing was applied (no run,
    // or an N that is not a whole number), the grid then staying as it is.
    bool ApplyVariant(int variant, std::string_view nText);

    TFill FillState() const;
    // Builds or orders the grid from the results of the selected source runs (any other run is
    // ignored), then applies the variant. A race (the last selected run decides) orders them by
    // points; any other run as its results list shows them, position penalties included, several
    // runs merged by best lap. An empty grid is seated from the results; a filled one is ordered by
    // its pilots' best results; an unfilled one takes the results' pilots and names in order, unless
    // the results carry no pilot and the grid holds registered competitors: a registered
    // competitor's name goes with its transponder, so then each entry keeps its name and is placed by
    // its own best result (by registry id), entries without one after them. askFirstPlace is asked,
    // only for an unfilled grid that takes the results' names and while there are results, for the
    // result place (1 .. count) that the first entry takes; no answer (Cancel) starts at place 1. The
    // operator's answer is awaited in a dialog of its own, so everything is looked up again after it.
    TUseResults UseResults(const std::vector<TRun*>& selected, int variant, std::string_view nText,
                           const std::function<std::optional<int>(int resultCount)>& askFirstPlace);

    // The first result place typed by the operator: a whole number from 1 to resultCount.
    [[nodiscard]] static bool ReadFirstPlace(std::string_view text, int resultCount, int& place);

    // Nothing of a run, a competitor or an event that goes is kept.
    void RunAboutToGo(TRun& run) override;
    void CompetitorAboutToGo(TRunCompetitor& competitor) override;
    void EventAboutToClose(TRunEventServices& event) override;

    // Called after the editor let go of something on its own (an announcement), so the view follows.
    std::function<void()> changed;

private:
    void Forget();
    // Whether the entry is a registered competitor: it carries a registry id (0 or more).
    static bool IsRegistered(const TRunCompetitor& competitor);
    // Whether an unfilled grid is ordered by its entries' own results instead of taking the results'
    // names: the runs' results carry no pilot and the grid holds a registered competitor.
    bool OrdersByOwnResults(const std::vector<TRun*>& runs) const;
    // Sorts the run's competitor list and then the grid's competitors by start position, the empty
    // places staying on the rows they held.
    void SortKeepingEmptyRows();
    void NumberInGridOrder();
    // The grid as it stands becomes the base of the variants; RestoreBase gives it back, with the
    // start positions its competitors had, leaving out those the run no longer holds.
    void Rebase();
    void RestoreBase();

    // A grid entry of the base with the start position it had there.
    struct TBaseEntry {
        TRunCompetitor* competitor;   // null for an empty place
        int startPosition;
    };

    TRun* target_ = nullptr;
    std::vector<TRun*> sources_;
    std::vector<TRunCompetitor*> grid_;   // competitors of target_, nulls for empty places
    std::vector<TBaseEntry> base_;
    int applied_ = gvStraight;            // the variant the grid shows over the base
};

// True when a's start position is below b's.
bool CompareByStartPosition(const TRunCompetitor* a, const TRunCompetitor* b);
// Race results: more points first; among results without points the better place in their own run.
bool CompareByPoints(const TRunCompetitor* a, const TRunCompetitor* b);
