// The column-label menus as data, and the width a hidden column lends the item path column.
#include "ui/view/column_label_menus.h"

#include <gtest/gtest.h>

using namespace mrq;
using Kind = LabelMenuEntry::Kind;

namespace
{
kiv::ColumnAttribute column(ColumnTypeRim type, int32_t offset, bool visible)
{
    return {static_cast<kiv::ColumnType>(type), offset, type == ColumnTypeRim::path ? 1 : 0, visible};
}
}

// Check items, no pictures: GTK hides menu pictures by default, a check mark it always draws.
TEST(ColumnLabelMenus, centerMenuOffersTheOtherViewAndChecksTheOneInForce)
{
    const std::vector<LabelMenuEntry> action = getCenterLabelMenu(true);
    ASSERT_EQ(action.size(), 2u);
    EXPECT_EQ(action[0].label, L"Difference\tF11");
    EXPECT_EQ(action[1].label, L"Action");
    EXPECT_EQ(action[1].value, 1);

    const std::vector<LabelMenuEntry> difference = getCenterLabelMenu(false);
    EXPECT_EQ(difference[0].label, L"Difference");
    EXPECT_EQ(difference[1].label, L"Action\tF11");

    for (const auto& [menu, checkedIndex] : {std::pair{action, 1}, std::pair{difference, 0}})
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_EQ(menu[i].kind, Kind::check) << menu[i].label;
            EXPECT_EQ(menu[i].checked, i == checkedIndex) << menu[i].label;
            EXPECT_EQ(menu[i].imageName, nullptr) << menu[i].label;
        }
}

TEST(ColumnLabelMenus, sideMenu)
{
    SideLabelMenuState state;
    state.columns = {column(ColumnTypeRim::path, 10, true), column(ColumnTypeRim::size, 70, false)};
    state.columnLabel = [](kiv::ColumnType type) { return type == kiv::ColumnType{0} ? L"Name" : L"Size"; };
    state.itemPathFormat = ItemPathFormat::fullPath;
    state.showIcons = false;
    state.iconSize = GridIconSize::medium;

    const std::vector<LabelMenuEntry> menu = getSideLabelMenu(state);
    std::vector<std::wstring> labels;
    for (const LabelMenuEntry& e : menu)
        labels.push_back(e.kind == Kind::separator ? L"--" : e.label);
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"Name", L"Size", L"--", L"Item name", L"Relative path", L"Full path", L"--", L"Show icons:",
                                                 L"    Small", L"    Medium", L"    Large", L"--", L"&Default", L"--", L"Select time span..."}));
    EXPECT_TRUE(menu[0].checked);
    EXPECT_FALSE(menu[0].enabled); // the item path column cannot be hidden
    EXPECT_FALSE(menu[1].checked);
    EXPECT_TRUE(menu[1].enabled);
    EXPECT_TRUE(menu[5].checked); // full path
    EXPECT_FALSE(menu[7].checked);
    EXPECT_TRUE(menu[9].checked);
    EXPECT_FALSE(menu[9].enabled); // sizes only while icons show
    EXPECT_STREQ(menu[12].imageName, "reset_sicon");

    state.columns.clear(); // a grid without data: no column entries
    EXPECT_EQ(getSideLabelMenu(state).front().kind, Kind::separator);
}
