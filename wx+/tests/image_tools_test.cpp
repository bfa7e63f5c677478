/*
 * Checks the image helpers on tiny pictures whose results can be worked out by hand, then the
 * contrast, DPI and rounding arithmetic. Pixels are written and read through the helpers of
 * image_testutil, and coordinateImage puts each position into the colour, so a shifted copy shows
 * by its values. The DPI scale factor outlives the test that sets it, so that test puts 1.0 back.
 */
#include "wx+/image_tools.h"

#include "kiv/dpi_scale.h"
#include "wx+/color_tools.h"
#include "wx+/tests/image_testutil.h"

#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::test;

namespace
{
// Pixel (x, y) of the pattern has red x and green y: where a pixel came from is readable.
wxImage coordinateImage(int width, int height)
{
    wxImage img = solidImage(width, height, 0, 0, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            setPixel(img, x, y, {x, y, 7, 200});
    return img;
}

// The magnifier's dark rim on a dark button: lifted to 3:1, its hue and transparency kept; the light
// glass stays as it was.
TEST(ImageTools, liftForDarkBackgroundLightensOnlyWhatDoesNotStandOut)
{
    const wxColour background(76, 76, 76);
    wxImage img(2, 1);
    img.SetAlpha();
    img.SetRGB(0, 0, 0x3c, 0x5a, 0xa0);
    img.SetAlpha(0, 0, 0x70);
    img.SetRGB(1, 0, 0xdc, 0xeb, 0xff);
    img.SetAlpha(1, 0, 255);

    const wxImage lifted = liftForDarkBackground(img, background, 3.0);
    const wxColour rim(lifted.GetRed(0, 0), lifted.GetGreen(0, 0), lifted.GetBlue(0, 0));
    // Channels are whole bytes, so the ratio reached can fall slightly short of the 3.0 asked for;
    // 2.95 allows for that.
    EXPECT_GE(getContrastRatio(rim, background), 2.95);
    EXPECT_LT(rim.Red(), rim.Blue()) << "still blue";
    EXPECT_EQ(lifted.GetAlpha(0, 0), 0x70);
    EXPECT_EQ(wxColour(lifted.GetRed(1, 0), lifted.GetGreen(1, 0), lifted.GetBlue(1, 0)), wxColour(0xdc, 0xeb, 0xff));
    EXPECT_EQ(img.GetRed(0, 0), 0x3c) << "the original is left alone";
}

TEST(ImageTools, copyImageBlockClipsBothSides)
{
    const wxImage src = coordinateImage(6, 6);
    wxImage trg = solidImage(6, 6, 0, 0, 99, 1);
    // The block starts at (-2, -3) in the target: two columns and three rows fall outside, 3 x 2
    // of its 5 x 5 pixels remain, and target (0, 0) receives source (2, 3).
    copyImageBlock(src, {0, 0}, trg, {-2, -3}, {5, 5});
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
        {
            const Rgba expected = x < 3 && y < 2 ? Rgba{x + 2, y + 3, 7, 200} : Rgba{0, 0, 99, 1};
            EXPECT_EQ(pixelAt(trg, x, y), expected) << x << "," << y;
        }

    wxImage untouched = solidImage(3, 3, 1, 2, 3);
    copyImageBlock(src, {10, 10}, untouched, {0, 0}, {3, 3}); // source block outside the source
    EXPECT_EQ(pixelAt(untouched, 0, 0), (Rgba{1, 2, 3, 255}));
}

TEST(ImageTools, joinImages)
{
    const wxImage tall = solidImage(2, 4, 255, 0, 0);
    const wxImage low = solidImage(3, 2, 0, 255, 0);

    // Width 2 + 3 = 5, height max(4, 2) = 4. Aligned to the end, the low image fills rows 2 and 3,
    // so (2, 1) above it is left transparent.
    const wxImage sideBySide = joinImages(tall, low, ImageJoinDirection::horizontal, ImageJoinAlignment::end, -5);
    ASSERT_EQ(sideBySide.GetSize(), wxSize(5, 4)); // negative gap: none
    EXPECT_EQ(pixelAt(sideBySide, 2, 3), (Rgba{0, 255, 0, 255})); // the low image touches the bottom
    EXPECT_EQ(pixelAt(sideBySide, 2, 1).a, 0);

    // Width max(2, 3) = 3, height 4 + 1 + 2 = 7: the tall image takes rows 0 to 3, the gap row 4,
    // the low image rows 5 and 6.
    const wxImage stacked = joinImages(tall, low, ImageJoinDirection::vertical, ImageJoinAlignment::centre, 1);
    ASSERT_EQ(stacked.GetSize(), wxSize(3, 7));
    EXPECT_EQ(pixelAt(stacked, 0, 0), (Rgba{255, 0, 0, 255})); // (3 - 2) / 2 = 0
    EXPECT_EQ(pixelAt(stacked, 2, 0).a, 0);
    EXPECT_EQ(pixelAt(stacked, 0, 4).a, 0); // the gap stays transparent
    EXPECT_EQ(pixelAt(stacked, 2, 6), (Rgba{0, 255, 0, 255}));
}

TEST(ImageTools, overlayImageBlendsByFrontAlpha)
{
    wxImage back = solidImage(3, 1, 0, 0, 255);
    setPixel(back, 2, 0, {0, 0, 0, 0});
    wxImage front = solidImage(3, 1, 255, 0, 0, 255);
    setPixel(front, 1, 0, {255, 0, 0, 0});
    setPixel(front, 2, 0, {255, 0, 0, 128});

    const wxImage out = overlayImage(back, front, 0);
    EXPECT_EQ(pixelAt(out, 0, 0), (Rgba{255, 0, 0, 255})); // opaque front replaces
    EXPECT_EQ(pixelAt(out, 1, 0), (Rgba{0, 0, 255, 255})); // transparent front leaves it
    EXPECT_EQ(pixelAt(out, 2, 0), (Rgba{255, 0, 0, 128})); // over nothing: the front colour and alpha

    // Red 100 * 128 / 255 = 50.2 and blue 200 * 127 / 255 = 99.6 round to 50 and 100; over an
    // opaque back the alpha stays 255.
    const wxImage half = overlayImage(solidImage(1, 1, 0, 0, 200), solidImage(1, 1, 100, 0, 0, 128), 0);
    EXPECT_EQ(pixelAt(half, 0, 0), (Rgba{50, 0, 100, 255}));

    // An invalid front image means nothing to lay over: the back comes out unchanged.
    EXPECT_TRUE(overlayImage(back, wxImage(), 0).IsSameAs(back));

    // Placed at x = 4 - 2 = 2 and y = (4 - 2) / 2 = 1, the front covers columns 2 and 3 of rows 1
    // and 2; the pixels left of it and above it stay transparent.
    const wxImage placed = overlayImage(solidImage(4, 4, 0, 0, 0, 0), solidImage(2, 2, 9, 9, 9), wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    EXPECT_EQ(pixelAt(placed, 2, 1).r, 9);
    EXPECT_EQ(pixelAt(placed, 1, 1).a, 0);
    EXPECT_EQ(pixelAt(placed, 3, 0).a, 0);
}

TEST(ImageTools, resizeCanvasCropsTowardsMinusInfinity)
{
    const wxImage src = coordinateImage(5, 1);
    // The offset is (2 - 5) / 2 = -1.5, rounded down to -2, so the first column kept is 2.
    // Truncation to -1 would keep columns 1 and 2 instead.
    const wxImage out = resizeCanvas(src, {2, 1}, wxALIGN_CENTER_HORIZONTAL);
    ASSERT_EQ(out.GetSize(), wxSize(2, 1));
    EXPECT_EQ(pixelAt(out, 0, 0).r, 2);
    EXPECT_EQ(pixelAt(out, 1, 0).r, 3);
    EXPECT_TRUE(resizeCanvas(src, {5, 1}, 0).IsSameAs(src));

    // The source lands at x = 7 - 5 = 2, y = 2 - 1 = 1; columns 2 to 6 of the lower row carry red
    // 0 to 4, and the upper row is empty.
    const wxImage grown = resizeCanvas(src, {7, 2}, wxALIGN_RIGHT | wxALIGN_BOTTOM);
    EXPECT_EQ(pixelAt(grown, 2, 1).r, 0);
    EXPECT_EQ(pixelAt(grown, 6, 1).r, 4);
    EXPECT_EQ(pixelAt(grown, 6, 0).a, 0);
}

TEST(ImageTools, resizeImageWeighsColoursByAlpha)
{
    wxImage src = solidImage(2, 1, 0, 0, 0);
    setPixel(src, 0, 0, {255, 0, 0, 255});
    // Fully transparent green: averaged without alpha as the weight, it would bleed into the
    // pixels between the two.
    setPixel(src, 1, 0, {0, 255, 0, 0});
    const wxImage out = resizeImage(src, 4, 1);
    for (int x = 0; x < 4; ++x)
    {
        const Rgba p = pixelAt(out, x, 0);
        EXPECT_EQ(p.g, 0) << x;
        if (p.a > 0)
        {
            EXPECT_EQ(p.r, 255) << x;
        }
    }
    // Halfway between alpha 255 and 0 lies 127.5, rounded up.
    EXPECT_EQ(pixelAt(out, 1, 0).a, 128); // x 1 => source 0.5

    const wxImage same = resizeImage(src, 2, 1);
    EXPECT_EQ(pixelAt(same, 0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(same, 1, 0), (Rgba{0, 0, 0, 0})); // a transparent pixel loses its colour

    EXPECT_FALSE(resizeImage(src, 0, 3).IsOk());
    EXPECT_FALSE(resizeImage(src, 3, -1).IsOk());
}

TEST(ImageTools, fitImageShrinksKeepingAspect)
{
    struct Case
    {
        wxSize size;
        int maxW, maxH;
        wxSize result;
    };
    // The tighter limit sets the scale and -1 means no limit: 300 x 200 into 100 x 100 shrinks by
    // 3, and 200 / 3 = 66.7 gives 67; with height 50 alone the width is 300 * 50 / 200 = 75.
    const Case cases[] = {
        {{300, 200}, 100, 100, {100, 67}},
        {{300, 200}, -1, 50, {75, 50}},
        {{32, 16}, 20, -1, {20, 10}},
        {{20, 10}, 100, 100, {20, 10}}, // never enlarged
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitImage(solidImage(c.size.x, c.size.y, 1, 1, 1), c.maxW, c.maxH).GetSize(), c.result);
    const wxImage img = solidImage(30, 20, 1, 2, 3);
    EXPECT_TRUE(fitImage(img, -1, -1).IsSameAs(img));
}

TEST(ImageTools, createRectangleImage)
{
    const wxImage framed = createRectangleImage({4, 4}, *wxRED, *wxBLUE, 1);
    EXPECT_EQ(pixelAt(framed, 0, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(framed, 1, 2), (Rgba{255, 0, 0, 255}));
    // The last pixel has alpha 254, not 255, as ensureAlphaChannel also leaves it in an image that
    // had no alpha before.
    EXPECT_EQ(pixelAt(framed, 3, 3).a, 254);

    // A border of 2 from each side meets in the middle of 4 pixels, so no fill colour may be left.
    const wxImage borderOnly = createRectangleImage({4, 4}, *wxRED, *wxBLUE, 2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixelAt(borderOnly, x, y).b, 255);
}

TEST(ImageTools, ensureAlphaChannel)
{
    wxImage plain(2, 2, true);
    ensureAlphaChannel(plain);
    ASSERT_TRUE(plain.HasAlpha());
    EXPECT_EQ(plain.GetAlpha(0, 0), 255);
    EXPECT_EQ(plain.GetAlpha(1, 1), 254);

    wxImage masked(2, 1, true);
    masked.SetRGB(1, 0, 10, 20, 30);
    masked.SetMaskColour(10, 20, 30);
    ensureAlphaChannel(masked);
    EXPECT_FALSE(masked.HasMask());
    EXPECT_EQ(masked.GetAlpha(0, 0), 255);
    EXPECT_EQ(masked.GetAlpha(1, 0), 0); // the mask colour, the last pixel too

    // The single pixel is also the last one, so 17 shows that an existing alpha channel is not
    // rewritten there either.
    wxImage withAlpha = solidImage(1, 1, 0, 0, 0, 17);
    ensureAlphaChannel(withAlpha);
    EXPECT_EQ(withAlpha.GetAlpha(0, 0), 17);
}

TEST(ImageTools, greyAndBrightness)
{
    wxImage clear = solidImage(2, 2, 10, 20, 30, 0);
    const wxImage grey = toGreyScale(clear);
    EXPECT_EQ(pixelAt(grey, 0, 0), (Rgba{180, 180, 180, 0})); // grey 20, no visible pixel: +160

    // The visible grey 40 is raised by 120 to 160, whereas the picture above, with nothing
    // visible, got the full 160 added.
    const wxImage dark = toGreyScale(solidImage(2, 1, 40, 40, 40));
    EXPECT_EQ(pixelAt(dark, 1, 0).r, 160);

    wxImage img = solidImage(1, 1, 200, 100, 3, 77);
    // Both shifts exceed the channel range and must stop at 0 and 255 rather than wrap around;
    // alpha takes no part.
    adjustBrightness(img, -300);
    EXPECT_EQ(pixelAt(img, 0, 0), (Rgba{0, 0, 0, 77}));
    adjustBrightness(img, 300);
    EXPECT_EQ(pixelAt(img, 0, 0), (Rgba{255, 255, 255, 77}));
}

TEST(ImageTools, contrastAndLuminance)
{
    // (1 + 0.05) / (0 + 0.05) = 21 is the largest ratio there is, and equal colours give 1, the
    // smallest.
    EXPECT_NEAR(getContrastRatio(*wxBLACK, *wxWHITE), 21.0, 1e-9);
    EXPECT_NEAR(getContrastRatio(*wxRED, *wxRED), 1.0, 1e-12);
    EXPECT_NEAR(relativeLuminance(wxColour(0, 255, 0)), 0.7152, 1e-12);
}

TEST(ImageTools, scaleHelpers)
{
    setDpiScaleFactor(1.5);
    EXPECT_EQ(windowUnitsToPixels(17), 17);
    EXPECT_EQ(dipToPixels(16), 24);
    EXPECT_EQ(getDpiScalePercent(), 150);
    setDpiScaleFactor(1.0);

    struct Case
    {
        int a, b, q;
    };
    // Halves round away from zero for every combination of signs: 5 / 2 = 2.5 gives 3 and -5 / 2
    // gives -3, while 4 / 3 = 1.33 gives 1.
    const Case cases[] = {{5, 2, 3}, {-5, 2, -3}, {5, -2, -3}, {-5, -2, 3}, {4, 3, 1}, {-4, 3, -1}, {7, 7, 1}, {0, 5, 0}, {1, 3, 0}, {2, 3, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(intDivRound(c.a, c.b), c.q) << c.a << "/" << c.b;
}
}
