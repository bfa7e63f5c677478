/*
 * Checks the scaler through its public functions, with small pictures whose results can be worked
 * out by hand. uniform builds an opaque one-colour Picture and scale runs it through
 * scaleImageByFactor; further tests call pixelDistance, blendFraction and scaleArgb directly. The
 * expected alphas depend on the corner tables and the default settings, so changing either means
 * recomputing them.
 */
#include "Ruvex/ruvex.h"

#include "kiv/allocation.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using namespace kiv;

namespace
{
// rgb and alpha must hold width * height entries of three bytes and one byte, as
// scaleImageByFactor reads them without a length.
struct Picture
{
    int width;
    int height;
    std::vector<unsigned char> rgb;
    std::vector<unsigned char> alpha;
};

Picture uniform(int width, int height, unsigned char r, unsigned char g, unsigned char b)
{
    Picture p{width, height, {}, std::vector<unsigned char>(static_cast<size_t>(width) * height, 255)};
    for (int i = 0; i < width * height; ++i)
        p.rgb.insert(p.rgb.end(), {r, g, b});
    return p;
}

ImageHolder scale(const Picture& p, int factor)
{
    return scaleImageByFactor(p.width, p.height, p.rgb.data(), p.alpha.data(), factor);
}

int alphaAt(const ImageHolder& img, int x, int y)
{
    return img.getAlpha()[y * img.getWidth() + x];
}

TEST(Ruvex, emptyInputGivesEmptyHolder)
{
    const unsigned char byte = 0;
    // One byte is enough as input because the size check returns before the pixels are read.
    for (const auto& [w, h] : {std::pair{0, 3}, {3, 0}, {-1, 2}})
    {
        const ImageHolder img = scaleImageByFactor(w, h, &byte, &byte, 2);
        EXPECT_FALSE(img);
        EXPECT_EQ(img.getWidth(), 0);
        EXPECT_EQ(img.getHeight(), 0);
    }
}

TEST(Ruvex, uniformImageKeepsColourAndSoftensOnlyTheOuterCorners)
{
    const Picture p = uniform(3, 2, 10, 120, 200);
    const ImageHolder img = scale(p, 2);
    ASSERT_EQ(img.getWidth(), 6);
    ASSERT_EQ(img.getHeight(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
        {
            // Corner cells mix in 21/100 of a transparent neighbour: 255 * 79 / 100 rounds to 201.
            // The colour stays exact, since the transparent side has weight 0, and the straight
            // borders are not blended at all.
            const bool outerCorner = (x == 0 || x == 5) && (y == 0 || y == 3);
            EXPECT_EQ(alphaAt(img, x, y), outerCorner ? 201 : 255) << x << "," << y;
            const unsigned char* rgb = img.getRgb() + 3 * (y * 6 + x);
            EXPECT_EQ(rgb[0], 10);
            EXPECT_EQ(rgb[1], 120);
            EXPECT_EQ(rgb[2], 200);
        }
}

TEST(Ruvex, singlePixelCornersAtFactorsTwoAndThree)
{
    const Picture p = uniform(1, 1, 255, 0, 0);
    const ImageHolder two = scale(p, 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(two.getAlpha()[i], 201);

    const ImageHolder three = scale(p, 3);
    // At factor 3 the corner pattern touches a single cell per corner with 45/100, which leaves
    // 255 * 55 / 100, rounded to 140; the four patterns do not meet.
    const int expected[9] = {140, 255, 140, 255, 255, 255, 140, 255, 140};
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(three.getAlpha()[i], expected[i]) << i;
        EXPECT_EQ(three.getRgb()[3 * i], 255);
    }
}

TEST(Ruvex, everyFactorKeepsAnOpaqueInteriorAndTheSourceSize)
{
    const Picture p = uniform(4, 4, 0, 0, 0);
    for (int factor = 2; factor <= 6; ++factor)
    {
        const ImageHolder img = scale(p, factor);
        ASSERT_EQ(img.getWidth(), 4 * factor);
        ASSERT_EQ(img.getHeight(), 4 * factor);
        // (2 * factor, 2 * factor) is the first output pixel of source pixel (2, 2), which has
        // opaque neighbours on all sides and so no blended corner.
        EXPECT_EQ(alphaAt(img, 2 * factor, 2 * factor), 255) << factor;
        EXPECT_LT(alphaAt(img, 0, 0), 255) << factor;
    }
}

TEST(Ruvex, pixelDistance)
{
    struct Case
    {
        uint32_t p, q;
        double distance;
    };
    // The alpha cases pin both halves of the formula: with two transparent pixels the lower alpha
    // 0 cancels the colour part, and with one of them the alpha part alone gives 255.
    const Case cases[] = {
        {0xff123456, 0xff123456, 0},
        {0xff000000, 0xffffffff, 255},
        {0x00ff0000, 0x0000ff00, 0},   // both fully transparent
        {0x00000000, 0xff000000, 255}, // transparent against opaque
        {0xff000000, 0xff1e1e1e, 30},  // grey step of 30: Y = 30, no chroma
    };
    for (const Case& c : cases)
        EXPECT_NEAR(pixelDistance(c.p, c.q), c.distance, 1e-9) << std::hex << c.p << " " << c.q;
}

TEST(Ruvex, distanceOfExactlyTheToleranceIsNotTheSameColour)
{
    // Two rows of 30-apart greys: treated as different colours, so the edge between them is kept,
    // whereas a step of 29 counts as one colour.
    EXPECT_FALSE(pixelDistance(0xff000000, 0xff1e1e1e) < PixelScalerSettings().sameColourTolerance);
    // 0x1d is 29, just under the default tolerance of 30, while 0x1e above is exactly 30; the
    // comparison is strict.
    EXPECT_TRUE(pixelDistance(0xff000000, 0xff1d1d1d) < PixelScalerSettings().sameColourTolerance);
}

TEST(Ruvex, blendFraction)
{
    uint32_t transparent = 0;
    // Both weights are 0, so the result is plain 0 and the white of the transparent source is
    // dropped.
    blendFraction(transparent, 0x00ffffff, 1, 2);
    EXPECT_EQ(transparent, 0u);

    uint32_t opaqueRed = 0xffff0000;
    blendFraction(opaqueRed, 0xff0000ff, 1, 2);
    EXPECT_EQ(opaqueRed, 0xff800080u);

    uint32_t overClear = 0;
    blendFraction(overClear, 0xff00ff00, 1, 4); // colour only from the blend, alpha a quarter
    // The clear target has weight 0, so green stays 0xff; alpha is (255 + 2) / 4 = 64 = 0x40.
    EXPECT_EQ(overClear, 0x4000ff00u);
}

TEST(Ruvex, kernelsAllocateNothing)
{
    const int w = 7, h = 5;
    std::vector<uint32_t> src(w * h);
    // Mixes opaque black, half-transparent orange and white so that the blending code runs, not
    // just the block fill.
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = (i % 3 == 0) ? 0xff000000 : (i % 5 == 0 ? 0x80ff8000 : 0xffffffff);
    for (int factor = 1; factor <= 6; ++factor)
    {
        std::vector<uint32_t> trg(src.size() * factor * factor);
        // The count is taken after trg exists, so its own allocation is left out.
        const uint64_t before = impl::threadAllocationCount();
        scaleArgb(factor, src.data(), trg.data(), w, h, PixelScalerSettings(), 0, INT_MAX);
        EXPECT_EQ(impl::threadAllocationCount(), before) << factor;
    }
}

TEST(Ruvex, aDiagonalLineIsSmoothedNotStaired)
{
    // A black diagonal on white: the blocks beside the diagonal get partly blended pixels.
    const int n = 4;
    Picture p = uniform(n, n, 255, 255, 255);
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            p.rgb[3 * (i * n + i) + c] = 0;
    const ImageHolder img = scale(p, 3);
    int mixed = 0;
    for (int i = 0; i < img.getWidth() * img.getHeight(); ++i)
    {
        const int r = img.getRgb()[3 * i];
        // Requiring full alpha leaves out the softened outer corners. Black mixed into white by
        // 1/8 and 7/8, as the diagonal pattern does at factor 3, gives 223 and 32.
        if (r != 0 && r != 255 && img.getAlpha()[i] == 255)
            ++mixed;
    }
    EXPECT_GT(mixed, 0);
}
}
