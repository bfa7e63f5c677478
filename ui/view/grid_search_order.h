// The order in which "Find" walks the left and right file grids: from behind the cursor row of the
// grid that has (or last had) the focus to its end, through the other grid, and around to the cursor
// row itself, so that a text found only there is found again. Matching a row's text (letter case, '\'
// as '/') is searchGridText's; this unit only orders the ranges. Nothing here fails.
//
//   forward, cursor 2 of 5 rows, other grid 3 rows  => first [3,5), second [0,3), first [0,3)
//   backward, same                                  => first [0,2) down, second [0,3) down, first [2,5) down
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace mrq
{
// Rows [rowFirst, rowEnd) of one grid, walked upwards (forward) or downwards from rowEnd - 1.
struct SearchLeg
{
    bool secondGrid = false;
    size_t rowFirst = 0;
    size_t rowEnd = 0;
    bool forward = true;

    bool operator==(const SearchLeg&) const = default;
};

// A cursor at or beyond the first grid's end counts as row 0. Empty ranges are left out.
std::vector<SearchLeg> getSearchLegs(bool forward, size_t cursorRow, size_t firstRowCount, size_t secondRowCount);

struct SearchHit
{
    bool secondGrid = false;
    size_t row = 0;

    bool operator==(const SearchHit&) const = default;
};

// The legs in order until the first that finds a row (search gives the row or -1).
std::optional<SearchHit> findNextRow(const std::vector<SearchLeg>& legs, const std::function<int64_t(const SearchLeg& leg)>& search);

// The right grid comes first when it has the focus, or when the focus is in the search pane and the
// right grid is the control remembered before it (or the last hit's grid).
bool searchStartsInRightGrid(int64_t focusedWindowId, bool focusInSearchPane, int64_t rememberedWindowId, int64_t rightGridId);
}
