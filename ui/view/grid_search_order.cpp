/*
 * Splits a search through two grids into row ranges, runs them until one gives a hit, and tells
 * which grid goes first.
 */
#include "ui/view/grid_search_order.h"

#include <algorithm>

namespace mrq
{
std::vector<SearchLeg> getSearchLegs(bool forward, size_t cursorRow, size_t firstRowCount, size_t secondRowCount)
{
    const size_t c = cursorRow < firstRowCount ? cursorRow : 0;
    std::vector<SearchLeg> legs;
    const auto add = [&](bool secondGrid, size_t rowFirst, size_t rowEnd)
    {
        if (rowFirst < rowEnd)
            legs.push_back({secondGrid, rowFirst, rowEnd, forward});
    };
    if (forward)
    {
        // The cursor row is left to the last leg, so a repeated search moves on before it can find
        // the same row again.
        add(false, c + 1, firstRowCount);
        add(true, 0, secondRowCount);
        // In an empty first grid c is 0 and c + 1 lies past the end; min brings the end back to 0,
        // and add drops the leg.
        add(false, 0, std::min(c + 1, firstRowCount));
    }
    else
    {
        add(false, 0, c);
        add(true, 0, secondRowCount);
        // Walked downwards from the last row, this leg reaches the cursor row last.
        add(false, c, firstRowCount);
    }
    return legs;
}

std::optional<SearchHit> findNextRow(const std::vector<SearchLeg>& legs, const std::function<int64_t(const SearchLeg& leg)>& search)
{
    for (const SearchLeg& leg : legs)
        if (const int64_t row = search(leg); row >= 0)
            return SearchHit{leg.secondGrid, static_cast<size_t>(row)};
    return std::nullopt;
}

bool searchStartsInRightGrid(int64_t focusedWindowId, bool focusInSearchPane, int64_t rememberedWindowId, int64_t rightGridId)
{
    return (focusInSearchPane ? rememberedWindowId : focusedWindowId) == rightGridId;
}
}
