// What a change of the colour theme in the options means for the main window: whether the effective
// theme changed at all ("Default" follows the desktop's appearance at program start), and the
// question before the window is built again without its comparison result. Pure functions; nothing
// fails.
//
//   Default -> Dark with the desktop dark at start  => nothing to do
#pragma once

#include "base/settings_enums.h"

#include <string>

namespace mrq
{
bool isEffectivelyDark(ColorTheme theme, bool desktopDarkAtStart);
bool colorThemeChangeTakesEffect(ColorTheme before, ColorTheme after, bool desktopDarkAtStart);

// The theme switches in this process, so the question names what the user loses, not a restart:
// "To change the color theme, the window is built again without the comparison result." + "\n\n" +
// "Change the color theme now?"
std::wstring getThemeChangeQuestion();
}
