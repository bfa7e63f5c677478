/*
 * Works out the luminance and contrast of colours by turning their 8-bit channels into linear
 * light, and moves a foreground along a straight line in that light until it contrasts enough.
 * enhanceContrast builds on the rest: it lays a translucent foreground over its background,
 * compares luminances, and mixes toward black or white only when the contrast is too low. Nothing
 * is kept between calls.
 */
#include "wx+/color_tools.h"

#include <algorithm>
#include <cmath>

namespace kiv
{
namespace
{
// The background luminance at which black and white contrast equally with it.
constexpr double blackWhiteBalance = 0.17912878474779204;

wxColour blendOver(const wxColour& foreground, const wxColour& background)
{
    const int a = foreground.Alpha();
    const auto channel = [a](int fg, int bg) {
        const int weighted = fg * a + bg * (255 - a);
        return static_cast<unsigned char>((2 * weighted + 255) / 510); // weighted / 255, halves up
    };
    return wxColour(channel(foreground.Red(), background.Red()), channel(foreground.Green(), background.Green()),
                    channel(foreground.Blue(), background.Blue()), 255);
}
}

double srgbToLinear(unsigned char channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

unsigned char linearToSrgb(double linear)
{
    // Negative input takes the straight branch, so pow never sees it, and the clamp then makes it
    // 0.
    const double c = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return static_cast<unsigned char>(std::clamp(std::round(c * 255), 0.0, 255.0));
}

double relativeLuminance(const wxColour& colour)
{
    return 0.2126 * srgbToLinear(colour.Red()) + 0.7152 * srgbToLinear(colour.Green()) + 0.0722 * srgbToLinear(colour.Blue());
}

double contrastRatio(double luminanceA, double luminanceB)
{
    return (std::max(luminanceA, luminanceB) + 0.05) / (std::min(luminanceA, luminanceB) + 0.05);
}

double getContrastRatio(const wxColour& lhs, const wxColour& rhs)
{
    return contrastRatio(relativeLuminance(lhs), relativeLuminance(rhs));
}

wxColour enhanceContrast(wxColour foreground, const wxColour& background, double minRatio)
{
    if (background.Alpha() != 255)
        return wxColour(255, 0, 0);
    if (foreground.Alpha() != 255)
        foreground = blendOver(foreground, background);

    const double bgLum = relativeLuminance(background);
    const wxColour target = bgLum < blackWhiteBalance ? wxColour(255, 255, 255) : wxColour(0, 0, 0);
    const double fgLum = relativeLuminance(foreground);
    const double targetLum = relativeLuminance(target);
    if (contrastRatio(bgLum, fgLum) >= minRatio)
        return foreground;
    if (contrastRatio(bgLum, targetLum) <= minRatio)
        return target;

    // contrastRatio solved for the foreground's luminance. The target exceeds minRatio here, so
    // the wanted value lies on the way to it and u between 0 and 1. White on white at 4: 1.05 / 4
    // - 0.05 = 0.2125, u = (0.2125 - 1) / (0 - 1) = 0.7875, and each channel ends at linear
    // 0.2125, which is 127.
    const double wanted = bgLum > targetLum ? (bgLum + 0.05) / minRatio - 0.05 : (bgLum + 0.05) * minRatio - 0.05;
    // Luminance is linear in the linear channels: one fraction of the way moves every channel alike.
    const double u = (wanted - fgLum) / (targetLum - fgLum);
    const auto channel = [u](unsigned char fg, unsigned char tg) {
        const double lin = srgbToLinear(fg);
        return linearToSrgb(lin + (srgbToLinear(tg) - lin) * u);
    };
    return wxColour(channel(foreground.Red(), target.Red()), channel(foreground.Green(), target.Green()),
                    channel(foreground.Blue(), target.Blue()), 255);
}
}
