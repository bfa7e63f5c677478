#include "wx+/dock_art.h"

#include <wx/dcmemory.h>

namespace kiv
{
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
    grippers_.clear();
}
}
