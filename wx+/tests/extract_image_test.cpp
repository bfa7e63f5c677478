/*
 * Checks that turning an ImageHolder into a wxImage hands over its pixel memory, leaves the holder
 * empty, and yields an opaque alpha channel where the holder had none.
 */
#include "wx+/extract_image.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kiv;

namespace
{
TEST(ExtractImage, takesOverTheBuffers)
{
    ImageHolder withAlpha(2, 1, true);
    std::memset(withAlpha.getRgb(), 7, 6);
    withAlpha.getAlpha()[0] = 10;
    withAlpha.getAlpha()[1] = 20;
    // Noted before the move, since the holder is empty afterwards.
    const unsigned char* rgb = withAlpha.getRgb();
    const wxImage img = extractWxImage(std::move(withAlpha));
    EXPECT_EQ(img.GetData(), rgb); // no copy
    EXPECT_EQ(img.GetAlpha(1, 0), 20);
    EXPECT_FALSE(withAlpha);

    ImageHolder noAlpha(1, 2, false);
    std::memset(noAlpha.getRgb(), 1, 6);
    const wxImage opaque = extractWxImage(std::move(noAlpha));
    ASSERT_TRUE(opaque.HasAlpha());
    EXPECT_EQ(opaque.GetAlpha(0, 0), 255);
    EXPECT_EQ(opaque.GetAlpha(0, 1), 255);

    EXPECT_FALSE(extractWxImage(ImageHolder()).IsOk());
}
}
