#pragma once
// The orders of a run's results: one comparator per sort mode, plain and with penalties, and the
// common tie-break. Each returns true when a comes before b; all are strict weak orders.
class TRunCompetitor;

bool CompareForSortMode0(const TRunCompetitor* a, const TRunCompetitor* b);
bool CompareForSortMode0Penalized(const TRunCompetitor* a, const TRunCompetitor* b);
bool CompareLastRows(const TRunCompetitor* a, const TRunCompetitor* b);
bool CompareLastRowsPenalized(const TRunCompetitor* a, const TRunCompetitor* b);
bool CompareForSortMode2(const TRunCompetitor* a, const TRunCompetitor* b);
bool CompareForSortMode2Penalized(const TRunCompetitor* a, const TRunCompetitor* b);
bool CompareByPointsDescending(const TRunCompetitor* a, const TRunCompetitor* b);
bool CompareByPointsAscending(const TRunCompetitor* a, const TRunCompetitor* b);
// By the program-wide tie-break column key (TieBreakColumnKey()): 0 grid position then number,
// 1 number then grid position, 3 name; any other key ties.
bool CompareTieBreak(const TRunCompetitor* a, const TRunCompetitor* b);
// Order in which position penalties are applied: the smaller order stamp first.
bool CompareByPositionPenaltyTarget(const TRunCompetitor* a, const TRunCompetitor* b);
