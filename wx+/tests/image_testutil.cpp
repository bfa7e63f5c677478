/*
 * Builds, reads and edits wxImage pixels directly, and lets a callback draw through a memory DC
 * whose bitmap is then read back as an image.
 */
#include "wx+/tests/image_testutil.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include <cstring>

namespace kiv::test
{
wxImage solidImage(int width, int height, unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    wxImage img(width, height, false);
    img.SetRGB(wxRect(0, 0, width, height), r, g, b);
    // Called without data, SetAlpha() allocates the alpha plane that memset fills next; before it
    // GetAlpha() returns null.
    img.SetAlpha();
    std::memset(img.GetAlpha(), a, static_cast<size_t>(width) * height);
    return img;
}

Rgba pixelAt(const wxImage& img, int x, int y)
{
    return {img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y), img.HasAlpha() ? img.GetAlpha(x, y) : 255};
}

void setPixel(wxImage& img, int x, int y, Rgba p)
{
    img.SetRGB(x, y, static_cast<unsigned char>(p.r), static_cast<unsigned char>(p.g), static_cast<unsigned char>(p.b));
    img.SetAlpha(x, y, static_cast<unsigned char>(p.a));
}

wxImage drawOnWhite(wxSize size, const std::function<void(wxDC&)>& draw)
{
    wxBitmap bitmap(size.x, size.y, 24);
    {
        // The inner scope ends the DC first, so the bitmap is no longer selected into it when it
        // is converted.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        draw(dc);
    }
    return bitmap.ConvertToImage();
}
}
