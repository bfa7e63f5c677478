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
        case ColorTheme::system: break;
    }
    return desktopDarkAtStart;
}

bool colorThemeChangeTakesEffect(ColorTheme before, ColorTheme after, bool desktopDarkAtStart)
{
    return isEffectivelyDark(before, desktopDarkAtStart) != isEffectivelyDark(after, desktopDarkAtStart);
}

std::wstring getThemeRestartQuestion()
{
    return kiv::translate(L"The application must restart to change the color theme.") + L"\n\n" + kiv::translate(L"Restart now?");
}
}
