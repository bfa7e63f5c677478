/*
 * Paints shapes and images, and lets a paint handler draw either straight to its window or through
 * a bitmap the window keeps. preparePaintDc picks one way and fills the holder; the handler then
 * draws on the holder's dc(), and in the buffered case the destructor of BufferedPaintDC copies
 * the picture to the window. The holder must therefore go out of scope while the window and its
 * buffer still exist.
 */
#include "wx+/drawing.h"

#include <algorithm>

namespace kiv
{
void clearArea(wxDC& dc, const wxRect& rect, const wxColour& colour)
{
    if (rect.width < 1 || rect.height < 1)
        return;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(rect);
}

void drawFilledRectangle(wxDC& dc, wxRect rect, const wxColour& inner, const wxColour& border, int borderWidth)
{
    if (rect.width < 1 || rect.height < 1)
        return;
    dc.SetPen(*wxTRANSPARENT_PEN);
    if (borderWidth > 0)
    {
        dc.SetBrush(wxBrush(border));
        dc.DrawRectangle(rect);
        // The border is a full rectangle whose middle is then painted over: 10x6 at (0, 0) with a
        // border of 2 leaves 6x2 at (2, 2). The clamp to 0 keeps a thick border from giving a
        // negative size.
        rect = wxRect(rect.x + borderWidth, rect.y + borderWidth, std::max(rect.width - 2 * borderWidth, 0),
                      std::max(rect.height - 2 * borderWidth, 0));
    }
    if (rect.width >= 1 && rect.height >= 1)
    {
        dc.SetBrush(wxBrush(inner));
        dc.DrawRectangle(rect);
    }
}

void drawImageAligned(wxDC& dc, const wxImage& image, const wxRect& rect, int alignment)
{
    if (!image.IsOk() || image.GetWidth() == 0)
        return;
    // The DC counts device pixels (the window's own GDK scale aside): drawn one to one.
    wxPoint pos = rect.GetTopLeft();
    if (alignment & wxALIGN_RIGHT)
        pos.x += rect.width - image.GetWidth();
    else if (alignment & wxALIGN_CENTER_HORIZONTAL)
        pos.x += (rect.width - image.GetWidth()) / 2;
    if (alignment & wxALIGN_BOTTOM)
        pos.y += rect.height - image.GetHeight();
    else if (alignment & wxALIGN_CENTER_VERTICAL)
        pos.y += (rect.height - image.GetHeight()) / 2;
    dc.DrawBitmap(wxBitmap(image), pos, false);
}

bool preparePaintBuffer(std::optional<wxBitmap>& buffer, wxSize clientSize, double contentScale)
{
    if (clientSize.x <= 0 || clientSize.y <= 0)
    {
        buffer.reset();
        return false;
    }
    if (!buffer || buffer->GetSize() != clientSize)
        buffer.emplace(clientSize.x, clientSize.y);
    if (buffer->GetScaleFactor() != contentScale)
        buffer->SetScaleFactor(contentScale);
    return true;
}

// The paint DC is made even when the client area is empty; no bitmap is selected then, and the
// destructor finds no buffer and copies nothing.
BufferedPaintDC::BufferedPaintDC(wxWindow& window, std::optional<wxBitmap>& buffer) : buffer_(buffer), paintDc_(&window)
{
    if (preparePaintBuffer(buffer_, window.GetClientSize(), window.GetContentScaleFactor()))
    {
        SelectObject(*buffer_);
        if (paintDc_.IsOk() && paintDc_.GetLayoutDirection() == wxLayout_RightToLeft)
            SetLayoutDirection(wxLayout_RightToLeft);
    }
}

BufferedPaintDC::~BufferedPaintDC()
{
    if (!buffer_)
        return;
    // The memory DC has mirrored the drawing already; a mirrored copy would undo it.
    if (GetLayoutDirection() == wxLayout_RightToLeft)
    {
        paintDc_.SetLayoutDirection(wxLayout_LeftToRight);
        SetLayoutDirection(wxLayout_LeftToRight);
    }
    // Blit takes its source position in logical coordinates, so an origin the handler has moved is
    // cancelled out: with origin (0, -40), logical y 40 is the bitmap's row 0.
    const wxPoint origin = GetDeviceOrigin();
    paintDc_.Blit(0, 0, buffer_->GetWidth(), buffer_->GetHeight(), this, -origin.x, -origin.y, wxCOPY, false);
    SelectObject(wxNullBitmap);
}

wxDC& PaintDcHolder::dc()
{
    if (buffered_)
        return *buffered_;
    return *plain_;
}

namespace
{
bool isBufferedBySystem(const wxWindow& window)
{
    // One buffered ancestor is enough. The walk stops at the top-level window, because a dialog's
    // parent is a separate window with a surface of its own.
    for (const wxWindow* w = &window; w; w = w->GetParent())
    {
        if (w->IsDoubleBuffered())
            return true;
        if (w->IsTopLevel())
            break;
    }
    return false;
}
}

void preparePaintDc(wxWindow& window, std::optional<wxBitmap>& buffer, PaintDcHolder& holder, PaintBuffering buffering)
{
    if (buffering == PaintBuffering::unlessSystemBuffers && isBufferedBySystem(window))
        holder.plain_.emplace(&window);
    else
        holder.buffered_.emplace(window, buffer);
}
}
