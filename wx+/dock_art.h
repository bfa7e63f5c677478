// The layout manager's drawing of pane captions and grippers, with the grippers drawn once per size
// and orientation and copied onto every later repaint: drawn afresh, a gripper is dozens of single
// points, each one a stroke of its own. The copy is the same picture; the colours are fixed for the
// art's life as they are in the default art. Nothing fails.
#pragma once

#include <wx/aui/framemanager.h>
#include <wx/aui/dockart.h>
#include <wx/bitmap.h>

#include <map>
#include <utility>

namespace kiv
{
class GripperCachingDockArt : public wxAuiDefaultDockArt
{
public:
    void DrawGripper(wxDC& dc, wxWindow* window, const wxRect& rect, wxAuiPaneInfo& pane) override;
    void SetColour(int id, const wxColor& colour) override;
    void UpdateColoursFromSystem() override;

private:
    std::map<std::pair<std::pair<int, int>, bool>, wxBitmap> grippers_; // (size, along the top) => picture
};
}
