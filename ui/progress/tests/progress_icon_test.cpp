#include "ui/progress/progress_icon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr int side = 16;
constexpr unsigned char baseRed = 200, baseGreen = 150, baseBlue = 100, baseAlpha = 128;

wxImage baseImage()
{
    wxImage image(side, side);
    image.SetRGB(wxRect(0, 0, side, side), baseRed, baseGreen, baseBlue);
    image.InitAlpha();
    std::fill(image.GetAlpha(), image.GetAlpha() + side * side, baseAlpha);
    return image;
}

// One letter per pixel: d the picture darkened by the amount, k black, a amber, ? anything else.
std::vector<std::string> classify(const wxImage& image, int amount)
{
    const auto dim = [amount](unsigned char c) { return static_cast<unsigned char>(std::clamp(c + amount, 0, 255)); };
    std::vector<std::string> rows;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        std::string row;
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            const unsigned char r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y), a = image.GetAlpha(x, y);
            if (r == dim(baseRed) && g == dim(baseGreen) && b == dim(baseBlue) && a == baseAlpha)
                row += 'd';
            else if (r == 0 && g == 0 && b == 0 && a == 255)
                row += 'k';
            else if (r == 240 && g == 200 && b == 0 && a == 255)
                row += 'a';
            else
                row += '?';
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> rows(int count, char letter)
{
    return std::vector<std::string>(count, std::string(side, letter));
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
}

TEST(ProgressIcon, PaintsTheDonePartTheBoundaryAndTheRest)
{
    struct Case
    {
        double fraction;
        int amount; // the darkening of the done part
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {0, -200, rows(16, 'a')},
        {1, 0, rows(16, 'd')},
        {2, 0, rows(16, 'd')},
        {0.5, -100, rows(7, 'd') + rows(1, 'k') + rows(8, 'a')},
        {100.0 / 256, -121, rows(5, 'd') + std::vector<std::string>{"dddkkkkkkkkkkkkk", "kkkkaaaaaaaaaaaa"} + rows(9, 'a')},
        {250.0 / 256, -4, rows(14, 'd') + std::vector<std::string>{"dddddddddkkkkkkk", "dddddddddkaaaaaa"}},
        {1.0 / 256, -199, std::vector<std::string>{"kaaaaaaaaaaaaaaa"} + rows(15, 'a')},
    };
    for (const Case& c : cases)
    {
        mrq::ProgressIcon icon(baseImage());
        const wxImage painted = icon.paintProgressIntoIcon(c.fraction);
        ASSERT_TRUE(painted.IsOk()) << c.fraction;
        EXPECT_EQ(classify(painted, c.amount), c.expected) << c.fraction;
    }
}

TEST(ProgressIcon, SamePixelCountHandsBackTheCachedPicture)
{
    const wxImage base = baseImage();
    mrq::ProgressIcon icon(base);
    const wxImage first = icon.paintProgressIntoIcon(0.5);
    const wxImage second = icon.paintProgressIntoIcon(0.5 + 1.0 / 1024); // still 128 pixels done
    EXPECT_TRUE(second.IsSameAs(first));
    EXPECT_EQ(classify(second, -100), rows(7, 'd') + rows(1, 'k') + rows(8, 'a')); // the first one's darkening
    EXPECT_FALSE(icon.paintProgressIntoIcon(0.75).IsSameAs(first));
    EXPECT_EQ(base.GetRed(0, 0), baseRed); // the base picture is painted on a copy
}

TEST(ProgressIcon, EmptyBaseGivesEmptyPictures)
{
    mrq::ProgressIcon icon{wxImage()};
    for (double fraction : {0.0, 0.5, 1.0})
        EXPECT_FALSE(icon.paintProgressIntoIcon(fraction).IsOk()) << fraction;
}
