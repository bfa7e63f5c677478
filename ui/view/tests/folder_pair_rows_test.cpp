// Folder pairs and their result entries in step, and the rows the folders pane shows and remembers.
#include "ui/view/folder_pair_rows.h"

#include "base/tests/model_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
FolderComparison pairs(size_t count)
{
    FolderComparison result;
    for (size_t i = 0; i < count; ++i)
        result.push_back(test::makeBaseFolderPair());
    return result;
}
}

TEST(FolderPairRows, resultEntriesFollowTheirPairs)
{
    FolderComparison result = pairs(5); // the first pair and four additional ones
    const FolderComparison before = result;
    EXPECT_FALSE(removeComparisonResultAt(result, 2 + 1)); // additional pair 2
    EXPECT_EQ(result, (FolderComparison{before[0], before[1], before[2], before[4]}));

    moveComparisonResultUp(result, 0); // additional pair 0 above the first pair
    EXPECT_EQ(result, (FolderComparison{before[1], before[0], before[2], before[4]}));
    moveComparisonResultUp(result, 3); // no pair below: nothing
    EXPECT_EQ(result.size(), 4u);

    EXPECT_FALSE(removeComparisonResultAt(result, 9));
    EXPECT_EQ(result.size(), 4u);
    EXPECT_TRUE(removeComparisonResultAt(result, -1));

    FolderComparison single = pairs(1);
    EXPECT_TRUE(removeComparisonResultAt(single, 0));
}

TEST(FolderPairRows, paneRows)
{
    EXPECT_EQ(getShownFolderPairRows(4, 10), 3.5);
    EXPECT_EQ(getShownFolderPairRows(1, 10), 1.5);
    EXPECT_EQ(getShownFolderPairRows(4, 1), 1.0);
    EXPECT_EQ(getShownFolderPairRows(4, 0), 0.0);

    EXPECT_EQ(getRememberedFolderPairRows(100 + 3.5 * 30, 100, 30, 3.5), std::nullopt); // as sized
    EXPECT_EQ(getRememberedFolderPairRows(100 + 3.8 * 30, 100, 30, 3.5), std::nullopt); // within 0.4
    EXPECT_EQ(getRememberedFolderPairRows(100 + 5 * 30, 100, 30, 3.5), 6);               // the user made it larger
    EXPECT_EQ(getRememberedFolderPairRows(100 + 1.5 * 30, 100, 30, 3.5), 2);
    EXPECT_EQ(getRememberedFolderPairRows(200, 100, 30, std::nullopt), std::nullopt);
    EXPECT_EQ(getRememberedFolderPairRows(200, 0, 30, 1.0), std::nullopt);
}

TEST(FolderPairRows, rowsNearTheView)
{
    struct Case
    {
        int viewTop, viewHeight, rowHeight;
        size_t rowCount, marginRows;
        FolderPairRowSpan rows;
    };
    for (const Case& c : {
             Case{0, 220, 40, 100, 0, {0, 6}},     // 5.5 rows at the top
             Case{0, 220, 40, 100, 3, {0, 9}},     // and three more below
             Case{100, 120, 40, 100, 0, {2, 6}},   // rows 2 to 5 in part or whole
             Case{400, 120, 40, 100, 3, {7, 16}},  // rows 10 to 12, three on each side
             Case{400, 120, 40, 12, 3, {7, 12}},   // at the end
             Case{400, 120, 40, 100, 500, {0, 100}},
             Case{0, 0, 40, 100, 0, {0, 0}},       // no view
             Case{-30, 40, 40, 100, 0, {0, 1}},    // a top above 0 counts as 0
             Case{0, 220, 0, 100, 0, {0, 100}},    // no row height known: every row
             Case{0, 220, 40, 0, 3, {0, 0}},
         })
        EXPECT_EQ(getFolderPairRowsNearView(c.viewTop, c.viewHeight, c.rowHeight, c.rowCount, c.marginRows), c.rows)
            << c.viewTop << " " << c.viewHeight << " " << c.rowHeight << " " << c.rowCount << " " << c.marginRows;
}
