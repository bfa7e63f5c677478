// ctest-labels: tsan
#include "wx+/image_resources.h"

#include "kiv/dpi_scale.h"
#include "kiv/file_error.h"
#include "kiv/thread.h"
#include "kiv/tests/polling_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "wx+/color_theme.h"
#include "wx+/color_tools.h"
#include "wx+/grid_render.h"
#include "wx+/tests/archive_testutil.h"
#include "wx+/tests/image_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kiv;
using namespace kiv::test;

namespace
{
bool scalerThreadsRunning()
{
    for (const auto& entry : getThreadNames())
        if (std::string_view(entry.name.c_str()).starts_with("Ruvex Scaler["))
            return true;
    return false;
}

class ImageResources : public testing::Test
{
protected:
    void SetUp() override
    {
        writeSolidPng(tmp_ / "square.png", 16, 16, 200, 10, 10);
        writeSolidPng(tmp_ / "wide.png", 32, 16, 10, 200, 10);
        makeTestZip(archive_, {"square.png=" + (tmp_ / "square.png"), "wide.png=" + (tmp_ / "wide.png"),
                               "Logo.PNG=" + (tmp_ / "square.png"), "readme.txt:not a picture", "broken.png:no png"});
    }

    void TearDown() override
    {
        releaseImageResources();
        setDpiScaleFactor(1.0);
    }

    void loadAtScale(double scale)
    {
        setDpiScaleFactor(scale);
        loadImageResources(PathString(archive_.c_str()));
    }

    TempFolder tmp_;
    const std::string archive_ = tmp_ / "Icons.zip";
};

TEST_F(ImageResources, scaleOneStartsNoThreadsAndHandsOutTheArchivePicture)
{
    loadAtScale(1.0);
    EXPECT_FALSE(scalerThreadsRunning());
    const wxImage& img = loadImage("square");
    ASSERT_EQ(img.GetSize(), wxSize(16, 16));
    EXPECT_EQ(pixelAt(img, 0, 0), (Rgba{200, 10, 10, 255}));
    EXPECT_EQ(img.GetData(), loadImage("square", 16).GetData()); // the same stored image, not a copy
}

// No toolkit: the dark palette and its switch are all the theme needs here.
class DarkPalettePlatform : public ColorThemePlatform
{
public:
    wxColour systemColour(wxSystemColour) const override { return *wxWHITE; }
    std::wstring gtkThemeName() const override { return L"Adwaita"; }
    void setPreferDarkAppearance(bool) override {}
};

// A dark grey arrow vanishes on the dark theme's column labels: there it comes lifted to 4.5:1, and
// only in the dark theme; a picture that is not drawn for light backgrounds stays as it is.
TEST_F(ImageResources, picturesDrawnForLightBackgroundsComeLiftedInTheDarkTheme)
{
    writeSolidPng(tmp_ / "arrow.png", 8, 12, 60, 60, 70);
    makeTestZip(archive_, {"button_arrow_right.png=" + (tmp_ / "arrow.png"), "square.png=" + (tmp_ / "square.png")});
    loadAtScale(1.0);
    EXPECT_EQ(pixelAt(loadImage("button_arrow_right"), 0, 0), (Rgba{60, 60, 70, 255}));

    changeColorTheme(ColorTheme::dark, std::make_shared<DarkPalettePlatform>());
    struct RemoveHook
    {
        ~RemoveHook() { removeSysColorsHook(); }
    } removeHook;
    const Rgba lifted = pixelAt(loadImage("button_arrow_right"), 0, 0);
    EXPECT_GE(getContrastRatio(wxColour(lifted.r, lifted.g, lifted.b), lightLabelColour()), 4.45); // 8-bit rounding
    EXPECT_EQ(lifted.a, 255);
    EXPECT_EQ(pixelAt(loadImage("square"), 0, 0), (Rgba{200, 10, 10, 255}));
}

// A picture the archive also holds as drawn for the dark theme comes so there, at every scale, and
// is never lifted on top; the light theme and pictures without a dark drawing get the light drawing.
TEST_F(ImageResources, theDarkThemeGetsThePicturesDrawnForIt)
{
    // A name that would otherwise be lifted: the drawing for the theme wins.
    writeSolidPng(tmp_ / "pale.png", 16, 16, 230, 230, 235);
    makeTestZip(archive_, {"sort_ascending.png=" + (tmp_ / "square.png"), "sort_ascending_dark.png=" + (tmp_ / "pale.png"),
                           "wide.png=" + (tmp_ / "wide.png")});
    for (const double scale : {1.0, 1.5})
    {
        removeSysColorsHook();
        loadAtScale(scale);
        EXPECT_EQ(pixelAt(loadImage("sort_ascending"), 8, 8), (Rgba{200, 10, 10, 255})) << scale;

        changeColorTheme(ColorTheme::dark, std::make_shared<DarkPalettePlatform>());
        struct RemoveHook
        {
            ~RemoveHook() { removeSysColorsHook(); }
        } removeHook;
        const wxImage& dark = loadImage("sort_ascending");
        const int side = static_cast<int>(16 * scale);
        EXPECT_EQ(dark.GetSize(), wxSize(side, side)) << scale;
        EXPECT_EQ(pixelAt(dark, side / 2, side / 2), (Rgba{230, 230, 235, 255})) << scale << ": drawn so, not lifted";
        EXPECT_EQ(pixelAt(loadImage("wide"), 4, 4).g, 200) << scale;
        EXPECT_EQ(pixelAt(loadImage("sort_ascending_dark"), 8, 8), (Rgba{230, 230, 235, 255})) << "asked by its own name";
    }
}

TEST_F(ImageResources, namesAreCaseSensitiveAndOnlyPngEntriesArePictures)
{
    loadAtScale(1.0);
    EXPECT_FALSE(loadImage("Logo").IsOk());
    EXPECT_FALSE(loadImage("readme").IsOk());
    EXPECT_FALSE(loadImage("broken").IsOk()); // does not decode: an empty picture
    EXPECT_FALSE(loadImage("unknown").IsOk());
}

TEST_F(ImageResources, limitsAndSharedHeights)
{
    loadAtScale(1.0);
    const wxImage& byWidth = loadImage("wide", 20, -1);
    EXPECT_EQ(byWidth.GetSize(), wxSize(20, 10));
    EXPECT_EQ(&byWidth, &loadImage("wide", -1, 10)); // same final height: one stored image
    EXPECT_EQ(loadImage("wide", 100, 100).GetSize(), wxSize(32, 16));
    EXPECT_EQ(loadImage("wide", -5, -7).GetSize(), wxSize(32, 16));
}

TEST_F(ImageResources, slightEnlargementResamplesTheArchivePicture)
{
    loadAtScale(1.05);
    const wxImage& img = loadImage("square");
    EXPECT_EQ(img.GetSize(), wxSize(17, 17));
    EXPECT_EQ(pixelAt(img, 0, 0).a, 255); // not from the pixel-art copy, whose corners are soft
    EXPECT_TRUE(eventually(scalerThreadsRunning)); // the background job is still pending
}

TEST_F(ImageResources, largerEnlargementShrinksThePixelArtCopy)
{
    loadAtScale(1.5);
    const wxImage& img = loadImage("square");
    EXPECT_EQ(img.GetSize(), wxSize(24, 24));
    EXPECT_LT(pixelAt(img, 0, 0).a, 255); // the soft corner of the 32x32 copy
    EXPECT_FALSE(scalerThreadsRunning()); // collected once, then ended
    EXPECT_EQ(loadImage("wide").GetSize(), wxSize(48, 24));
}

TEST_F(ImageResources, factorIsLimitedToSix)
{
    loadAtScale(7);
    const wxImage& img = loadImage("square");
    EXPECT_EQ(img.GetSize(), wxSize(96, 96)); // 6 x 16, lower than the wanted 112
    EXPECT_EQ(&img, &loadImage("square", -1, 112));
}

TEST_F(ImageResources, releaseWhileScalingAndReload)
{
    loadAtScale(3);
    releaseImageResources();
    EXPECT_FALSE(scalerThreadsRunning());
    EXPECT_FALSE(loadImage("square").IsOk());
    loadAtScale(2);
    loadImageResources(PathString(archive_.c_str())); // replaces the buffer
    EXPECT_EQ(loadImage("square").GetSize(), wxSize(32, 32));
}

TEST_F(ImageResources, damagedArchivesFailNamingTheArchive)
{
    struct Case
    {
        std::vector<std::string> zip;
        std::wstring details;
    };
    const Case cases[] = {
        {{"--bad-crc", "a.png", "a.png:abcdef"}, L"File content is corrupted. [a.png]"},
        {{"--bad-crc", "readme.txt", "readme.txt:abcdef"}, L"File content is corrupted. [readme.txt]"},
        {{"--truncate", "60", "a.png:abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz"}, L"*"},
    };
    for (const Case& c : cases)
    {
        const std::string bad = tmp_ / "bad.zip";
        makeTestZip(bad, c.zip);
        try
        {
            loadImageResources(PathString(bad.c_str()));
            ADD_FAILURE() << "no error";
        }
        catch (const FileError& e)
        {
            const std::wstring message = L"Cannot read file \"" + utfConvert<std::wstring>(bad) + L"\".\n\n";
            EXPECT_TRUE(e.toString().starts_with(message)) << e.toString();
            if (c.details != L"*")
            {
                EXPECT_EQ(e.toString(), message + c.details);
            }
        }
        EXPECT_FALSE(loadImage("a").IsOk()); // no buffer afterwards
    }
}

TEST_F(ImageResources, looseFolderWhenTheArchiveIsMissing)
{
    const std::string folder = tmp_ / "Loose";
    std::filesystem::create_directories(folder + "/sub");
    writeSolidPng(folder + "/flag.png", 8, 4, 1, 2, 3);
    writeSolidPng(folder + "/sub/inner.png", 8, 4, 1, 2, 3);
    writeSolidPng(folder + "/upper.PNG", 8, 4, 1, 2, 3);
    loadImageResources(PathString((folder + ".zip").c_str()));
    EXPECT_EQ(loadImage("flag").GetSize(), wxSize(8, 4));
    EXPECT_FALSE(loadImage("inner").IsOk());
    EXPECT_FALSE(loadImage("upper").IsOk());

    EXPECT_THROW(loadImageResources(PathString((tmp_ / "Nothing.zip").c_str())), FileError);
}
}
