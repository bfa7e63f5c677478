// The view-settings buttons and status-bar texts after the view filter: which buttons show with
// which counts in each view, when count images are redrawn, and the side and middle texts.
#include "ui/view/view_filter_buttons.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
std::vector<std::string> shownNames(const std::vector<ViewFilterButton>& buttons)
{
    std::vector<std::string> names;
    for (const ViewFilterButton& button : buttons)
        if (button.shown)
            names.push_back(std::string(button.imageName) + "=" + std::to_string(button.count));
    return names;
}
}

TEST(ViewFilterButtons, onlyCategoriesWithRowsOfTheCurrentView)
{
    FileView::DifferenceViewStats difference;
    difference.equal = 3;
    difference.leftNewer = 2;
    EXPECT_EQ(shownNames(getViewFilterButtons(difference)), (std::vector<std::string>{"cat_equal=3", "cat_left_newer=2"}));

    FileView::ActionViewStats action;
    action.excluded = 1;
    action.updateLeft = 1; // a moved file: two rows, one update
    action.doNothing = 4;
    const std::vector<ViewFilterButton> buttons = getViewFilterButtons(action);
    ASSERT_EQ(buttons.size(), 15u);
    EXPECT_EQ(shownNames(buttons), (std::vector<std::string>{"cat_excluded=1", "so_update_left=1", "so_none=4"}));
    EXPECT_STREQ(buttons[3].imageName, "cat_left_only");
    EXPECT_FALSE(buttons[3].shown); // the difference view's own buttons hidden in the action view
    EXPECT_TRUE(isViewTypeButtonShown(buttons));

    EXPECT_FALSE(isViewTypeButtonShown(getViewFilterButtons(FileView::DifferenceViewStats{}))); // no rows: no view-type button
    EXPECT_FALSE(isViewTypeButtonShown(getViewFilterButtons(FileView::ActionViewStats{})));
}

TEST(ViewFilterButtons, countImagesRedrawnOnlyWhenTheCountChanges)
{
    EXPECT_TRUE(needsCountImageRedraw(3, std::nullopt));
    EXPECT_TRUE(needsCountImageRedraw(3, 2));
    EXPECT_FALSE(needsCountImageRedraw(3, 3));
    EXPECT_FALSE(needsCountImageRedraw(0, 3)); // hidden: nothing drawn
}

TEST(ViewFilterButtons, statusBarTexts)
{
    EXPECT_EQ(getStatusBarSideTexts({1, 0, 0}), (StatusBarSideTexts{false, true, L"0 directories", L"1 file", L"(0 bytes)"}));
    EXPECT_EQ(getStatusBarSideTexts({0, 2, 0}), (StatusBarSideTexts{true, false, L"2 directories", L"0 files", L"(0 bytes)"}));
    EXPECT_EQ(getStatusBarSideTexts({1, 1, 1}).folderLabel, L"1 directory");
    EXPECT_EQ(getShowingItemsText(10, 3), L"Showing 3 of 10 items");
    EXPECT_EQ(getShowingItemsText(1, 0), L"Showing 0 of 1 item");
    EXPECT_EQ(getShowingItemsText(0, 0), L"");
}
