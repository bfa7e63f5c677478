#include "ui/grids/cell_drawing.h"

#include "wx+/grid_render.h"

#include <wx/bitmap.h>

namespace mrq
{
void drawImageAligned(wxDC& dc, const wxImage& image, const wxRect& rect, int alignment)
{
    if (!image.IsOk())
        return;
    wxPoint pos = rect.GetTopLeft();
    if (alignment & wxALIGN_RIGHT)
        pos.x = rect.GetRight() + 1 - image.GetWidth();
    else if (alignment & wxALIGN_CENTER_HORIZONTAL)
        pos.x += (rect.width - image.GetWidth()) / 2;
    if (alignment & wxALIGN_BOTTOM)
        pos.y = rect.GetBottom() + 1 - image.GetHeight();
    else if (alignment & wxALIGN_CENTER_VERTICAL)
        pos.y += (rect.height - image.GetHeight()) / 2;

    kiv::DcClipRestorer clip(dc, rect);
    dc.DrawBitmap(wxBitmap(image), pos, true);
}

wxImage imageForGrid(const wxImage& image, bool gridEnabled)
{
    return gridEnabled || !image.IsOk() ? image : image.ConvertToDisabled(255);
}
}
