// ctest-labels: gui
// Grippers copied from the drawing kept per size and orientation are the grippers the default art
// draws, at the place asked for, also after the colours change; what the panes leave free is painted
// in the theme's face colour.
#include "wx+/dock_art.h"

#include "wx+/color_theme.h"

#include "wx+/tests/gui_testutil.h"
#include "wx+/tests/image_testutil.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <algorithm>
#include <string>

using namespace kiv;
using namespace kiv::test;

namespace
{
bool samePixels(const wxImage& a, const wxImage& b)
{
    return a.GetSize() == b.GetSize() && std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
}

TEST(DockArt, cachedGrippersMatchTheDrawnOnesInPlaceSizeOrientationAndColour)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "dock art");
    wxAuiDefaultDockArt drawn;
    GripperCachingDockArt cached;
    const wxSize canvas(60, 60);
    struct Case
    {
        wxRect rect;
        bool alongTheTop;
    };
    for (const Case& c : {Case{{3, 5, 9, 40}, false}, Case{{20, 2, 9, 23}, false}, Case{{2, 30, 50, 9}, true}, Case{{3, 5, 9, 40}, false}})
        for (int round = 0; round < 2; ++round) // drawn, then copied
        {
            wxAuiPaneInfo pane;
            pane.GripperTop(c.alongTheTop);
            const wxImage expected = drawOnWhite(canvas, [&](wxDC& dc) { drawn.DrawGripper(dc, frame, c.rect, pane); });
            const wxImage actual = drawOnWhite(canvas, [&](wxDC& dc) { cached.DrawGripper(dc, frame, c.rect, pane); });
            EXPECT_TRUE(samePixels(expected, actual)) << c.rect.x << ',' << c.rect.y << ' ' << c.rect.width << 'x' << c.rect.height;
        }

    for (wxAuiDockArt* art : {static_cast<wxAuiDockArt*>(&drawn), static_cast<wxAuiDockArt*>(&cached)})
        art->SetColour(wxAUI_DOCKART_GRIPPER_COLOUR, wxColour(200, 40, 40));
    wxAuiPaneInfo pane;
    const wxRect rect(3, 5, 9, 40);
    EXPECT_TRUE(samePixels(drawOnWhite(canvas, [&](wxDC& dc) { drawn.DrawGripper(dc, frame, rect, pane); }),
                           drawOnWhite(canvas, [&](wxDC& dc) { cached.DrawGripper(dc, frame, rect, pane); })));
    frame->Destroy();
    pumpEvents();
}

// The pictures on a pane without a background of its own lie on this colour: a light one under the
// dark theme's light pictures hid them.
TEST(DockArt, freeAreaTakesTheDarkThemesFaceColour)
{
    changeColorTheme(ColorTheme::dark);
    const auto html = [](const wxColour& colour) { return colour.GetAsString(wxC2S_HTML_SYNTAX).utf8_string(); };
    const std::string face = html(getSysColor(wxSYS_COLOUR_BTNFACE));
    GripperCachingDockArt art;
    for (int round = 0; round < 2; ++round) // as made, then after the system's colours changed
    {
        EXPECT_EQ(html(art.GetColour(wxAUI_DOCKART_BACKGROUND_COLOUR)), face) << "round " << round;
        EXPECT_EQ(html(art.GetColour(wxAUI_DOCKART_SASH_COLOUR)), face) << "round " << round;
        art.UpdateColoursFromSystem();
    }
}
}
