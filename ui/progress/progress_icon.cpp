#include "ui/progress/progress_icon.h"

#include "wx+/image_tools.h"

#include <algorithm>
#include <cmath>

namespace mrq
{
namespace
{
void fillPixels(wxImage& image, int first, int last, unsigned char red, unsigned char green, unsigned char blue)
{
    const int total = image.GetWidth() * image.GetHeight();
    first = std::max(first, 0);
    last = std::min(last, total);
    if (first >= last)
        return;
    unsigned char* rgb = image.GetData();
    for (int i = first; i < last; ++i)
    {
        rgb[3 * i] = red;
        rgb[3 * i + 1] = green;
        rgb[3 * i + 2] = blue;
    }
    if (unsigned char* alpha = image.GetAlpha())
        std::fill(alpha + first, alpha + last, 255);
}
}

wxImage ProgressIcon::paintProgressIntoIcon(double fraction)
{
    if (!baseImage_.IsOk() || baseImage_.GetWidth() <= 0 || baseImage_.GetHeight() <= 0)
        return wxImage();
    fraction = std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);

    const int width = baseImage_.GetWidth();
    const int total = width * baseImage_.GetHeight();
    const int done = std::clamp(static_cast<int>(std::floor(total * fraction)), 0, total);
    if (done == cachedPixelsDone_)
        return cachedImage_;

    wxImage image = baseImage_.Copy();
    kiv::adjustBrightness(image, static_cast<int>((1 - fraction) * -200));

    // The boundary: the row above the rest, one pixel further back where the rest starts mid-row.
    if (done <= total - width)
    {
        const int start = done - width - ((done - width) % width == 0 ? 0 : 1);
        fillPixels(image, start, done, 0, 0, 0);
    }
    else if (done < total) // the rest lies in the last row
    {
        const int above = done - width;
        fillPixels(image, above - 1, ((above - 1) / width + 1) * width, 0, 0, 0);
        fillPixels(image, done - 1, done, 0, 0, 0);
    }
    fillPixels(image, done, total, 240, 200, 0);

    cachedImage_ = image;
    cachedPixelsDone_ = done;
    return image;
}
}
