/*
 * Reduces a theme setting to dark or light, so that a change counts only when this result differs,
 * and supplies the question to ask first.
 */
#include "ui/view/theme_change.h"

#include "kiv/i18n.h"

namespace mrq
{
bool isEffectivelyDark(ColorTheme theme, bool desktopDarkAtStart)
{
    switch (theme)
    {
        case ColorTheme::light: return false;
        case ColorTheme::dark: return true;
        // Leaves the switch for the desktop's value; without a default label, compilers can warn
        // about an unhandled theme.
        case ColorTheme::system: break;
    }
    return desktopDarkAtStart;
}

bool colorThemeChangeTakesEffect(ColorTheme before, ColorTheme after, bool desktopDarkAtStart)
{
    return isEffectivelyDark(before, desktopDarkAtStart) != isEffectivelyDark(after, desktopDarkAtStart);
}

std::wstring getThemeChangeQuestion()
{
    return kiv::translate(L"To change the color theme, the window is built again without the comparison result.") + L"\n\n" +
           kiv::translate(L"Change the color theme now?");
}
}
