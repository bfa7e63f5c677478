// Pictures in grid cells: one image placed in a rectangle by wx alignment flags, clipped to it, and the
// images of a cell as a disabled grid shows them. GUI thread only; nothing fails (an invalid image draws
// nothing).
//
//   16x16 image, rect {0, 0, 40, 20}, wxALIGN_CENTER       => drawn at (12, 2)
//   16x16 image, rect {0, 0, 40, 20}, wxALIGN_CENTER_VERTICAL => drawn at (0, 2)
#pragma once

#include <wx/dc.h>
#include <wx/image.h>

namespace mrq
{
void drawImageAligned(wxDC& dc, const wxImage& image, const wxRect& rect, int alignment);

// The image itself on an enabled grid, its greyed form on a disabled one.
wxImage imageForGrid(const wxImage& image, bool gridEnabled);
}
