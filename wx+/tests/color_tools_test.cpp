/*
 * Checks the contrast arithmetic in three ways: exact results from a table, a lower bound over
 * many colour pairs, and the conversion between sRGB channels and linear light for all 256 values.
 */
#include "wx+/color_tools.h"

#include <gtest/gtest.h>

using namespace kiv;

namespace
{
// Includes alpha, so the comparison also notices a result that is not opaque.
std::string rgba(const wxColour& c)
{
    return std::to_string(c.Red()) + "," + std::to_string(c.Green()) + "," + std::to_string(c.Blue()) + "," + std::to_string(c.Alpha());
}

TEST(ColorTools, enhanceContrastTable)
{
    // The foreground moves away from the background: white on white is darkened to 127, 30 on 30
    // lightened to 124. Black with alpha 128 on white blends to 255 * 127 / 255 = 127, which
    // already exceeds 2:1.
    const struct
    {
        wxColour foreground, background;
        double minRatio;
        wxColour expected;
    } cases[] = {
        {{255, 255, 255}, {255, 255, 255}, 4, {127, 127, 127}},
        {{30, 30, 30}, {30, 30, 30}, 4, {124, 124, 124}},
        {{160, 160, 160}, {255, 255, 255}, 4.5, {119, 119, 119}},
        {{109, 109, 109}, {255, 255, 255}, 4.5, {109, 109, 109}}, // already enough: unchanged
        {{128, 128, 128}, {255, 255, 255}, 22, {0, 0, 0}},        // beyond 21: the extreme itself
        {{128, 128, 128}, {0, 0, 0}, 22, {255, 255, 255}},
        {{0, 0, 0, 128}, {255, 255, 255}, 2, {127, 127, 127}},      // translucent: blended, opaque
        {{0, 0, 0}, {255, 255, 255, 200}, 4, {255, 0, 0}},         // a translucent background has no answer
    };
    for (const auto& c : cases)
        EXPECT_EQ(rgba(enhanceContrast(c.foreground, c.background, c.minRatio)), rgba(c.expected))
            << rgba(c.foreground) << " on " << rgba(c.background) << " for " << c.minRatio;
}

TEST(ColorTools, enhancedColoursReachTheRatioUpToRounding)
{
    for (const wxColour& background : {wxColour(255, 255, 255), wxColour(30, 30, 30), wxColour(0, 120, 215), wxColour(241, 242, 247)})
        for (const wxColour& foreground : {wxColour(200, 40, 40), wxColour(128, 128, 128), wxColour(0, 0, 255)})
            for (double ratio : {3.0, 4.5, 7.0})
            {
                const wxColour result = enhanceContrast(foreground, background, ratio);
                // The best ratio this background allows, from white or black text. Both are equal
                // at a luminance of sqrt(1.05 * 0.05) - 0.05, about 0.179. For (0, 120, 215), at
                // about 0.183, black reaches only some 4.7:1, so 7:1 cannot be demanded.
                const double reachable = getContrastRatio(background, relativeLuminance(background) < 0.179 ? wxColour(255, 255, 255) : wxColour(0, 0, 0));
                // The 0.05 allows for channels rounded to 8 bits.
                EXPECT_GE(getContrastRatio(result, background), std::min(ratio, reachable) - 0.05) << rgba(foreground) << " on " << rgba(background);
            }
}

TEST(ColorTools, channelsSurviveTheTripThroughLinearLight)
{
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(linearToSrgb(srgbToLinear(static_cast<unsigned char>(c))), c);
    // Values outside 0 to 1 are clamped to the ends of the channel's range.
    EXPECT_EQ(linearToSrgb(-0.5), 0);
    EXPECT_EQ(linearToSrgb(1.5), 255);
}
}
