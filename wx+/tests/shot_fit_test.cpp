// ctest-labels: gui
// Nothing of a window is cut off: in every shot, light and dark, at display scale 1.0 and 1.5, each
// shown text, button and picture control has at least its best size and lies whole inside every
// window that holds it, and the toolkit logs no warning while the shot shows; at scale 1.0 every
// shot's window fits a 1366x768 laptop screen. Every text a grid draws itself and every pane caption
// reads at 4.5:1 against what it is drawn on, and every picture at 3:1, in both themes, and in the
// dark theme none lies on a light block; so does every picture of the program's own on the controls
// of every window, but for a short list of shots whose reason it names. No check box or radio button
// has a background of its own, which would hide its mark.
#include "wx+/shots/shot_registry.h"

#include "kiv/dpi_scale.h"
#include "wx+/color_theme.h"
#include "wx+/display_scale.h"
#include "wx+/image_resources.h"
#include "wx+/tests/contrast_testutil.h"
#include "wx+/tests/gui_testutil.h"
#include "wx+/tests/widget_fit_testutil.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <map>
#include <set>
#include <sstream>

using namespace kiv;

namespace
{
using test::collectCutControls;

const wxSize laptopScreen{1366, 768};

// The synchronisation settings as their layout is built, the page of directions showing at once the
// panels the dialog shows one at a time (the grid of directions by difference and by action, every
// deletion handling's texts, the notes), and the online storage set-up with the parts of every
// connection type: the dialogs' own shots (config-*, cloud-*) are held to the screen.
const std::set<std::string, std::less<>> layoutsOfEveryPanelAtOnce{"layout-config-compare",        "layout-config-compare-filled",
                                                                   "layout-config-filter",         "layout-config-filter-filled",
                                                                   "layout-config-sync",           "layout-config-sync-filled",
                                                                   "layout-cloud-setup"};

// The shots whose controls' pictures are not held to 3:1 on what lies behind them, and why.
const std::map<std::string, std::string, std::less<>> picturesNotHeld{
    {"tray-icons", "the notification-area icon lies on the desktop's panel, whose colour is none of the program's: its progress bar "
                   "reads on light and dark panels by a dark rim round a light track, two tones that no one outline colour shows"},
    {"download", "the download window keeps no background of its own: the toolkit paints its face in the theme shown, while the "
                 "colour wxWidgets reports for it is the first theme's, so in the dark theme the check would read the wrong one"},
};

struct Look
{
    bool dark;
    double scale;
};

std::string lookName(const Look& look)
{
    std::ostringstream out;
    out << (look.dark ? "dark" : "light") << ", scale " << look.scale;
    return out.str();
}

void expectEveryShotUncut(const Look& look)
{
    if (look.dark)
        changeColorTheme(ColorTheme::dark);
    ensureSysColorsHook(); // as the program starts: the light theme's grey text is its own too
    g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", static_cast<int>(96 * look.scale * 1024), nullptr);
    measureDpiScaleFactor();
    ASSERT_DOUBLE_EQ(getDpiScaleFactor(), look.scale);
    releaseImageResources(); // the shots load the pictures again at this scale

    test::ToolkitWarnings toolkitWarnings; // a size below a control's minimum is refused with a critical
    for (const Shot& shot : registeredShots())
    {
        showShot(shot, [&](wxTopLevelWindow& window) {
            std::vector<std::string> faults;
            collectCutControls(window, window, faults);
            test::collectFaintGridTexts(window, faults);
            test::collectFaintGridPictures(window, faults);
            test::collectFaintCaptions(window, faults);
            test::collectMarksPaintedOver(window, faults);
            if (!picturesNotHeld.contains(shot.name))
                test::collectFaintControlPictures(window, faults);
            for (const std::string& fault : faults)
                ADD_FAILURE() << "shot " << shot.name << " (" << lookName(look) << "): " << fault;
            if (look.scale == 1.0 && !layoutsOfEveryPanelAtOnce.contains(shot.name))
            {
                const wxSize size = window.GetSize();
                EXPECT_TRUE(size.x <= laptopScreen.x && size.y <= laptopScreen.y)
                    << "shot " << shot.name << " (" << lookName(look) << "): " << size.x << 'x' << size.y << " does not fit a screen of "
                    << laptopScreen.x << 'x' << laptopScreen.y;
            }
        });
        for (const std::string& warning : toolkitWarnings.take())
            ADD_FAILURE() << "shot " << shot.name << " (" << lookName(look) << "): " << warning;
    }

    setDpiScaleFactor(1.0);
    g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", 96 * 1024, nullptr);
    releaseImageResources();
}

// In this order when one process runs them all: the toolkit goes from light to dark, never back.
TEST(ShotFit, light) { expectEveryShotUncut({false, 1.0}); }
TEST(ShotFit, lightScaled) { expectEveryShotUncut({false, 1.5}); }
TEST(ShotFit, dark) { expectEveryShotUncut({true, 1.0}); }
TEST(ShotFit, darkScaled) { expectEveryShotUncut({true, 1.5}); }
}
