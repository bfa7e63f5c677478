// Colour arithmetic in linear light, as WCAG 2 defines luminance and contrast: the conversions between
// 8-bit sRGB channels and linear values, relative luminance, contrast ratios, and a foreground colour
// moved just far enough from a background to stay legible. Pure functions; nothing fails, no display
// needed.
//
//   enhanceContrast(white, white, 4)          => (127,127,127)
//   enhanceContrast((30,30,30), (30,30,30), 4) => (124,124,124)
//   enhanceContrast(grey, white, 30)          => black (21 is the most any pair reaches)
//   enhanceContrast(anything, translucent, 4) => pure red: a background that is not final has no answer
#pragma once

#include <wx/colour.h>

namespace kiv
{
double srgbToLinear(unsigned char channel);
// Rounded half away from zero and clamped to 0..255.
unsigned char linearToSrgb(double linear);

double relativeLuminance(const wxColour& colour);
// Of two luminances: (brighter + 0.05) / (darker + 0.05), from 1 to 21.
double contrastRatio(double luminanceA, double luminanceB);
double getContrastRatio(const wxColour& lhs, const wxColour& rhs);

// The foreground unchanged (made opaque over the background) when it already reaches minRatio; else
// moved toward black or white, whichever contrasts more with the background, until it does; the
// extreme itself when even that falls short.
wxColour enhanceContrast(wxColour foreground, const wxColour& background, double minRatio);
}
