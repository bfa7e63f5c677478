// The colours the program's own drawing puts behind text, in each theme: the text reads at 4.5:1 on
// them, and in the dark theme they are darker than their text, so that no light block glares among
// the dark windows.
#include "wx+/buttons.h"
#include "wx+/color_tools.h"
#include "wx+/graph.h"
#include "wx+/grid_render.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace kiv;

struct TextOnColour
{
    std::string what;
    wxColour text;
    wxColour back;
};

// What each theme's window text stands on.
std::vector<TextOnColour> textsOnColours(bool dark)
{
    const wxColour windowText = dark ? wxColour(218, 218, 218) : wxColour(0, 0, 0);
    const SelectionColours selection = getSelectionColours(dark);
    const ChosenPlateColours chosen = getChosenPlateColours(dark);
    return {
        {"selected row, at its start", selection.text, selection.start},
        {"selected row, at its end", selection.text, selection.end},
        {"chosen option's caption", chosen.text, chosen.plate},
        {"graph text on the curve's fill", windowText, getCurveFillColor(dark)},
        {"graph text on the selection", windowText, getSelectionFillColor(dark)},
    };
}

TEST(ThemeColours, textReadsOnEveryColourOfTheProgramsOwnDrawing)
{
    for (const bool dark : {false, true})
        for (const TextOnColour& shown : textsOnColours(dark))
        {
            const std::string look = (dark ? "dark: " : "light: ") + shown.what;
            EXPECT_GE(getContrastRatio(shown.text, shown.back), 4.5) << look;
            EXPECT_TRUE(!dark || relativeLuminance(shown.text) > relativeLuminance(shown.back)) << look << ": a light block";
        }
}
}
