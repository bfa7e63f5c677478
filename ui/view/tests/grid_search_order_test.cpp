// The order of "Find" over the two file grids: the legs for both directions, the wrap through the
// cursor row, and which grid comes first.
#include "ui/view/grid_search_order.h"

#include <gtest/gtest.h>

#include <string>

using namespace mrq;

namespace
{
// Rows of two grids; a row matches when its text contains the needle.
std::optional<SearchHit> find(bool forward, size_t cursor, const std::vector<std::string>& first, const std::vector<std::string>& second,
                              const std::string& needle)
{
    return findNextRow(getSearchLegs(forward, cursor, first.size(), second.size()), [&](const SearchLeg& leg) -> int64_t
    {
        const std::vector<std::string>& rows = leg.secondGrid ? second : first;
        for (size_t i = 0; i < leg.rowEnd - leg.rowFirst; ++i)
        {
            const size_t row = leg.forward ? leg.rowFirst + i : leg.rowEnd - 1 - i;
            if (rows[row].find(needle) != std::string::npos)
                return static_cast<int64_t>(row);
        }
        return -1;
    });
}
}

TEST(GridSearchOrder, legs)
{
    const struct
    {
        bool forward;
        size_t cursor, first, second;
        std::vector<SearchLeg> legs;
    } cases[] = {
        {true, 2, 5, 3, {{false, 3, 5, true}, {true, 0, 3, true}, {false, 0, 3, true}}},
        {false, 2, 5, 3, {{false, 0, 2, false}, {true, 0, 3, false}, {false, 2, 5, false}}},
        {true, 4, 5, 3, {{true, 0, 3, true}, {false, 0, 5, true}}},     // cursor on the last row: on in the other grid
        {true, 9, 5, 0, {{false, 1, 5, true}, {false, 0, 1, true}}},    // cursor beyond the end: row 0
        {false, 0, 5, 3, {{true, 0, 3, false}, {false, 0, 5, false}}},
        {true, 0, 0, 3, {{true, 0, 3, true}}},
        {true, 0, 0, 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getSearchLegs(c.forward, c.cursor, c.first, c.second), c.legs) << c.forward << " " << c.cursor;
}

TEST(GridSearchOrder, wrapsThroughTheCursorRow)
{
    const std::vector<std::string> left = {"a", "b", "hit", "c"};
    const std::vector<std::string> right = {"x", "hit", "y"};
    EXPECT_EQ(find(true, 3, left, right, "hit"), (SearchHit{true, 1}));   // last row: the right grid next
    EXPECT_EQ(find(true, 2, left, {}, "hit"), (SearchHit{false, 2}));     // only under the cursor: found on the last leg
    EXPECT_EQ(find(false, 2, left, {"z"}, "hit"), (SearchHit{false, 2}));
    EXPECT_EQ(find(false, 3, left, right, "hit"), (SearchHit{false, 2}));
    EXPECT_EQ(find(true, 0, left, right, "none"), std::nullopt);
}

TEST(GridSearchOrder, firstGrid)
{
    constexpr int64_t leftGrid = 10, rightGrid = 11, searchField = 20;
    EXPECT_TRUE(searchStartsInRightGrid(rightGrid, false, -1, rightGrid));
    EXPECT_FALSE(searchStartsInRightGrid(leftGrid, false, rightGrid, rightGrid));
    EXPECT_TRUE(searchStartsInRightGrid(searchField, true, rightGrid, rightGrid)); // after a hit in the right grid
    EXPECT_FALSE(searchStartsInRightGrid(searchField, true, -1, rightGrid));
}
