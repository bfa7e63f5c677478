// The ratios at which the main window's panes turn between a row and a column.
#include "ui/view/pane_orientation.h"

#include <gtest/gtest.h>

using namespace mrq;

TEST(PaneOrientation, ratios)
{
    EXPECT_TRUE(isTopPanelHorizontal(1000, 299));
    EXPECT_FALSE(isTopPanelHorizontal(1000, 300)); // on the ratio: a column
    EXPECT_FALSE(isTopPanelHorizontal(1000, 301));
    EXPECT_TRUE(isConfigPanelHorizontal(400, 299));
    EXPECT_FALSE(isConfigPanelHorizontal(400, 300));
    EXPECT_TRUE(isViewFilterPanelHorizontal(101, 100));
    EXPECT_FALSE(isViewFilterPanelHorizontal(100, 100));
}
