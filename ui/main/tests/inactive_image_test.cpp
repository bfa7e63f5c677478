/*
 * Checks on a row of three pixels that the inactive image is grey and keeps its alpha, and that an
 * invalid image stays invalid.
 */
#include "ui/main/inactive_image.h"

#include <gtest/gtest.h>

namespace
{
TEST(InactiveImage, greyIsLightenedAndAlphaKept)
{
    wxImage image(3, 1);
    image.InitAlpha();
    const unsigned char colours[3][3] = {{0, 0, 0}, {30, 90, 150}, {200, 200, 200}};
    const unsigned char alphas[3] = {255, 128, 0};
    for (int x = 0; x < 3; ++x)
    {
        image.SetRGB(x, 0, colours[x][0], colours[x][1], colours[x][2]);
        image.SetAlpha(x, 0, alphas[x]);
    }
    const wxImage inactive = mrq::makeInactiveImage(image);
    // These values fit the channels' mean plus 80: (30 + 90 + 150) / 3 + 80 = 170, and 200 + 80
    // stops at 255.
    const unsigned char expected[3] = {80, 170, 255};
    for (int x = 0; x < 3; ++x)
    {
        EXPECT_EQ(inactive.GetRed(x, 0), expected[x]) << x;
        EXPECT_EQ(inactive.GetGreen(x, 0), expected[x]) << x;
        EXPECT_EQ(inactive.GetBlue(x, 0), expected[x]) << x;
        EXPECT_EQ(inactive.GetAlpha(x, 0), alphas[x]) << x;
    }
    EXPECT_FALSE(mrq::makeInactiveImage(wxImage()).IsOk());
}
}
