#include "ui/progress/progress_icon.h"

#include "wx+/color_tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Every pixel its own colour and a partial alpha, so that a pixel changed by the painting shows.
wxImage baseImage(int side)
{
    wxImage image(side, side);
    image.InitAlpha();
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            image.SetRGB(x, y, static_cast<unsigned char>(7 * x + 3), static_cast<unsigned char>(11 * y + 5), static_cast<unsigned char>(x * y % 251));
            image.SetAlpha(x, y, static_cast<unsigned char>(100 + x + y));
        }
    return image;
}

wxColour colourAt(const wxImage& image, int x, int y)
{
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

// One letter per pixel: p the base picture's own pixel, and, opaque, k the bar's rim, f its done part,
// t its track; ? anything else.
std::vector<std::string> classify(const wxImage& painted, const wxImage& base)
{
    const wxColour rim(25, 25, 25), done(40, 110, 210), track(250, 250, 250);
    std::vector<std::string> rows;
    for (int y = 0; y < painted.GetHeight(); ++y)
    {
        std::string row;
        for (int x = 0; x < painted.GetWidth(); ++x)
        {
            const wxColour c = colourAt(painted, x, y);
            const bool opaque = painted.GetAlpha(x, y) == 255;
            if (c == colourAt(base, x, y) && painted.GetAlpha(x, y) == base.GetAlpha(x, y))
                row += 'p';
            else if (opaque && c == rim)
                row += 'k';
            else if (opaque && c == done)
                row += 'f';
            else if (opaque && c == track)
                row += 't';
            else
                row += '?';
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> rows(int count, const std::string& row)
{
    return std::vector<std::string>(count, row);
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
}

TEST(ProgressIcon, ThePictureStaysAboveABarThatFillsFromTheLeft)
{
    const std::string picture16(16, 'p'), rim16(16, 'k');
    const auto bar16 = [&](const std::string& inner) { return rows(1, rim16) + rows(2, "k" + inner + "k") + rows(1, rim16); };
    const std::string picture32(32, 'p'), rim32(32, 'k');
    const struct
    {
        int side;
        double fraction;
        std::vector<std::string> expected;
    } cases[] = {
        {16, 0, rows(12, picture16) + bar16("tttttttttttttt")},
        {16, 0.5, rows(12, picture16) + bar16("fffffffttttttt")},
        {16, 1.5 / 14, rows(12, picture16) + bar16("fttttttttttttt")},
        {16, 0.99, rows(12, picture16) + bar16("ffffffffffffft")}, // an unfinished run never shows a full bar
        {16, 1, rows(12, picture16) + bar16("ffffffffffffff")},
        {16, 2, rows(12, picture16) + bar16("ffffffffffffff")},
        {16, -1, rows(12, picture16) + bar16("tttttttttttttt")},
        {16, std::nan(""), rows(12, picture16) + bar16("tttttttttttttt")},
        // At twice the size (a display scale of 2) the rim is two pixels wide.
        {32, 0.25, rows(24, picture32) + rows(2, rim32) + rows(4, "kkffffffftttttttttttttttttttttkk") + rows(2, rim32)},
    };
    for (const auto& c : cases)
    {
        const wxImage base = baseImage(c.side);
        mrq::ProgressIcon icon(base);
        const wxImage painted = icon.paintProgressIntoIcon(c.fraction);
        ASSERT_TRUE(painted.IsOk()) << c.fraction;
        EXPECT_EQ(classify(painted, base), c.expected) << c.side << " at " << c.fraction;
    }
}

TEST(ProgressIcon, AtEverySizeThreeQuartersOfThePictureStay)
{
    for (const int side : {16, 20, 24, 32, 48})
    {
        const wxImage base = baseImage(side);
        mrq::ProgressIcon icon(base);
        const std::vector<std::string> painted = classify(icon.paintProgressIntoIcon(0.5), base);
        int untouchedRows = 0;
        while (untouchedRows < side && painted[untouchedRows] == std::string(side, 'p'))
            ++untouchedRows;
        EXPECT_GE(4 * untouchedRows, 3 * side) << side;
        EXPECT_LT(untouchedRows, side) << side; // and a bar below them
    }
}

// The bar's parts tell apart from each other, and the bar from the notification area, light or dark.
TEST(ProgressIcon, TheBarReadsOnLightAndDarkAreas)
{
    mrq::ProgressIcon icon(baseImage(16));
    const wxImage painted = icon.paintProgressIntoIcon(0.5);
    const wxColour rim = colourAt(painted, 0, 12), done = colourAt(painted, 1, 13), track = colourAt(painted, 14, 13);
    const wxColour lightArea(246, 245, 244), darkArea(36, 36, 36);
    const struct
    {
        wxColour a, b;
        const char* what;
    } pairs[] = {{done, track, "done against track"}, {done, rim, "done against rim"}, {track, rim, "track against rim"},
                 {rim, lightArea, "rim against a light area"}, {track, darkArea, "track against a dark area"}};
    for (const auto& p : pairs)
        EXPECT_GE(kiv::getContrastRatio(p.a, p.b), 3.0) << p.what;
}

TEST(ProgressIcon, SameColumnCountHandsBackTheCachedPicture)
{
    const wxImage base = baseImage(16);
    mrq::ProgressIcon icon(base);
    const wxImage first = icon.paintProgressIntoIcon(0.5);
    const wxImage second = icon.paintProgressIntoIcon(0.5 + 1.0 / 64); // still 7 of 14 columns
    EXPECT_TRUE(second.IsSameAs(first));
    EXPECT_FALSE(icon.paintProgressIntoIcon(0.75).IsSameAs(first));
    EXPECT_EQ(base.GetRed(0, 15), 3); // the base picture is painted on a copy
}

TEST(ProgressIcon, EmptyBaseGivesEmptyPictures)
{
    mrq::ProgressIcon icon{wxImage()};
    for (double fraction : {0.0, 0.5, 1.0})
        EXPECT_FALSE(icon.paintProgressIntoIcon(fraction).IsOk()) << fraction;
}
