/*
 * Decides whether the program shows dark or light colours and answers lookups of system colours
 * accordingly. changeColorTheme first sets GTK's dark preference through a ColorThemePlatform,
 * then installs a SysColorsHook, which getSysColor asks before the toolkit. The desktop's own
 * state has to be in startupSystemDark before applyColorThemeAtStartup runs, as ColorTheme::system
 * is resolved from it alone. The overloads without a platform use the toolkit's; the others run
 * the same steps on the one they are given.
 */
#include "wx+/color_theme.h"

#include "kiv/i18n.h"
#include "kiv/sd_bus_call.h"
#include "kiv/utf.h"
#include "wx+/color_tools.h"

#include <gtk/gtk.h>

#include <cstdlib>

namespace kiv
{
std::optional<bool> startupSystemDark;

namespace
{
// Holds the one hook of the process; an empty pointer means none is installed. Callers get a
// reference, so they replace or reset the hook itself.
std::unique_ptr<SysColorsHook>& installedHook()
{
    static std::unique_ptr<SysColorsHook> hook;
    return hook;
}

// Nothing for an index the palette leaves out, which makes SysColorsHook::getColour fall back to
// the toolkit's colour.
std::optional<wxColour> darkPaletteColour(wxSystemColour index)
{
    switch (index)
    {
        case wxSYS_COLOUR_ACTIVECAPTION:
        case wxSYS_COLOUR_WINDOW:
        case wxSYS_COLOUR_APPWORKSPACE:
        case wxSYS_COLOUR_LISTBOX:
            return wxColour(30, 30, 30);
        case wxSYS_COLOUR_MENUTEXT:
        case wxSYS_COLOUR_WINDOWTEXT:
        case wxSYS_COLOUR_BTNTEXT:
        case wxSYS_COLOUR_LISTBOXTEXT:
            return wxColour(218, 218, 218);
        case wxSYS_COLOUR_HIGHLIGHT:
            return wxColour(0, 117, 210); // white on it keeps 4.5:1
        case wxSYS_COLOUR_HIGHLIGHTTEXT:
            return wxColour(255, 255, 255);
        case wxSYS_COLOUR_BTNFACE:
            return wxColour(51, 51, 51);
        case wxSYS_COLOUR_BTNSHADOW:
            return wxColour(0, 0, 0);
        case wxSYS_COLOUR_GRAYTEXT:
            return wxColour(155, 155, 155); // 4.5:1 on the button face too, not only on the window

        case wxSYS_COLOUR_BTNHIGHLIGHT:
        case wxSYS_COLOUR_3DLIGHT:
            return wxColour(119, 119, 119);
        case wxSYS_COLOUR_INFOTEXT:
            return wxColour(218, 218, 218);
        case wxSYS_COLOUR_INFOBK: // a little lighter than the window, so that a tooltip stands out from it
            return wxColour(45, 47, 53);
        case wxSYS_COLOUR_HOTLIGHT:
            return wxColour(69, 69, 69);
        case wxSYS_COLOUR_MENUBAR:
            return wxColour(98, 98, 98);
        default:
            return std::nullopt;
    }
}

class ToolkitThemePlatform : public ColorThemePlatform
{
public:
    // Asks wxWidgets directly: going through getSysColor would lead back into the hook that calls
    // this, without end.
    wxColour systemColour(wxSystemColour index) const override { return wxSystemSettings::GetColour(index); }

    std::wstring gtkThemeName() const override
    {
        if (const char* forced = std::getenv("GTK_THEME"); forced && *forced)
            return utfConvert<std::wstring>(std::string_view(forced));
        GtkSettings* settings = gtk_settings_get_default();
        if (!settings)
            return {};
        // g_object_get hands out a copy of the string, which must be freed, but only after the
        // conversion has read it.
        gchar* name = nullptr;
        g_object_get(settings, "gtk-theme-name", &name, nullptr);
        const std::wstring result = name ? utfConvert<std::wstring>(std::string_view(name)) : std::wstring();
        g_free(name);
        return result;
    }

    void setPreferDarkAppearance(bool dark) override
    {
        GtkSettings* settings = gtk_settings_get_default();
        if (!settings)
            throw SysError(L"No GTK settings without a display [gtk-application-prefer-dark-theme]");
        g_object_set(settings, "gtk-application-prefer-dark-theme", dark ? TRUE : FALSE, nullptr);
        // wxWidgets keeps the system colours it once read (the defaults of every window and of the
        // light hook) until GTK says the theme changed, which it hears from the theme's name alone:
        // without this, a window built after a switch at run time would get the old theme's panel
        // backgrounds under the new theme's text.
        g_object_notify(G_OBJECT(settings), "gtk-theme-name");
    }
};

std::wstring themeUpdateFailed()
{
    return translate(L"Failed to update the color theme.");
}

// Asks the desktop portal over the session bus; no bus, no portal, a late answer or one of another
// type all come back as nothing.
std::optional<uint32_t> readPortalColorScheme()
{
    try
    {
        impl::SdBusPtr bus(impl::openSessionBus());
        // In microseconds, so 200 ms; set before the call, as it bounds how long a silent portal
        // can hold up the caller.
        sd_bus_set_method_call_timeout(bus.get(), 200'000);
        impl::SdBusMessagePtr reply =
            impl::callSdBusMethod(bus.get(), "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                  "org.freedesktop.portal.Settings", "Read", "org.freedesktop.portal.Settings.Read", "ss",
                                  "org.freedesktop.appearance", "color-scheme");
        // Read wraps the value in one variant more than its successor ReadOne does.
        if (sd_bus_message_enter_container(reply.get(), 'v', "v") > 0 && sd_bus_message_enter_container(reply.get(), 'v', "u") <= 0)
            return std::nullopt;
        uint32_t scheme = 0;
        if (sd_bus_message_read(reply.get(), "u", &scheme) < 0)
            return std::nullopt;
        return scheme;
    }
    catch (const SysError&)
    {
        return std::nullopt;
    }
}
}

std::shared_ptr<ColorThemePlatform> getToolkitThemePlatform()
{
    static const auto platform = std::make_shared<ToolkitThemePlatform>();
    return platform;
}

// The grey is worked out once, from the colours of this moment, so a change of theme needs a new
// hook. It reads platform_, as the parameter has been moved from by then; platform_ must therefore
// stay declared before grayText_.
SysColorsHook::SysColorsHook(std::shared_ptr<const ColorThemePlatform> platform, bool dark) :
    platform_(std::move(platform)),
    // On the window, then on the button face, where the dialogs' grey hints stand.
    grayText_(enhanceContrast(enhanceContrast(platform_->systemColour(wxSYS_COLOUR_GRAYTEXT), platform_->systemColour(wxSYS_COLOUR_WINDOW), 4.5),
                              platform_->systemColour(wxSYS_COLOUR_BTNFACE), 4.5)),
    dark_(dark)
{
}

// The dark palette has its own grey text, so grayText_ is reached by a light hook only.
wxColour SysColorsHook::getColour(wxSystemColour index) const
{
    if (dark_)
        if (const std::optional<wxColour> colour = darkPaletteColour(index))
            return *colour;
    if (index == wxSYS_COLOUR_GRAYTEXT)
        return grayText_;
    return platform_->systemColour(index);
}

std::optional<bool> darkFromColorScheme(uint32_t colorScheme)
{
    if (colorScheme == 1)
        return true;
    if (colorScheme == 2)
        return false;
    return std::nullopt;
}

std::optional<bool> readPortalDarkPreference()
{
    if (const std::optional<uint32_t> scheme = readPortalColorScheme())
        return darkFromColorScheme(*scheme);
    return std::nullopt;
}

// A portal that states no preference is treated like one that does not answer: the toolkit's
// appearance decides.
bool readSystemDarkAppearance()
{
    if (const std::optional<bool> dark = readPortalDarkPreference())
        return *dark;
    return wxSystemSettings::GetAppearance().IsDark();
}

bool darkModeAvailable()
{
    return true;
}

void changeColorTheme(ColorTheme theme)
{
    changeColorTheme(theme, getToolkitThemePlatform());
}

void changeColorTheme(ColorTheme theme, const std::shared_ptr<ColorThemePlatform>& platform)
{
    // The desktop's present state plays no part: system gives dark when startupSystemDark is true,
    // and light when it is false or empty.
    const bool dark = theme == ColorTheme::dark || (theme == ColorTheme::system && startupSystemDark.value_or(false));
    // Checked before anything is changed, and for dark only, so switching to light still works
    // under high contrast. The name is searched for the word, so HighContrastInverse counts too.
    if (dark && platform->gtkThemeName().find(L"HighContrast") != std::wstring::npos)
        throw FileError(themeUpdateFailed(), L"Please disable high contrast mode first.");
    try
    {
        // Has to come before the new hook, whose constructor reads the toolkit's colours for its
        // grey text; and when this throws, the old hook stays in place.
        platform->setPreferDarkAppearance(dark);
    }
    catch (const SysError& e)
    {
        throw FileError(themeUpdateFailed(), e.toString());
    }
    installedHook() = std::make_unique<SysColorsHook>(platform, dark);
}

void ensureSysColorsHook()
{
    ensureSysColorsHook(getToolkitThemePlatform());
}

void ensureSysColorsHook(const std::shared_ptr<ColorThemePlatform>& platform)
{
    if (!installedHook())
        installedHook() = std::make_unique<SysColorsHook>(platform, false);
}

void removeSysColorsHook()
{
    installedHook().reset();
}

void applyColorThemeAtStartup(ColorTheme configured, const std::function<void(const FileError&)>& logError)
{
    applyColorThemeAtStartup(configured, logError, getToolkitThemePlatform());
}

void applyColorThemeAtStartup(ColorTheme configured, const std::function<void(const FileError&)>& logError,
                              const std::shared_ptr<ColorThemePlatform>& platform)
{
    // Its destructor runs on each way out, also when logError throws, and adds the light hook only
    // where changeColorTheme has not installed one.
    struct EnsureHook
    {
        const std::shared_ptr<ColorThemePlatform>& platform;
        ~EnsureHook() { ensureSysColorsHook(platform); }
    } ensureHook{platform};

    const bool wantsDark = configured == ColorTheme::dark || (configured == ColorTheme::system && startupSystemDark.value_or(false));
    if (wantsDark && darkModeAvailable())
        try
        {
            changeColorTheme(configured, platform);
        }
        catch (const FileError& e)
        {
            logError(e);
        }
}

wxColour getSysColor(wxSystemColour index)
{
    if (const std::unique_ptr<SysColorsHook>& hook = installedHook())
        return hook->getColour(index);
    return wxSystemSettings::GetColour(index);
}

bool isDarkThemeInstalled()
{
    return installedHook() && installedHook()->isDark();
}

// Judges by the colours shown, not by the hook's flag: under a light hook with a dark GTK theme
// this can be true while isDarkThemeInstalled is false.
bool isDarkAppearance()
{
    return relativeLuminance(getSysColor(wxSYS_COLOUR_WINDOWTEXT)) > relativeLuminance(getSysColor(wxSYS_COLOUR_WINDOW));
}
}
