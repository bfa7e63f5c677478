// A colour theme change: the effective theme decides, and a restart keeps an alternative settings file.
#include "ui/view/theme_change.h"

#include <gtest/gtest.h>

using namespace mrq;
using kiv::PathString;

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
    EXPECT_EQ(getThemeRestartQuestion(), L"The application must restart to change the color theme.\n\nRestart now?");
}

TEST(ThemeChange, restartKeepsAnAlternativeSettingsFile)
{
    const PathString defaultPath("/home/u/.config/Mirrorwright/GlobalSettings.xml");
    EXPECT_EQ(getRestartArguments(PathString("/tmp/other.xml"), defaultPath), std::vector<PathString>{PathString("/tmp/other.xml")});
    EXPECT_EQ(getRestartArguments(defaultPath, defaultPath), std::vector<PathString>{});
    EXPECT_EQ(getRestartArguments(PathString(), defaultPath), std::vector<PathString>{});
}
