/*
 * Makes a grey copy and lightens its bytes in place, leaving the caller's picture as it was.
 */
#include "ui/main/inactive_image.h"

namespace mrq
{
wxImage makeInactiveImage(const wxImage& image)
{
    wxImage grey = image.ConvertToGreyscale(1.0 / 3, 1.0 / 3, 1.0 / 3);
    if (!grey.IsOk())
        return grey;
    unsigned char* bytes = grey.GetData();
    const size_t byteCount = static_cast<size_t>(grey.GetWidth()) * grey.GetHeight() * 3;
    // 175 + 80 is exactly 255, so the sum fits a byte.
    for (size_t i = 0; i < byteCount; ++i)
        bytes[i] = bytes[i] < 176 ? static_cast<unsigned char>(bytes[i] + 80) : 255;
    return grey;
}
}
