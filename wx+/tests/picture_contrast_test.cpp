/*
 * Checks the contrast ratio that getOutlineContrast reports for a picture on a background, with a
 * narrow range for each expected value. The pictures vary rim, body and halo separately, which
 * shows that the outer pixels of at least half opacity decide and the inside does not. Pictures
 * without such pixels have to give an empty result.
 */
#include "wx+/picture_contrast.h"

#include "wx+/tests/image_testutil.h"

#include <gtest/gtest.h>

#include <string>

using namespace kiv;
using namespace kiv::test;

namespace
{
constexpr Rgba clear{0, 0, 0, 0};
constexpr Rgba arrowGrey{60, 60, 70, 255};
constexpr Rgba white{255, 255, 255, 255};
constexpr Rgba black{0, 0, 0, 255};

// A 10 x 10 canvas with a 6 x 6 shape of `body` at (2, 2) whose rim (the 20 outer pixels) is `rim`;
// the two pixels of the rim listed as `odd` are `oddColour`.
wxImage shape(Rgba rim, Rgba body, int oddPixels = 0, Rgba oddColour = clear)
{
    wxImage img = solidImage(10, 10, 0, 0, 0, 0);
    for (int y = 2; y < 8; ++y)
        for (int x = 2; x < 8; ++x)
            setPixel(img, x, y, x == 2 || x == 7 || y == 2 || y == 7 ? rim : body);
    // The odd pixels replace the top edge from its left corner on, so up to six of them stay on
    // the rim.
    for (int i = 0; i < oddPixels; ++i)
        setPixel(img, 2 + i, 2, oddColour);
    return img;
}

struct Case
{
    std::string what;
    wxImage picture;
    wxColour background;
    double atLeast;
    // The range is half open: atLeast <= ratio < below.
    double below;
};

TEST(PictureContrast, theOutlineAgainstTheBackgroundDecides)
{
    // Black on white gives 21 and white on white 1. Two odd pixels are 10 percent of the rim and
    // three are 15; the result jumps from 21 to 1 between them, so it is no average.
    const Case cases[] = {
        {"the dark arrow on the dark theme's green tint", shape(arrowGrey, arrowGrey), wxColour(36, 100, 44), 1.4, 1.6},
        {"the same arrow on white", shape(arrowGrey, arrowGrey), *wxWHITE, 10.8, 11.0},
        {"a black mark inside a white picture does not help it on white", shape(white, black), *wxWHITE, 1.0, 1.01},
        {"a black rim carries a white body on white", shape(black, white), *wxWHITE, 20.9, 21.1},
        {"two blended joints of twenty do not spoil a reading outline", shape(black, black, 2, white), *wxWHITE, 20.9, 21.1},
        {"three of twenty do", shape(black, black, 3, white), *wxWHITE, 1.0, 1.01},
        {"a faint halo (alpha below half) is not the outline", [] {
             wxImage img = shape(black, black);
             for (int x = 0; x < 10; ++x)
                 setPixel(img, x, 0, {255, 255, 255, 100});
             return img;
         }(), *wxWHITE, 20.9, 21.1},
        {"a picture reaching its edge is outlined there", solidImage(4, 4, 0, 0, 0), *wxWHITE, 20.9, 21.1},
    };
    for (const Case& c : cases)
    {
        const std::optional<double> ratio = getOutlineContrast(c.picture, c.background);
        ASSERT_TRUE(ratio) << c.what;
        EXPECT_GE(*ratio, c.atLeast) << c.what;
        EXPECT_LT(*ratio, c.below) << c.what;
    }
}

TEST(PictureContrast, nothingToReadHasNoFigure)
{
    EXPECT_FALSE(getOutlineContrast(wxImage(), *wxWHITE));
    // Alpha 127 lies just under half of 255, which is 127.5.
    EXPECT_FALSE(getOutlineContrast(solidImage(5, 5, 0, 0, 0, 127), *wxWHITE)) << "below half opaque everywhere";
}
}
