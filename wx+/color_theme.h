// The colour theme: light, dark, or what the desktop showed at start-up. Every system colour the
// program asks for comes from getSysColor, which answers from the installed hook: in the dark theme a
// fixed palette, in the light theme the toolkit's colours with a grey text that keeps a contrast of
// 4.5 to the window background. Native controls follow gtk-application-prefer-dark-theme.
// changeColorTheme switches either way while windows are open (GTK restyles its controls, and windows
// built afterwards read the new colours); it throws FileError (high contrast theme, toolkit refusing),
// and the theme then stays as it was. GUI thread only.
//
//   dark hook:  getSysColor(wxSYS_COLOUR_WINDOW) => (30,30,30)   wxSYS_COLOUR_INACTIVECAPTION => the system's
//   light hook: system grey text (160,160,160) on white => (119,119,119); (109,109,109) stays
//   no hook:    the toolkit's colour
#pragma once

#include "kiv/file_error.h"

#include <wx/colour.h>
#include <wx/settings.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kiv
{
enum class ColorTheme
{
    system = 0,
    light = 1,
    dark = 2,
};

// What the theme needs of the toolkit and the desktop; tests bring their own.
class ColorThemePlatform
{
public:
    virtual ~ColorThemePlatform() = default;
    // The toolkit's colour, never a hook's.
    virtual wxColour systemColour(wxSystemColour index) const = 0;
    // The GTK theme in use (GTK_THEME first, as GTK reads it), such as "Adwaita" or "HighContrast".
    virtual std::wstring gtkThemeName() const = 0;
    // Throws SysError.
    virtual void setPreferDarkAppearance(bool dark) = 0;
};

// The toolkit and GTK of this process.
std::shared_ptr<ColorThemePlatform> getToolkitThemePlatform();

class SysColorsHook
{
public:
    SysColorsHook(std::shared_ptr<const ColorThemePlatform> platform, bool dark);
    wxColour getColour(wxSystemColour index) const;
    bool isDark() const { return dark_; }

private:
    std::shared_ptr<const ColorThemePlatform> platform_;
    wxColour grayText_;
    bool dark_;
};

// Whether the desktop was dark when the program started: the start-up sets it once, with
// readSystemDarkAppearance; a later change of the desktop is not followed.
extern std::optional<bool> startupSystemDark;

// The settings portal's color-scheme when a session bus answers within 200 ms (1 dark, 2 light),
// else whether the toolkit's window background is darker than its text.
bool readSystemDarkAppearance();
// The portal's part alone: nothing without a bus, an answer in time or a preference.
std::optional<bool> readPortalDarkPreference();
// color-scheme 1 => dark, 2 => light, anything else (0: no preference) => nothing
std::optional<bool> darkFromColorScheme(uint32_t colorScheme);

// Always true on Linux: GTK has a dark variant of its themes.
bool darkModeAvailable();

void changeColorTheme(ColorTheme theme);
void changeColorTheme(ColorTheme theme, const std::shared_ptr<ColorThemePlatform>& platform);

// Installs a light hook when none is installed.
void ensureSysColorsHook();
void ensureSysColorsHook(const std::shared_ptr<ColorThemePlatform>& platform);
// At the application's exit (and between tests).
void removeSysColorsHook();

// The start-up's step: the configured theme where it means dark, a failure handed to logError, and a
// light hook in every case, also when an exception leaves the step.
void applyColorThemeAtStartup(ColorTheme configured, const std::function<void(const FileError&)>& logError);
void applyColorThemeAtStartup(ColorTheme configured, const std::function<void(const FileError&)>& logError,
                              const std::shared_ptr<ColorThemePlatform>& platform);

// The one lookup of system colours for all program code.
wxColour getSysColor(wxSystemColour index);
// Whether what the program shows is dark: the window text brighter than the window background.
bool isDarkAppearance();
// Whether the installed hook is the dark theme's (no toolkit call: also without a display).
bool isDarkThemeInstalled();
}
