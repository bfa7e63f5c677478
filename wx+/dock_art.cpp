/*
 * Draws a gripper once into a bitmap held in grippers_ and copies that bitmap at later repaints
 * with the same key. A bitmap keeps the colours it was drawn with, so SetColour and
 * UpdateColoursFromSystem both empty the map after the change.
 */
#include "wx+/dock_art.h"

#include "wx+/color_theme.h"

#include <wx/dcmemory.h>

namespace kiv
{
GripperCachingDockArt::GripperCachingDockArt()
{
    takeThemeColours(); // the base class's constructor read the toolkit's
}

// The toolkit's colours are GTK's, which the light palette shares; the dark palette replaces them.
void GripperCachingDockArt::takeThemeColours()
{
    if (!isDarkThemeInstalled())
        return;
    const wxColour face = getSysColor(wxSYS_COLOUR_BTNFACE);
    // Going to the base class directly leaves the map alone: UpdateColoursFromSystem clears it
    // afterwards, and in the constructor it is still empty.
    wxAuiDefaultDockArt::SetColour(wxAUI_DOCKART_BACKGROUND_COLOUR, face);
    wxAuiDefaultDockArt::SetColour(wxAUI_DOCKART_SASH_COLOUR, face);
}

void GripperCachingDockArt::DrawGripper(wxDC& dc, wxWindow* window, const wxRect& rect, wxAuiPaneInfo& pane)
{
    if (rect.IsEmpty() || !window)
        return wxAuiDefaultDockArt::DrawGripper(dc, window, rect, pane);
    const auto key = std::tuple(rect.width, rect.height, pane.HasGripperTop(), window->FromDIP(100));
    auto it = grippers_.find(key);
    if (it == grippers_.end())
    {
        wxBitmap picture(rect.GetSize());
        {
            // The inner block ends the memory DC, which releases the bitmap before it is stored
            // and drawn.
            wxMemoryDC pictureDc(picture);
            wxAuiDefaultDockArt::DrawGripper(pictureDc, window, wxRect(rect.GetSize()), pane);
        }
        it = grippers_.emplace(key, picture).first;
    }
    dc.DrawBitmap(it->second, rect.GetPosition());
}

void GripperCachingDockArt::SetColour(int id, const wxColor& colour)
{
    wxAuiDefaultDockArt::SetColour(id, colour);
    grippers_.clear();
}

void GripperCachingDockArt::UpdateColoursFromSystem()
{
    wxAuiDefaultDockArt::UpdateColoursFromSystem();
    // Has to follow the base class's call, which would otherwise overwrite the palette's face
    // colour.
    takeThemeColours();
    grippers_.clear();
}
}
