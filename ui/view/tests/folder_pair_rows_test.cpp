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
