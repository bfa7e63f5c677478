/*
 * Tests icons and thumbnails through the AFS calls, so that the installation by useDesktopImages
 * is covered as well. The fixture points the thumbnail cache at a temporary folder, and the tests
 * write pictures of one known colour there or beside it. Size alone cannot tell a cached picture
 * from a decoded one, so the colour of the first pixel does.
 */
#include "afs/native/native.h"
#include "afs/icons/native_icons.h"
#include "afs/native/tests/native_paths.h"

#include "kiv/file_error.h"
#include "kiv/tests/environment_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/utf.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>

#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace mrq::test
{
namespace
{
using kiv::test::fileErrorText;
using kiv::test::ScopedEnv;
using kiv::test::TempFolder;
using kiv::test::writeFile;

// A PNG of one colour; text chunks (key, value pairs) go into it as tEXt.
void writePng(const std::string& path, int width, int height, uint32_t rgba, const std::vector<std::pair<std::string, std::string>>& texts = {})
{
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, true, 8, width, height);
    ASSERT_TRUE(pixbuf);
    // The colour is read as 0xRRGGBBAA: 0xff000080 is red at half opacity.
    gdk_pixbuf_fill(pixbuf, rgba);
    std::vector<char*> keys;
    std::vector<char*> values;
    for (const auto& [key, value] : texts)
    {
        keys.push_back(g_strdup(("tEXt::" + key).c_str()));
        values.push_back(g_strdup(value.c_str()));
    }
    // gdk_pixbuf_savev finds the end of both arrays by a null entry.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    GError* error = nullptr;
    const bool saved = gdk_pixbuf_savev(pixbuf, path.c_str(), "png", keys.data(), values.data(), &error);
    // Freed before the assertion, which returns from the function when it fails. The closing null
    // is harmless to g_free.
    for (char* p : keys)
        g_free(p);
    for (char* p : values)
        g_free(p);
    g_object_unref(pixbuf);
    // A failure leaves only this helper; the calling test is marked as failed but runs on.
    ASSERT_TRUE(saved) << (error ? error->message : "");
}

void writeJpeg(const std::string& path, int width, int height, uint32_t rgb)
{
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, false, 8, width, height);
    ASSERT_TRUE(pixbuf);
    // Still four bytes with alpha last, although this pixbuf has none: 0x00ff0000 is green.
    gdk_pixbuf_fill(pixbuf, rgb);
    GError* error = nullptr;
    const bool saved = gdk_pixbuf_save(pixbuf, path.c_str(), "jpeg", &error, nullptr);
    g_object_unref(pixbuf);
    ASSERT_TRUE(saved) << (error ? error->message : "");
}

// Has to give the same URI as the lookup does, or the entry's name and its Thumb::URI would not
// match.
std::string fileUri(const std::string& path)
{
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    std::string result = uri;
    g_free(uri);
    return result;
}

std::string md5(const std::string& text)
{
    gchar* sum = g_compute_checksum_for_string(G_CHECKSUM_MD5, text.c_str(), -1);
    std::string result = sum;
    g_free(sum);
    return result;
}

// The thumbnail cache of the test's own: XDG_CACHE_HOME in a temporary folder.
class NativeImages : public testing::Test
{
protected:
    // Runs before each test, so no test depends on another having installed the image source.
    NativeImages() { useDesktopImages(); }

    kiv::ImageHolder thumbnail(const std::string& path, int size)
    {
        return AFS::getItemThumbnail(nativePath(path), size);
    }

    TempFolder cache_;
    TempFolder items_;

private:
    // Declared after cache_ because its initialiser uses that folder. The subfolder does not exist
    // until a test creates it, so the other tests run without cache entries.
    ScopedEnv cacheHomeVariable_{"XDG_CACHE_HOME", cache_ / "cache"};
};
}

TEST_F(NativeImages, ThumbnailsHaveTheSizeAskedAndKeepTheAspect)
{
    writePng(items_ / "wide.png", 300, 200, 0xff000080);
    writePng(items_ / "small.png", 16, 16, 0x00ff00ff);

    const kiv::ImageHolder wide = thumbnail(items_ / "wide.png", 64);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide.getWidth(), 64);
    // 200 * 64 / 300 is 42.67, rounded to 43.
    EXPECT_EQ(wide.getHeight(), 43);
    EXPECT_EQ(wide.getRgb()[0], 0xff);
    EXPECT_EQ(wide.getRgb()[2], 0x00);
    ASSERT_TRUE(wide.getAlpha());
    EXPECT_EQ(wide.getAlpha()[0], 0x80);

    writeJpeg(items_ / "tall.jpg", 1200, 1600, 0x00ff0000);
    const kiv::ImageHolder tall = thumbnail(items_ / "tall.jpg", 200);
    EXPECT_EQ(tall.getWidth(), 150);
    EXPECT_EQ(tall.getHeight(), 200);
    EXPECT_FALSE(tall.getAlpha());
    // JPEG is lossy, so green is only expected to be nearly full.
    EXPECT_GT(tall.getRgb()[1], 0xf0);

    const kiv::ImageHolder small = thumbnail(items_ / "small.png", 64); // never enlarged
    EXPECT_EQ(small.getWidth(), 16);
    EXPECT_EQ(small.getHeight(), 16);

    writeFile(items_ / "text.png", "not a picture");
    // Position 0 means that the message starts with this text; the blank line shows that details
    // follow it.
    EXPECT_EQ(fileErrorText([&] { thumbnail(items_ / "text.png", 64); }).find("Cannot read file \"" + (items_ / "text.png") + "\".\n\n"), 0u);
    EXPECT_EQ(fileErrorText([&] { thumbnail(items_ / "missing.png", 64); }).find("Cannot read file \"" + (items_ / "missing.png") + "\"."), 0u);
}

TEST_F(NativeImages, CurrentCacheEntriesAreUsedAndStaleOnesIgnored)
{
    const std::string picture = items_ / "photo.png";
    // Larger than the 100 pixels asked for below, so the file and its cache entry both come out
    // 100 wide.
    writePng(picture, 400, 400, 0xff0000ff); // red
    struct stat info;
    ASSERT_EQ(::stat(picture.c_str(), &info), 0);

    const std::string uri = fileUri(picture);
    // mkdir makes one level at a time, so the parents come first.
    ASSERT_EQ(::mkdir((cache_ / "cache").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((cache_ / "cache/thumbnails").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((cache_ / "cache/thumbnails/normal").c_str(), 0700), 0);
    // A request for 100 pixels looks in normal first, as its 128 pixels are enough.
    const std::string entry = cache_ / ("cache/thumbnails/normal/" + md5(uri) + ".png");
    writePng(entry, 128, 128, 0x0000ffff, {{"Thumb::URI", uri}, {"Thumb::MTime", std::to_string(info.st_mtim.tv_sec)}}); // blue

    kiv::ImageHolder image = thumbnail(picture, 100);
    ASSERT_TRUE(image);
    EXPECT_EQ(image.getWidth(), 100);
    EXPECT_EQ(image.getRgb()[2], 0xff) << "from the cache";

    // The file changed since: the entry is stale, the file itself is decoded.
    writePng(entry, 128, 128, 0x0000ffff, {{"Thumb::URI", uri}, {"Thumb::MTime", std::to_string(info.st_mtim.tv_sec - 1)}});
    // The URI still matches and the time is off by a single second, so the time alone must rule
    // the entry out.
    image = thumbnail(picture, 100);
    EXPECT_EQ(image.getWidth(), 100);
    EXPECT_EQ(image.getRgb()[0], 0xff) << "from the file";
    EXPECT_EQ(image.getRgb()[2], 0x00);
}

TEST_F(NativeImages, IconsComeFromTheIconTheme)
{
    writeFile(items_ / "notes.txt", "text");
    // One folder and one text file, so two different content types are looked up.
    for (const std::string& path : {items_.path(), items_ / "notes.txt"})
    {
        const kiv::ImageHolder icon = AFS::getItemIcon(nativePath(path), 32);
        ASSERT_TRUE(icon) << path;
        // Icons are never enlarged, so this needs an icon theme that offers at least 32 pixels for
        // both types.
        EXPECT_EQ(icon.getWidth(), 32) << path;
        EXPECT_EQ(icon.getHeight(), 32) << path;
    }
    EXPECT_EQ(fileErrorText([&] { AFS::getItemIcon(nativePath(items_ / "missing"), 32); })
                  .find("Cannot read file \"" + (items_ / "missing") + "\".\n\n"),
              0u);
}
}
