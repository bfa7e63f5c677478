/*
 * Paints a progress bar over the lower part of a copy of an icon picture and keeps the last
 * result. The fraction is first turned into a whole number of filled columns, and that number
 * decides whether the kept picture still serves. Otherwise rim, track and filled part are laid
 * over each other as three blocks, clipped to the image.
 */
#include "ui/progress/progress_icon.h"

#include <algorithm>
#include <cmath>

namespace mrq
{
namespace
{
struct Rgb
{
    unsigned char red, green, blue;
};
// Each pair of the three reaches 3:1, the rim against a light area, the track against a dark one.
constexpr Rgb barRim{25, 25, 25};
constexpr Rgb barTrack{250, 250, 250};
constexpr Rgb barDone{40, 110, 210};

// Columns [x0, x1) of rows [y0, y1), clipped to the image; opaque where the image has an alpha plane.
void fillBlock(wxImage& image, int x0, int y0, int x1, int y1, Rgb colour)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, image.GetWidth());
    y1 = std::min(y1, image.GetHeight());
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const int i = y * image.GetWidth() + x;
            rgb[3 * i] = colour.red;
            rgb[3 * i + 1] = colour.green;
            rgb[3 * i + 2] = colour.blue;
            if (alpha)
                alpha[i] = 255;
        }
}
}

wxImage ProgressIcon::paintProgressIntoIcon(double fraction)
{
    if (!baseImage_.IsOk() || baseImage_.GetWidth() <= 0 || baseImage_.GetHeight() <= 0)
        return wxImage();
    // NaN is sorted out before std::clamp, which would pass it on to the integer conversion below,
    // where it has no defined result.
    fraction = std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);

    const int width = baseImage_.GetWidth();
    const int height = baseImage_.GetHeight();
    const int rim = std::max(1, height / 16);
    const int barHeight = std::max(2 * rim + 1, (height + 2) / 4);
    const int track = std::max(0, width - 2 * rim);
    // Rounding down leaves a gap until the end: with 14 columns, 0.97 gives 13.58 and so 13, while
    // 1 gives 14.
    const int done = std::clamp(static_cast<int>(std::floor(track * fraction)), 0, track);
    if (done == cachedColumnsDone_)
        return cachedImage_;

    // A deep copy: plain wxImage copies share their pixels, and fillBlock writes through the raw
    // pointer, so the bar would end up in baseImage_ too.
    wxImage image = baseImage_.Copy();
    const int top = height - barHeight;
    fillBlock(image, 0, top, width, height, barRim);
    fillBlock(image, rim, top + rim, width - rim, height - rim, barTrack);
    fillBlock(image, rim, top + rim, rim + done, height - rim, barDone);

    cachedImage_ = image;
    cachedColumnsDone_ = done;
    return image;
}
}
