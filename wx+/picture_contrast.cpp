/*
 * Measures how strongly the edge of a picture's solid shape contrasts with a background: it
 * gathers the contrast ratio of each outline pixel and returns the one a tenth of the way up from
 * the lowest, or nullopt where no pixel is solid.
 */
#include "wx+/picture_contrast.h"

#include "wx+/color_tools.h"

#include <algorithm>
#include <vector>

namespace kiv
{
std::optional<double> getOutlineContrast(const wxImage& picture, const wxColour& background)
{
    if (!picture.IsOk() || picture.GetWidth() <= 0 || picture.GetHeight() <= 0)
        return std::nullopt;
    const int width = picture.GetWidth();
    const int height = picture.GetHeight();
    const unsigned char* rgb = picture.GetData();
    const unsigned char* alpha = picture.HasAlpha() ? picture.GetAlpha() : nullptr;
    // Coordinates outside the picture count as clear, so a solid pixel on the border is outline;
    // without an alpha plane only border pixels are.
    const auto solid = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height && (!alpha || alpha[y * width + x] >= 128); };

    const double backgroundLuminance = relativeLuminance(background);
    std::vector<double> ratios;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (solid(x, y) && !(solid(x - 1, y) && solid(x + 1, y) && solid(x, y - 1) && solid(x, y + 1)))
            {
                const unsigned char* p = rgb + 3 * (static_cast<size_t>(y) * width + x);
                ratios.push_back(contrastRatio(relativeLuminance(wxColour(p[0], p[1], p[2])), backgroundLuminance));
            }
    if (ratios.empty())
        return std::nullopt;
    // With 40 ratios this is index 4; with fewer than ten it is index 0, the lowest.
    const auto ninthDecile = ratios.begin() + ratios.size() / 10; // nine tenths lie at or above it
    std::nth_element(ratios.begin(), ninthDecile, ratios.end());
    return *ninthDecile;
}
}
