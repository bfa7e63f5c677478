// The layout manager's default drawing, with the pane grippers drawn once per size, orientation and
// display scale and copied onto every later repaint: drawn afresh, a gripper is dozens of single
// points, each one a stroke of its own. The copy is the same picture; a change of colours draws the
// grippers afresh. What the panes leave free, the manager paints in the face colour it reads from the
// toolkit; in the dark theme it takes the palette's, as the panes' own controls do. Nothing fails.
#pragma once

#include <wx/aui/framemanager.h>
#include <wx/aui/dockart.h>
#include <wx/bitmap.h>

#include <map>
#include <tuple>

namespace kiv
{
class GripperCachingDockArt : public wxAuiDefaultDockArt
{
public:
    GripperCachingDockArt();
    void DrawGripper(wxDC& dc, wxWindow* window, const wxRect& rect, wxAuiPaneInfo& pane) override;
    void SetColour(int id, const wxColor& colour) override;
    void UpdateColoursFromSystem() override;

private:
    void takeThemeColours();

    std::map<std::tuple<int, int, bool, int>, wxBitmap> grippers_; // (width, height, along the top, 100 DIP in pixels) => picture
};
}
