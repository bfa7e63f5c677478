// What the owner-drawn windows share when they paint: filled and framed rectangles, and the paint DC
// of a paint handler, drawing into a buffer bitmap that the window keeps between paints unless the
// system already double-buffers the window (GTK 3 always does). Sizes in DIP and the colour helpers
// come from kiv/dpi_scale.h and wx+/color_tools.h. GUI thread only; nothing throws.
//
//   clearArea(dc, {0, 0, 0, 5}, red)                         => nothing drawn
//   drawFilledRectangle(dc, {0, 0, 4, 4}, white, black, 2)   => all black: the border eats the inside
//   buffer after a paint at client size 0x0                   => absent; at 30x20 => a 30x20 bitmap
//   drawImageAligned(dc, 16x16 image, {0, 0, 40, 20}, wxALIGN_CENTER) => drawn at (12, 2)
#pragma once

#include "kiv/dpi_scale.h"
#include "wx+/color_tools.h"

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/window.h>

#include <optional>

namespace kiv
{
// A rectangle narrower or lower than 1 pixel draws nothing.
void clearArea(wxDC& dc, const wxRect& rect, const wxColour& colour);

// The border (borderWidth pixels, inside the rectangle) in the border colour, the rest in inner.
void drawFilledRectangle(wxDC& dc, wxRect rect, const wxColour& inner, const wxColour& border, int borderWidth);

// The image at the rectangle's left/top edge, moved by wxALIGN_RIGHT/BOTTOM or centred by
// wxALIGN_CENTER_HORIZONTAL/VERTICAL (right and bottom first), drawn pixel for pixel without mask:
// the pictures come at the display scale already. An invalid or empty image draws nothing.
void drawImageAligned(wxDC& dc, const wxImage& image, const wxRect& rect, int alignment);

// The buffer made ready for a paint at the client size: made or remade when the size differs, given
// the window's content scale, dropped when the client area is empty (false then: nothing to draw on).
bool preparePaintBuffer(std::optional<wxBitmap>& buffer, wxSize clientSize, double contentScale);

// Draws into the window's buffer and copies it to the window when it goes away. The buffer belongs to
// the window: it is made at the client size, remade when that changes and dropped at size 0.
class BufferedPaintDC : public wxMemoryDC
{
public:
    BufferedPaintDC(wxWindow& window, std::optional<wxBitmap>& buffer);
    ~BufferedPaintDC() override;

    BufferedPaintDC(const BufferedPaintDC&) = delete;
    BufferedPaintDC& operator=(const BufferedPaintDC&) = delete;

private:
    std::optional<wxBitmap>& buffer_;
    wxPaintDC paintDc_;
};

enum class PaintBuffering
{
    unlessSystemBuffers, // the normal case
    always,              // what a window without the system's buffering gets, for tests on GTK 3
};

class PaintDcHolder;

// Call from the paint handler, with the window's own buffer member.
void preparePaintDc(wxWindow& window, std::optional<wxBitmap>& buffer, PaintDcHolder& holder,
                    PaintBuffering buffering = PaintBuffering::unlessSystemBuffers);

// The paint DC of one paint handler, on the handler's stack; going out of scope ends the paint.
class PaintDcHolder
{
public:
    PaintDcHolder() = default;
    PaintDcHolder(const PaintDcHolder&) = delete;
    PaintDcHolder& operator=(const PaintDcHolder&) = delete;

    wxDC& dc();
    bool isBuffered() const { return buffered_.has_value(); }

private:
    friend void preparePaintDc(wxWindow&, std::optional<wxBitmap>&, PaintDcHolder&, PaintBuffering);
    std::optional<wxPaintDC> plain_;
    std::optional<BufferedPaintDC> buffered_;
};

}
