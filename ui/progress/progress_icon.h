// The notification-area icon of a run: the icon's picture with a progress bar over its lower quarter,
// filling from the left. The picture above the bar stays as it is at every percentage, so the icon
// keeps being recognised; the bar has a dark rim and a light track, so that it reads on light and on
// dark notification areas alike. A picture is painted only when the number of filled bar columns
// changes; otherwise the last one is handed back (the same shared image). Nothing fails: an empty base
// picture gives empty images. Needs no display.
//
//   16x16, fraction 0.5   => rows 0-11 the picture; rows 12-15 the bar: rim, 7 of 14 columns filled
//   fraction 0            => the picture over an empty bar          fraction 1 => over a full bar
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
    int cachedColumnsDone_ = -1;
};
}
