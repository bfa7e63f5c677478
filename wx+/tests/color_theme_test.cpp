/*
 * Tests how the colours behind getSysColor are chosen, with a fake platform in place of the
 * desktop. A test sets the fake's colours, theme name or failure, switches the theme or installs
 * the hook, then reads the outcome through getSysColor and the recorded preferDark. The hook and
 * startupSystemDark outlive a single test, so the fixture clears both afterwards.
 */
#include "wx+/color_theme.h"

#include "wx+/color_tools.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

using namespace kiv;

namespace
{
class FakeThemePlatform : public ColorThemePlatform
{
public:
    wxColour systemColour(wxSystemColour index) const override
    {
        // A colour missing from the map yields a fixed grey instead of an error, so a test lists
        // only the colours it checks.
        const auto it = colours.find(index);
        return it != colours.end() ? it->second : wxColour(200, 201, 202);
    }
    std::wstring gtkThemeName() const override { return themeName; }
    void setPreferDarkAppearance(bool dark) override
    {
        // Runs before the value is stored: when it throws, preferDark stays as it was, and an
        // empty preferDark means that no switch has succeeded.
        if (failure)
            failure();
        preferDark = dark;
    }

    // Grey 160 on white has a contrast of only about 2.6:1, which gives the light hook something
    // to correct. The inactive caption's odd (1, 2, 3) is easy to recognise when it is passed
    // through.
    std::map<wxSystemColour, wxColour> colours{{wxSYS_COLOUR_WINDOW, *wxWHITE}, {wxSYS_COLOUR_BTNFACE, *wxWHITE}, {wxSYS_COLOUR_WINDOWTEXT, *wxBLACK},
                                               {wxSYS_COLOUR_GRAYTEXT, wxColour(160, 160, 160)}, {wxSYS_COLOUR_INACTIVECAPTION, wxColour(1, 2, 3)}};
    std::wstring themeName = L"Adwaita";
    std::function<void()> failure;
    std::optional<bool> preferDark;
};

// Within this namespace the fixture's name hides the theme type of the same name, so the tests
// have to write kiv::ColorTheme in full.
class ColorTheme : public testing::Test
{
protected:
    void TearDown() override
    {
        removeSysColorsHook();
        startupSystemDark.reset();
    }
    // gtest builds a new fixture for each test, so changes to the fake's colours or failure do not
    // carry over.
    std::shared_ptr<FakeThemePlatform> platform_ = std::make_shared<FakeThemePlatform>();
};

TEST_F(ColorTheme, darkPaletteReplacesTheSystemColoursItNames)
{
    changeColorTheme(kiv::ColorTheme::dark, platform_);
    EXPECT_EQ(getSysColor(wxSYS_COLOUR_WINDOW), wxColour(30, 30, 30));
    EXPECT_EQ(getSysColor(wxSYS_COLOUR_GRAYTEXT), wxColour(155, 155, 155));
    EXPECT_EQ(getSysColor(wxSYS_COLOUR_BTNFACE), wxColour(51, 51, 51));
    // The dark palette has no entry for this colour, so the platform's own value comes through.
    EXPECT_EQ(getSysColor(wxSYS_COLOUR_INACTIVECAPTION), wxColour(1, 2, 3));
    EXPECT_TRUE(isDarkAppearance());
    EXPECT_EQ(platform_->preferDark, true);
}

// Every text colour the program draws on a background of the palette reads as GTK's own dark theme
// does: 4.5:1 at least (grey text on a button face too), light on dark (a tooltip too: a light one
// glared among the dark windows).
TEST_F(ColorTheme, darkPaletteTextKeepsTheContrastOfText)
{
    changeColorTheme(kiv::ColorTheme::dark, platform_);
    const std::pair<wxSystemColour, wxSystemColour> textOnBackground[] = {
        {wxSYS_COLOUR_WINDOWTEXT, wxSYS_COLOUR_WINDOW},  {wxSYS_COLOUR_LISTBOXTEXT, wxSYS_COLOUR_LISTBOX},
        {wxSYS_COLOUR_BTNTEXT, wxSYS_COLOUR_BTNFACE},    {wxSYS_COLOUR_GRAYTEXT, wxSYS_COLOUR_WINDOW},
        {wxSYS_COLOUR_GRAYTEXT, wxSYS_COLOUR_BTNFACE},   {wxSYS_COLOUR_HIGHLIGHTTEXT, wxSYS_COLOUR_HIGHLIGHT},
        {wxSYS_COLOUR_INFOTEXT, wxSYS_COLOUR_INFOBK},    {wxSYS_COLOUR_BTNTEXT, wxSYS_COLOUR_HOTLIGHT},
    };
    for (const auto& [text, background] : textOnBackground)
    {
        EXPECT_GE(getContrastRatio(getSysColor(text), getSysColor(background)), 4.5) << text << " on " << background;
        EXPECT_GT(relativeLuminance(getSysColor(text)), relativeLuminance(getSysColor(background))) << text << " on " << background;
    }
}

TEST_F(ColorTheme, lightHookOnlyDarkensGreyTextThatLacksContrast)
{
    // 160 on white is at about 2.6:1 and gets darkened to 119, which is about 4.48:1 after
    // rounding to 8 bits. 109 already has about 5.2:1 and must stay untouched.
    for (const auto& [system, expected] : {std::pair{wxColour(160, 160, 160), wxColour(119, 119, 119)},
                                           std::pair{wxColour(109, 109, 109), wxColour(109, 109, 109)}})
    {
        // Otherwise the second round would begin with the hook of the first still installed, made
        // for the other grey.
        removeSysColorsHook();
        platform_->colours[wxSYS_COLOUR_GRAYTEXT] = system;
        ensureSysColorsHook(platform_);
        EXPECT_EQ(getSysColor(wxSYS_COLOUR_GRAYTEXT), expected);
        EXPECT_EQ(getSysColor(wxSYS_COLOUR_WINDOW), *wxWHITE);
        EXPECT_FALSE(isDarkAppearance());
    }
}

// Grey texts stand on the dialogs' button face as often as on the window: GTK's light face
// (241,240,238) left the window's 4.5:1 grey at 4:1 there.
TEST_F(ColorTheme, lightHookGreyTextReadsOnTheButtonFaceToo)
{
    platform_->colours[wxSYS_COLOUR_BTNFACE] = wxColour(241, 240, 238);
    ensureSysColorsHook(platform_);
    EXPECT_GE(getContrastRatio(getSysColor(wxSYS_COLOUR_GRAYTEXT), wxColour(241, 240, 238)), 4.45); // 8-bit rounding, as (119,119,119) on white
    // White is brighter than the button face, so a grey dark enough for the face has even more
    // contrast here.
    EXPECT_GE(getContrastRatio(getSysColor(wxSYS_COLOUR_GRAYTEXT), *wxWHITE), 4.45);
    EXPECT_GT(getSysColor(wxSYS_COLOUR_GRAYTEXT).Red(), 100) << "still a grey, not black";
}

TEST_F(ColorTheme, systemThemeFollowsTheStartupAppearanceOnly)
{
    // Stands in for the appearance found at startup; the system theme follows this value.
    startupSystemDark = true;
    changeColorTheme(kiv::ColorTheme::system, platform_);
    EXPECT_EQ(getSysColor(wxSYS_COLOUR_WINDOW), wxColour(30, 30, 30));

    startupSystemDark = false;
    changeColorTheme(kiv::ColorTheme::system, platform_); // back to light, also while windows are open
    EXPECT_EQ(getSysColor(wxSYS_COLOUR_WINDOW), *wxWHITE);
    // False, not empty: the way back to light is passed on to the platform as well.
    EXPECT_EQ(platform_->preferDark, false);
}

TEST_F(ColorTheme, failuresLeaveTheThemeAsItWas)
{
    // Installs the light colours first, as the state that each refused switch has to leave in
    // place.
    ensureSysColorsHook(platform_);
    // The first case is refused because of the theme's name, with no failure set in the platform.
    // In the second the platform throws a SysError, whose text must reappear as the details of a
    // FileError.
    const struct
    {
        std::wstring themeName;
        std::function<void()> failure;
        std::wstring details;
    } cases[] = {
        {L"HighContrastInverse", nullptr, L"Please disable high contrast mode first."},
        {L"Adwaita", [] { throw SysError(L"refused [gtk]"); }, L"refused [gtk]"},
    };
    for (const auto& c : cases)
    {
        platform_->themeName = c.themeName;
        platform_->failure = c.failure;
        try
        {
            changeColorTheme(kiv::ColorTheme::dark, platform_);
            ADD_FAILURE() << "dark accepted";
        }
        catch (const FileError& e)
        {
            EXPECT_EQ(e.toString(), L"Failed to update the color theme.\n\n" + c.details);
        }
        // The dark palette would give (30, 30, 30) here, so white shows that no part of it was
        // installed.
        EXPECT_EQ(getSysColor(wxSYS_COLOUR_WINDOW), *wxWHITE);
    }
}

TEST_F(ColorTheme, startupEndsWithAHookWhateverHappens)
{
    std::vector<std::wstring> logged;
    // A SysError is an expected failure: it reaches the callback as one FileError, and startup
    // goes on with the light colours.
    platform_->failure = [] { throw SysError(L"refused [gtk]"); };
    applyColorThemeAtStartup(kiv::ColorTheme::dark, [&](const FileError& e) { logged.push_back(e.toString()); }, platform_);
    EXPECT_EQ(logged.size(), 1u);
    EXPECT_EQ(getSysColor(wxSYS_COLOUR_GRAYTEXT), wxColour(119, 119, 119)); // the light hook

    // Without this the hook of the previous step would satisfy the next check of the grey text.
    removeSysColorsHook();
    // Any other exception is passed on to the caller, yet the light hook must be in place by then.
    platform_->failure = [] { throw std::runtime_error("out of the blue"); };
    EXPECT_THROW(applyColorThemeAtStartup(kiv::ColorTheme::dark, [](const FileError&) {}, platform_), std::runtime_error);
    EXPECT_EQ(getSysColor(wxSYS_COLOUR_GRAYTEXT), wxColour(119, 119, 119));

    removeSysColorsHook();
    platform_->failure = nullptr;
    applyColorThemeAtStartup(kiv::ColorTheme::light, [](const FileError&) {}, platform_); // light needs no switch
    // Still empty after all three steps: the first two threw before the value was stored, and
    // light never asked the platform.
    EXPECT_FALSE(platform_->preferDark.has_value());
    EXPECT_EQ(getSysColor(wxSYS_COLOUR_GRAYTEXT), wxColour(119, 119, 119));
}

TEST_F(ColorTheme, portalColorSchemes)
{
    EXPECT_EQ(darkFromColorScheme(1), true);
    EXPECT_EQ(darkFromColorScheme(2), false);
    EXPECT_EQ(darkFromColorScheme(0), std::nullopt);
    // A number outside the known schemes counts as no preference, just as 0 does.
    EXPECT_EQ(darkFromColorScheme(7), std::nullopt);
}
}
