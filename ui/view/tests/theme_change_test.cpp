// A colour theme change: the effective theme decides.
#include "ui/view/theme_change.h"

#include <gtest/gtest.h>

using namespace mrq;

// The system theme stands for dark or light according to desktopDark, and only a difference after
// that step counts. From system to dark nothing changes on a dark desktop, but a light one does
// change. Between two fixed themes the desktop plays no part.
TEST(ThemeChange, effectiveThemeDecides)
{
    const struct
    {
        ColorTheme before, after;
        bool desktopDark;
        bool takesEffect;
    } cases[] = {
        {ColorTheme::system, ColorTheme::dark, true, false},
        {ColorTheme::system, ColorTheme::light, false, false},
        {ColorTheme::system, ColorTheme::dark, false, true},
        {ColorTheme::light, ColorTheme::dark, true, true},
        {ColorTheme::dark, ColorTheme::dark, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(colorThemeChangeTakesEffect(c.before, c.after, c.desktopDark), c.takesEffect)
            << static_cast<int>(c.before) << "->" << static_cast<int>(c.after) << " dark " << c.desktopDark;
    EXPECT_EQ(getThemeChangeQuestion(),
              L"To change the color theme, the window is built again without the comparison result.\n\nChange the color theme now?");
}
