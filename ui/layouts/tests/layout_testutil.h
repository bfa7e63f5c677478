// What the layout tests read from the widget tree: a panel layout hosted in a frame that can be resized,
// the font weight of a control, and screen rectangles to compare before and after a resize.
#pragma once

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/window.h>

#include <functional>

namespace mrq::test
{
bool isBold(const wxWindow& window);

// The control's rectangle in screen coordinates.
wxRect screenRect(const wxWindow& window);

// A hidden frame holding the panel built by make, at the panel's best size.
class PanelHost
{
public:
    explicit PanelHost(const std::function<wxWindow*(wxWindow& parent)>& make);
    ~PanelHost();

    wxFrame& frame() { return *frame_; }
    wxWindow& panel() { return *panel_; }
    // The panel grows by the given amounts beyond its best size and is laid out again.
    void grow(int dx, int dy);

private:
    wxFrame* frame_;
    wxWindow* panel_;
};
}
