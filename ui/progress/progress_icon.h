// The notification-area icon of a run: its progress painted into the icon's picture, filling up from
// the top in reading order. The part done shows the picture, dimmed less as the run advances, the
// rest is amber, and a black staircase line separates them. A picture is painted only when the number
// of done pixels changes; otherwise the last one is handed back (the same shared image). Nothing
// fails: an empty base picture gives empty images. Needs no display.
//
//   16x16, fraction 0.5   => rows 0-6 dimmed by 100, row 7 black, rows 8-15 amber
//   fraction 1            => the picture unchanged        fraction 0 => all amber
#pragma once

#include <wx/image.h>

namespace mrq
{
class ProgressIcon
{
public:
    explicit ProgressIcon(const wxImage& baseImage) : baseImage_(baseImage) {}

    // fraction in 0 .. 1 (outside: clamped; NaN as 0).
    wxImage paintProgressIntoIcon(double fraction);

private:
    wxImage baseImage_;
    wxImage cachedImage_;
    int cachedPixelsDone_ = -1;
};
}
