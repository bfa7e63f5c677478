// How well a picture stands out from what lies behind it, as WCAG 2 asks of graphics: its outline
// (the at least half opaque pixels next to a clear one or the picture's edge), each pixel by its own
// colour, against the background; marks inside the picture stand on the picture's own colours and are
// its drawing's affair. Nine tenths of the outline must reach the figure: the joints where two shapes
// meet, and the pixels a scaler blends, are not where the eye finds a shape. Pure functions; no display.
//
//   (60,60,70) square on (36,100,44)            => 1.5        on white => 10.9
//   fully transparent picture, or an empty one  => nothing to read: nullopt
#pragma once

#include <wx/colour.h>
#include <wx/image.h>

#include <optional>
#include <string>

namespace kiv
{
inline constexpr double minTextContrast = 4.5;
inline constexpr double minPictureContrast = 3.0;

// A picture as it is shown, by its name in the image archive, and the colour it is drawn on.
struct PictureOnColour
{
    std::string name;
    wxImage picture;
    wxColour background;
};

// The contrast ratio that nine tenths of the picture's outline reach against the opaque background.
std::optional<double> getOutlineContrast(const wxImage& picture, const wxColour& background);
}
