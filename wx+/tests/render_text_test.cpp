// ctest-labels: gui
#include "wx+/image_tools.h"

#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/settings.h>

using namespace kiv;

namespace
{
class RenderText : public testing::Test
{
protected:
    void SetUp() override
    {
        font_ = wxFont(wxFontInfo(12).FaceName("DejaVu Sans"));
    }
    wxFont font_;
};

TEST_F(RenderText, spacesGiveTheEmptyImage)
{
    // Spaces have a width but no visible pixels; the result is an invalid wxImage, as for the
    // empty string, so callers must test IsOk().
    EXPECT_FALSE(renderTextToImage(L"   ", font_, *wxBLACK).IsOk());
    EXPECT_FALSE(renderTextToImage(L"", font_, *wxBLACK).IsOk());
}

TEST_F(RenderText, glyphsInAlphaAllPixelsInTheTextColour)
{
    for (const wxColour& colour : {wxColour(64, 64, 64), wxColour(255, 255, 160)}) // drawn on white, on black
    {
        const wxImage img = renderTextToImage(L"Mirror\nwright", font_, colour);
        ASSERT_TRUE(img.IsOk());
        ASSERT_TRUE(img.HasAlpha());

        wxMemoryDC dc;
        dc.SetFont(font_);
        // The height is that of both lines as measured with the same font, so rows are not trimmed
        // even where they are empty.
        EXPECT_EQ(img.GetHeight(), dc.GetMultiLineTextExtent(L"Mirror\nwright").y);

        int opaque = 0;
        bool leftUsed = false, rightUsed = false;
        for (int y = 0; y < img.GetHeight(); ++y)
            for (int x = 0; x < img.GetWidth(); ++x)
            {
                // Holds for fully transparent pixels too: the shape and its smoothed edges are in
                // the alpha channel alone.
                EXPECT_EQ(img.GetRed(x, y), colour.Red());
                EXPECT_EQ(img.GetBlue(x, y), colour.Blue());
                // Alpha runs to 255, so this counts nearly solid pixels; a merely faint rendering
                // would fail.
                if (img.GetAlpha(x, y) > 200)
                    ++opaque;
                // One pixel with any alpha in the outermost column is enough, however faint.
                leftUsed |= x == 0 && img.GetAlpha(x, y) > 0;
                rightUsed |= x == img.GetWidth() - 1 && img.GetAlpha(x, y) > 0;
            }
        EXPECT_GT(opaque, 20);
        EXPECT_TRUE(leftUsed && rightUsed); // empty columns trimmed on both sides
    }
}
}
