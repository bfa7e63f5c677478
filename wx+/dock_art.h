// The layout manager's default drawing, with the pane grippers drawn once per size, orientation and
// display scale and copied onto every later repaint: drawn afresh, a gripper is dozens of single
// points, each one a stroke of its own. The copy is the same picture; a change of colours draws the
// grippers afresh. Nothing fails.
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
    void DrawGripper(wxDC& dc, wxWindow* window, const wxRect& rect, wxAuiPaneInfo& pane) override;
    void SetColour(int id, const wxColor& colour) override;
    void UpdateColoursFromSystem() override;

private:
    std::map<std::tuple<int, int, bool, int>, wxBitmap> grippers_; // (width, height, along the top, 100 DIP in pixels) => picture
};
}
