// ctest-labels: gui
// Nothing of a window is cut off: in every shot, light and dark, at display scale 1.0 and 1.5, each
// shown text, button and picture control has at least its best size and lies whole inside every
// window that holds it, and the toolkit logs no warning while the shot shows; at scale 1.0 every
// shot's window fits a 1366x768 laptop screen. Every text a grid draws itself reads at 4.5:1 against
// what it is drawn on, and every picture at 3:1, in both themes; so does every picture of the program's
// own on the controls of the main window, the progress displays and Nightwatcher's windows.
#include "wx+/shots/shot_registry.h"

#include "kiv/dpi_scale.h"
#include "wx+/color_theme.h"
#include "wx+/display_scale.h"
#include "wx+/image_resources.h"
#include "wx+/tests/contrast_testutil.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/anybutton.h>
#include <wx/checkbox.h>
#include <wx/hyperlink.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string_view>

using namespace kiv;

namespace
{
const wxSize laptopScreen{1366, 768};

// The synchronisation settings as their layout is built, the page of directions showing at once the
// panels the dialog shows one at a time (the grid of directions by difference and by action, every
// deletion handling's texts, the notes): the dialog's own shots (config-*) are held to the screen.
const std::set<std::string, std::less<>> layoutsOfEveryPanelAtOnce{"layout-config-compare",        "layout-config-compare-filled",
                                                                   "layout-config-filter",         "layout-config-filter-filled",
                                                                   "layout-config-sync",           "layout-config-sync-filled"};

// The windows whose controls' pictures are held to 3:1 on what lies behind them: the main window with
// its bars, panes and log, the progress displays and Nightwatcher's windows. The dialogs' pictures
// are still drawn for the light theme alone.
bool holdsControlPictures(std::string_view shot)
{
    static constexpr std::string_view windows[] = {"main-window", "layout-main-window", "logpanel", "layout-log-panel", "progress-pane",
                                                   "layout-compare-progress", "sync-", "layout-sync-progress", "nightwatcher-window",
                                                   "nightwatcher-status-window", "nightwatcher-command-error"};
    return std::any_of(std::begin(windows), std::end(windows), [&](std::string_view window) { return shot.starts_with(window); });
}

// What the user reads or recognises: cut, it shows half a word or half a picture.
bool showsTextOrPicture(const wxWindow& window)
{
    // Not wxDynamicCast: wxAnyButton has no class information of its own and would pass for wxControl.
    return dynamic_cast<const wxStaticText*>(&window) || dynamic_cast<const wxStaticBitmap*>(&window) || dynamic_cast<const wxAnyButton*>(&window) ||
           dynamic_cast<const wxCheckBox*>(&window) || dynamic_cast<const wxRadioButton*>(&window) || dynamic_cast<const wxHyperlinkCtrl*>(&window);
}

// A label made to end in "…" where its room ends is shortened by design, not cut.
bool ellipsizes(const wxWindow& window)
{
    return dynamic_cast<const wxStaticText*>(&window) && window.HasFlag(wxST_ELLIPSIZE_START | wxST_ELLIPSIZE_MIDDLE | wxST_ELLIPSIZE_END);
}

std::string className(const wxWindow& window)
{
    return wxString(window.GetClassInfo()->GetClassName()).utf8_string();
}

std::string describe(const wxWindow& window)
{
    std::ostringstream out;
    out << className(window) << " \"" << window.GetLabel().utf8_string() << '"';
    if (const wxString tip = window.GetToolTipText(); window.GetLabel().empty() && !tip.empty())
        out << " (tooltip \"" << tip.utf8_string().substr(0, 60) << "\")";
    const wxRect rect = window.GetRect();
    out << " at " << rect.x << ',' << rect.y << ' ' << rect.width << 'x' << rect.height << " in " << className(*window.GetParent())
        << " \"" << window.GetParent()->GetName().utf8_string() << '"';
    return out.str();
}

// Where the window lies in its top-level window, as GTK placed it: right-to-left layouts mirror what
// wxWidgets reports, never this.
wxRect placedRect(const wxWindow& window, const wxWindow& topLevel)
{
    int x = 0;
    int y = 0;
    gtk_widget_translate_coordinates(window.GetHandle(), topLevel.GetHandle(), 0, 0, &x, &y);
    GtkAllocation allocation;
    gtk_widget_get_allocation(window.GetHandle(), &allocation);
    return {x, y, allocation.width, allocation.height};
}

bool scrolls(const wxWindow& holder)
{
    return dynamic_cast<const wxScrollHelperBase*>(&holder);
}

// The part of the holder a child may take: a scrolled holder's whole virtual area, since scrolling
// brings every part of it into view.
wxRect room(const wxWindow& holder, const wxWindow& topLevel)
{
    wxRect rect = placedRect(holder, topLevel);
    if (scrolls(holder))
    {
        rect.SetPosition(rect.GetPosition() + dynamic_cast<const wxScrollHelperBase&>(holder).CalcScrolledPosition(wxPoint(0, 0)));
        wxSize size = rect.GetSize();
        size.IncTo(holder.GetVirtualSize());
        rect.SetSize(size);
    }
    return rect;
}

void collectCutControls(wxWindow& window, const wxWindow& topLevel, std::vector<std::string>& faults)
{
    for (wxWindow* child : window.GetChildren())
    {
        if (child->IsTopLevel() || !child->IsShownOnScreen())
            continue;
        if (showsTextOrPicture(*child))
        {
            const wxSize size = child->GetSize();
            child->InvalidateBestSize(); // measured now, not when last laid out
            const wxSize best = child->GetBestSize();
            if (!ellipsizes(*child) && (size.x < best.x || size.y < best.y))
                faults.push_back(describe(*child) + ": smaller than its best size " + std::to_string(best.x) + 'x' + std::to_string(best.y));
            const wxRect placed = placedRect(*child, topLevel);
            for (const wxWindow* holder = child->GetParent(); holder; holder = holder->GetParent())
            {
                if (const wxRect holderRoom = room(*holder, topLevel); !holderRoom.Contains(placed))
                {
                    faults.push_back(describe(*child) + ": reaches outside " + className(*holder) + " \"" + holder->GetName().utf8_string() + "\" (" +
                                     std::to_string(holderRoom.width) + 'x' + std::to_string(holderRoom.height) + ')');
                    break;
                }
                if (holder == &topLevel || scrolls(*holder)) // what holds a scrolled area shows a part of it
                    break;
            }
        }
        collectCutControls(*child, topLevel, faults);
    }
}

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
            if (holdsControlPictures(shot.name))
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
