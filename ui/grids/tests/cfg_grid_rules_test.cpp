// The history grid's decisions without a display: the text colour on a highlight colour and the
// default columns.
#include "ui/grids/cfg_grid.h"

#include <gtest/gtest.h>

using namespace mrq;

TEST(CfgGridRules, TextOnAColourTakesTheStrongerContrast)
{
    struct Case
    {
        wxColour background;
        wxColour text;
    };
    const Case cases[] = {
        {{200, 30, 30}, *wxWHITE}, {{250, 250, 120}, *wxBLACK}, {{0, 0, 0}, *wxWHITE},
        {{255, 255, 255}, *wxBLACK}, {{160, 200, 255}, *wxBLACK}, {{40, 60, 150}, *wxWHITE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getContrastingTextColour(c.background), c.text) << c.background.GetAsString().ToStdString();
}

TEST(CfgGridRules, DefaultColumnsAtScaleOne)
{
    const auto col = [](ColumnTypeCfg t) { return kiv::ColumnType(t); };
    EXPECT_EQ(getCfgGridDefaultColumns(), (std::vector<kiv::ColumnAttribute>{
                                              {col(ColumnTypeCfg::name), -127, 1, true},
                                              {col(ColumnTypeCfg::lastSync), 85, 0, true},
                                              {col(ColumnTypeCfg::lastLog), 42, 0, true}}));
}
