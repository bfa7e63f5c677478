/*
 * Hands the holder's pixel buffers to a wxImage without copying them; an empty holder gives an
 * invalid image.
 */
#include "wx+/extract_image.h"

#include <cstring>

namespace kiv
{
wxImage extractWxImage(ImageHolder&& holder)
{
    ImageHolder taken = std::move(holder);
    if (!taken)
        return wxImage();
    const int width = taken.getWidth(), height = taken.getHeight();
    wxImage img(width, height, taken.releaseRgb(), false /*take ownership*/);
    if (unsigned char* alpha = taken.releaseAlpha())
        img.SetAlpha(alpha, false);
    else
    {
        // This allocates the alpha plane without a mask to fill it from, so every pixel is set
        // opaque next.
        img.SetAlpha();
        std::memset(img.GetAlpha(), 255, static_cast<size_t>(width) * height);
    }
    return img;
}
}
