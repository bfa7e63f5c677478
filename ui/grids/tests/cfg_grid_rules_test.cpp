// The history grid's decisions without a display: the text colour on a highlight colour, the name
// cell's colours in both themes and the default columns.
#include "ui/grids/cfg_grid.h"
#include "ui/view/config_history_rules.h"
#include "wx+/color_tools.h"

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

// "[Last session]" and every fixed choice of the dark theme shade into the dark window with the theme's
// text over both ends; the light theme keeps the colour as chosen.
TEST(CfgGridRules, NameCellColoursReadOnBothEndsOfTheShading)
{
    const wxColour darkWindow(30, 30, 30);
    const wxColour darkText(218, 218, 218);
    for (const BackColorChoice& choice : getFixedBackColorChoices(true))
    {
        if (!choice.color)
            continue;
        const wxColour chosen(choice.color->red, choice.color->green, choice.color->blue);
        const NameCellColours colours = getNameCellColours(chosen, darkText, true);
        const std::string name = chosen.GetAsString(wxC2S_HTML_SYNTAX).ToStdString();
        EXPECT_EQ(colours.text, darkText) << name;
        EXPECT_GE(kiv::getContrastRatio(colours.text, colours.back), 4.5) << name;
        EXPECT_GE(kiv::getContrastRatio(colours.text, darkWindow), 4.5) << name;
    }
    EXPECT_EQ(getNameCellColours({183, 183, 183}, darkText, true), (NameCellColours{{95, 95, 95}, darkText}));
    EXPECT_EQ(getNameCellColours({221, 221, 221}, *wxBLACK, false), (NameCellColours{{221, 221, 221}, *wxBLACK}));
    EXPECT_EQ(getNameCellColours({40, 60, 150}, *wxBLACK, false), (NameCellColours{{40, 60, 150}, *wxWHITE}));
}

TEST(CfgGridRules, DefaultColumnsAtScaleOne)
{
    const auto col = [](ColumnTypeCfg t) { return kiv::ColumnType(t); };
    EXPECT_EQ(getCfgGridDefaultColumns(), (std::vector<kiv::ColumnAttribute>{
                                              {col(ColumnTypeCfg::name), -127, 1, true},
                                              {col(ColumnTypeCfg::lastSync), 85, 0, true},
                                              {col(ColumnTypeCfg::lastLog), 42, 0, true}}));
}
