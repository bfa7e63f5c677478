// The view type's tooltip and the view chosen by the comparison variant.
#include "ui/view/grid_view_type.h"

#include <gtest/gtest.h>

using namespace mrq;

TEST(GridViewType, tooltipAndVariant)
{
    EXPECT_EQ(getViewTypeTooltip(true), L"Action (F11)");
    EXPECT_EQ(getViewTypeTooltip(false), L"Difference (F11)");
    EXPECT_EQ(getActionViewForCompareVariant(CompareVariant::timeAndSize), true);
    EXPECT_EQ(getActionViewForCompareVariant(CompareVariant::size), true);
    EXPECT_EQ(getActionViewForCompareVariant(CompareVariant::content), false);
    EXPECT_EQ(getActionViewForCompareVariant(static_cast<CompareVariant>(7)), std::nullopt);
}
