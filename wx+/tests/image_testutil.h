// Small pictures for the image tests: solid images with alpha and pixel accessors.
#pragma once

#include <wx/image.h>

#include <cstdint>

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
}
