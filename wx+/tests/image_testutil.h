// Small pictures for the image tests: solid images with alpha, pixel accessors, and what a drawing
// leaves on a white bitmap.
#pragma once

#include <wx/image.h>

#include <cstdint>
#include <functional>

class wxDC;

namespace kiv::test
{
// Every pixel rgb = (r, g, b), alpha a.
wxImage solidImage(int width, int height, unsigned char r, unsigned char g, unsigned char b, unsigned char a = 255);

struct Rgba
{
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};
Rgba pixelAt(const wxImage& img, int x, int y);
void setPixel(wxImage& img, int x, int y, Rgba p);

// The picture `draw` makes on a white 24-bit bitmap of the size.
wxImage drawOnWhite(wxSize size, const std::function<void(wxDC&)>& draw);
}
