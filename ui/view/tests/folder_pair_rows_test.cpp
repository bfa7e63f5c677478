// The rows the folders pane is sized for and what a resized pane remembers.
#include "ui/view/folder_pair_rows.h"

#include <gtest/gtest.h>

using namespace mrq;

TEST(FolderPairRows, showHalfARowLessThanRememberedWithinTheRowsThereAre)
{
    struct Case
    {
        int remembered;
        size_t pairs;
        double shown;
    };
    for (const Case c : {Case{6, 0, 0}, Case{6, 1, 1}, Case{6, 3, 3}, Case{6, 10, 5.5}, Case{1, 10, 1.5}, Case{-3, 2, 1.5}})
        EXPECT_EQ(getFolderPairRowsToShow(c.remembered, c.pairs), c.shown) << c.remembered << " " << c.pairs;
}

TEST(FolderPairRows, aResizedPaneRemembersTheRowsItShowsPlusOne)
{
    struct Case
    {
        int paneHeight, headHeight, rowHeight;
        double sizedFor;
        std::optional<int> remembered;
    };
    for (const Case c : {Case{130, 30, 20, 5.0, std::nullopt}, // as sized
                         Case{136, 30, 20, 5.0, std::nullopt}, // 5.3 rows: within the tolerance
                         Case{90, 30, 20, 5.0, 4},             // 3 rows
                         Case{141, 30, 20, 3.0, 6},            // 5.55 rows, rounded after taking a tenth off
                         Case{130, 0, 20, 1.0, std::nullopt},  // nothing measured yet
                         Case{130, 30, 0, 1.0, std::nullopt}})
        EXPECT_EQ(getRememberedFolderPairRows(c.paneHeight, c.headHeight, c.rowHeight, c.sizedFor), c.remembered) << c.paneHeight;
}
