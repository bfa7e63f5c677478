// What a change of the colour theme in the options means for the main window: whether the effective
// theme changed at all ("Default" follows the desktop's appearance at program start), the question
// before a comparison result is dropped, and the arguments of the program's restart when the theme
// takes effect only in a new process: the settings file the window was opened with is passed on
// unless it is the default one, so that a restart never switches to other settings. Pure functions;
// nothing fails.
//
//   Default -> Dark with the desktop dark at start  => nothing to do
//   restart with /tmp/other.xml (default elsewhere) => arguments {"/tmp/other.xml"}
#pragma once

#include "base/settings_enums.h"
#include "kiv/path_string.h"

#include <string>
#include <vector>

namespace mrq
{
bool isEffectivelyDark(ColorTheme theme, bool desktopDarkAtStart);
bool colorThemeChangeTakesEffect(ColorTheme before, ColorTheme after, bool desktopDarkAtStart);

// "The application must restart to change the color theme." + "\n\n" + "Restart now?"
std::wstring getThemeRestartQuestion();

std::vector<kiv::PathString> getRestartArguments(const kiv::PathString& globalConfigFilePath, const kiv::PathString& defaultGlobalConfigFilePath);
}
