// A grid in a frame of its own for the window tests, with the program's pictures loaded from the built
// image archive for as long as the host lives, so that cells draw what they draw in the program.
#pragma once

#include "wx+/grid.h"

#include <wx/frame.h>

namespace mrq::test
{
class GridHost
{
public:
    GridHost(const wxString& title, wxSize size);
    ~GridHost();
    GridHost(const GridHost&) = delete;
    GridHost& operator=(const GridHost&) = delete;

    // Shows the frame; true once the grid is on screen.
    bool show();
    // What a column needs to show the text whole: in the cells' font, or the labels' bold one.
    int columnWidthFor(const wxString& text, bool labelFont) const;
    wxFrame& frame() { return *frame_; }
    kiv::Grid& grid() { return *grid_; }

private:
    wxFrame* frame_;
    kiv::Grid* grid_;
};
}
