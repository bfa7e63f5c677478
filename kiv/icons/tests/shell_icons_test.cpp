/*
 * Checks icon lookup against a small theme written to a temporary folder, in which each icon is a
 * single flat colour. SetUpTestSuite writes the PNG files with writePng and points the environment
 * at them; the tests then request icons and expectIcon compares size and colour. The colour tells
 * which theme file was found, the size whether it was shrunk correctly.
 */
#include "kiv/icons/shell_icons.h"

#include "kiv/sys_error.h"
#include "kiv/tests/sandbox_testutil.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace kiv;

namespace
{
struct Rgb
{
    unsigned char r, g, b;
};

// A failed ASSERT leaves just this function; the caller goes on, and the missing icon shows up
// again in the tests.
void writePng(const std::string& path, int width, int height, Rgb c)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, true, 8, width, height);
    ASSERT_TRUE(pixbuf);
    // The fill colour is 0xRRGGBBAA, here fully opaque: {255, 0, 0} becomes 0xFF0000FF. Red is
    // cast to unsigned first because 255 << 24 does not fit an int.
    gdk_pixbuf_fill(pixbuf, static_cast<guint32>(c.r) << 24 | c.g << 16 | c.b << 8 | 0xff);
    ASSERT_TRUE(gdk_pixbuf_save(pixbuf, path.c_str(), "png", nullptr, nullptr));
    g_object_unref(pixbuf);
}

// A theme of known colours is the only one GTK sees: the fixture replaces the data folders (the MIME
// database stays reachable through a link) before GIO or GTK are first used.
class ShellIcons : public testing::Test
{
protected:
    // Runs once, before the first test of the suite, so the tests share one theme and one
    // environment.
    static void SetUpTestSuite()
    {
        root_ = new test::TempFolder;
        const std::string data = *root_ / "data";
        const std::string sys = *root_ / "sys";
        const std::string theme = data + "/icons/hicolor";
        std::filesystem::create_directories(theme);
        std::filesystem::create_directories(sys);
        // Guessing text/plain from "file.txt" needs the system's MIME database, while the icon
        // folders beside it must stay out of sight.
        std::filesystem::create_directory_symlink("/usr/share/mime", sys + "/mime");
        // hicolor is the theme GTK falls back to whatever theme is set. A folder must be listed
        // under Directories and have its own section to be searched.
        std::ofstream(theme + "/index.theme") << "[Icon Theme]\nName=hicolor\nDirectories=16x16/mimetypes,48x48/places,48x48/status,48x48/apps\n\n"
                                                 "[16x16/mimetypes]\nSize=16\nType=Fixed\n\n"
                                                 "[48x48/places]\nSize=48\nType=Fixed\n\n"
                                                 "[48x48/status]\nSize=48\nType=Fixed\n\n"
                                                 "[48x48/apps]\nSize=48\nType=Fixed\n";
        writePng(theme + "/16x16/mimetypes/text-plain.png", 16, 16, {255, 0, 0});
        writePng(theme + "/16x16/mimetypes/application-x-generic.png", 16, 16, {0, 255, 0});
        // Twice as wide as high, so that a lost aspect ratio would show in the sizes.
        writePng(theme + "/48x48/places/folder.png", 48, 24, {0, 0, 255});
        writePng(theme + "/48x48/status/user-trash-full.png", 48, 48, {9, 9, 9});
        writePng(theme + "/48x48/apps/system-file-manager.png", 48, 48, {7, 7, 7});
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        ::setenv("XDG_DATA_DIRS", sys.c_str(), 1);
        ::setenv("HOME", root_->path().c_str(), 1);
    }

    static inline test::TempFolder* root_ = nullptr;
};

// Compares the size, the colour of the middle pixel and the alpha of the first one.
void expectIcon(const FileIconHolder& icon, int width, int height, Rgb c)
{
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon.getWidth(), width);
    EXPECT_EQ(icon.getHeight(), height);
    // Three bytes per pixel, rows without padding: for 48x24 the middle pixel is 48 * 12 + 24 =
    // 600, at byte 1800.
    const unsigned char* p = icon.getRgb() + 3 * (icon.getWidth() * (height / 2) + width / 2);
    EXPECT_EQ(p[0], c.r);
    EXPECT_EQ(p[1], c.g);
    EXPECT_EQ(p[2], c.b);
    EXPECT_EQ(icon.getAlpha()[0], 255);
}

TEST_F(ShellIcons, byTemplateName)
{
    struct Case
    {
        const char* name;
        IconAttribute attribute;
        int size;
        int width, height;
        Rgb colour;
    };
    // Widths and heights follow from the source icon: the 48x24 folder at 20 gives 20 and 20 * 24
    // / 48 = 10. The text icon exists in 16x16 only and stays so when 48 is asked.
    const Case cases[] = {
        {"file.txt", IconAttribute::file, 16, 16, 16, {255, 0, 0}},
        {"report.TXT", IconAttribute::file, 16, 16, 16, {255, 0, 0}},
        {"file", IconAttribute::file, 16, 16, 16, {0, 255, 0}},   // no extension: the generic file
        {"file.txt", IconAttribute::file, 48, 16, 16, {255, 0, 0}}, // never enlarged
        {"", IconAttribute::folder, 48, 48, 24, {0, 0, 255}},
        {"docs", IconAttribute::folder, 16, 16, 8, {0, 0, 255}},  // shrunk, aspect kept
        {"x", IconAttribute::folder, 20, 20, 10, {0, 0, 255}},
    };
    for (const Case& c : cases)
    {
        // Failures inside expectIcon report the same line for each case; the trace adds the name
        // and size.
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.size));
        expectIcon(getIconByTemplatePath(PathString(c.name), c.attribute, c.size), c.width, c.height, c.colour);
    }
}

TEST_F(ShellIcons, existingItemsTrashAndFileManager)
{
    const std::string folder = *root_ / "docs"; // not the home folder, which has an icon of its own
    std::filesystem::create_directory(folder);
    expectIcon(getFileIcon(PathString(folder.c_str()), 48), 48, 24, {0, 0, 255});
    expectIcon(getTrashIcon(48), 48, 48, {9, 9, 9});
    // The 48x48 icon is shrunk to half; being one flat opaque colour, it keeps its exact value
    // through the resampling.
    expectIcon(getFileManagerIcon(24), 24, 24, {7, 7, 7});
    // Querying a path that does not exist fails in GIO, and that error must arrive as SysError.
    EXPECT_THROW(getFileIcon(PathString((*root_ / "missing").c_str()), 16), SysError);
}
}
