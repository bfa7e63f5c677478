/*
 * Runs the real launcher as a child process in its helper modes and checks the exit code, the
 * error text and the files left behind; getBmpTargetPath is also tested directly. The JPEGs are
 * made by cjpeg from a generated PPM, and djpeg decodes the same file to give the expected
 * picture. Both BMPs go through readBmp, so pixels are compared and differences in header or
 * palette do not count.
 */
#include "launcher/jpg_to_bmp.h"
#include "launcher/tests/launcher_testutil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

using namespace mrq;
using namespace mrq::test;

namespace
{
// A picture freed from its file layout, so that a 24-bit BMP and a palette BMP can compare equal.
// The size takes part in the comparison: 2 x 3 and 3 x 2 pixels with the same bytes differ.
struct Pixels
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> bgr; // top row first, no padding
    bool operator==(const Pixels&) const = default;
};

// Little-endian number, built from its highest byte down: 36 00 00 00 (hex) gives 54. Reading past
// the end throws from at() instead of returning stray bytes.
uint32_t readLe(const std::string& bytes, size_t pos, int size)
{
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<uint8_t>(bytes.at(pos + i));
    return value;
}

// The pixels of an uncompressed bottom-up BMP with 24 bits or an 8-bit palette (djpeg's grey).
Pixels readBmp(const std::string& bytes)
{
    Pixels pixels;
    // Anything shorter than the two headers (14 + 40 bytes) or without the signature yields an
    // empty picture of 0 x 0.
    if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0)
        return pixels;
    const uint32_t offset = readLe(bytes, 10, 4);
    const uint32_t headerSize = readLe(bytes, 14, 4);
    pixels.width = readLe(bytes, 18, 4);
    pixels.height = readLe(bytes, 22, 4);
    const uint32_t bitCount = readLe(bytes, 28, 2);
    // Rows are padded to a multiple of four bytes: 37 pixels take 111 bytes at 24 bits, hence a
    // stride of 112, and 40 at 8 bits.
    const uint32_t stride = (pixels.width * bitCount / 8 + 3) / 4 * 4;
    for (uint32_t y = 0; y < pixels.height; ++y)
    {
        // The top row is stored last: with a height of 23, row 0 starts 22 strides after the pixel
        // offset.
        const size_t rowStart = offset + static_cast<size_t>(pixels.height - 1 - y) * stride;
        for (uint32_t x = 0; x < pixels.width; ++x)
            if (bitCount == 24)
                for (int c = 0; c < 3; ++c)
                    pixels.bgr.push_back(static_cast<uint8_t>(bytes.at(rowStart + x * 3 + c)));
            else
            {
                // The palette follows both headers with four bytes an entry, blue, green and red
                // first. The cast keeps an index above 127 from becoming negative where char is
                // signed.
                const size_t paletteEntry = 14 + headerSize + 4 * static_cast<uint8_t>(bytes.at(rowStart + x));
                for (int c = 0; c < 3; ++c)
                    pixels.bgr.push_back(static_cast<uint8_t>(bytes.at(paletteEntry + c)));
            }
    }
    return pixels;
}

// A PPM picture with edges and gradients, so that the JPEG has real content in every block.
void writePpm(const std::string& path, int width, int height)
{
    std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // The divisor is at least 1, so a picture one pixel wide or high does not divide by
            // zero. At width 37, red runs from 0 at x = 0 to 255 at x = 36.
            ppm += static_cast<char>(x * 255 / std::max(1, width - 1));
            // Green is a checkerboard of cells 5 pixels wide and 3 high, which gives the hard
            // edges.
            ppm += static_cast<char>((x / 5 + y / 3) % 2 ? 230 : 20);
            ppm += static_cast<char>(y * 255 / std::max(1, height - 1));
        }
    kiv::test::writeFile(path, ppm);
}

bool haveJpegTools()
{
    return runProcess({"/bin/sh", "-c", "command -v cjpeg && command -v djpeg"}, {"PATH=/usr/bin:/bin"}).exited(0);
}

// <folder>/<name> made from a written PPM by cjpeg with the given extra options.
void makeJpeg(const std::string& path, int width, int height, const std::string& options = "")
{
    const std::string ppm = path + ".ppm";
    writePpm(ppm, width, height);
    // The paths are passed as $0 and $1, so blanks in them survive; the options are pasted in
    // unquoted, so that the shell splits "-sample 1x1" into two words.
    const RunResult run = runProcess({"/bin/sh", "-c", "cjpeg -quality 85 " + options + " -outfile \"$0\" \"$1\"", path, ppm}, {"PATH=/usr/bin:/bin"});
    ASSERT_TRUE(run.exited(0)) << run.errors;
    // Tests count the names in the folder, so the intermediate picture must not stay.
    std::filesystem::remove(ppm);
}

std::string djpegBmp(const std::string& jpegPath)
{
    // Without an output file djpeg writes the BMP to standard output, where it is collected.
    const RunResult run = runProcess({"/bin/sh", "-c", "djpeg -bmp \"$0\"", jpegPath}, {"PATH=/usr/bin:/bin"});
    EXPECT_TRUE(run.exited(0)) << run.errors;
    return run.output;
}

class ConvertMode : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Missing tools fail the test rather than skip it, so the comparison cannot drop out
        // unnoticed. The fatal failure in SetUp also keeps the test body from running.
        if (!haveJpegTools())
            GTEST_FAIL() << "cjpeg and djpeg (libjpeg-turbo-progs) are not installed";
        placeLayout(layout, MW_LAUNCHER_PATH, "Mirrorwright", {"Mirrorwright_x64"});
    }

    RunResult convert(const std::string& path) { return runProcess({layout.launcher, "mwr_setup_convert_jpg_to_bmp", path}, {}); }

    Layout layout;
};
}

TEST(BmpTargetPath, onlyTheFileNamesExtensionIsReplaced)
{
    // A dot counts only after the first character of the file name. In /x/my.dir/picture the last
    // dot is at 5 but the name starts at 10, and in /x/.hidden both are at 3, so ".bmp" is
    // appended. A name already ending in .bmp maps to itself.
    const std::pair<const char*, const char*> cases[] = {
        {"/x/a.b/c.jpeg", "/x/a.b/c.bmp"},
        {"/x/my.dir/picture", "/x/my.dir/picture.bmp"},
        {"/x/pic.tar.jpg", "/x/pic.tar.bmp"},
        {"/x/name.", "/x/name.bmp"},
        {"/x/.hidden", "/x/.hidden.bmp"},
        {"/x/picture.bmp", "/x/picture.bmp"},
        {"relative.jpg", "relative.bmp"},
        {"relative", "relative.bmp"},
    };
    for (const auto& [jpeg, bmp] : cases)
        EXPECT_EQ(getBmpTargetPath(kiv::PathString(jpeg)), kiv::PathString(bmp)) << jpeg;
}

TEST_F(ConvertMode, pixelsEqualThoseOfDjpeg)
{
    struct Case
    {
        int width;
        int height;
        const char* options;
    };
    // Widths 1, 37 and 29 need a padding byte in each row, 64 and 40 none. The grey picture must
    // still come out with 24 bits, although djpeg writes a palette for it.
    const Case cases[] = {{1, 1, ""}, {37, 23, ""}, {64, 48, "-sample 1x1"}, {29, 17, "-grayscale"}, {40, 31, "-progressive"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.options);
        // The cases share one file name, so from the second on an older BMP is being replaced.
        const std::string jpeg = layout.tmp / "picture.jpg";
        makeJpeg(jpeg, c.width, c.height, c.options);
        const RunResult run = convert(jpeg);
        ASSERT_TRUE(run.exited(0)) << run.errors;

        const std::string bmp = kiv::test::readFile(layout.tmp / "picture.bmp");
        EXPECT_EQ(readLe(bmp, 2, 4), bmp.size());
        EXPECT_EQ(readLe(bmp, 28, 2), 24u);
        const Pixels ours = readBmp(bmp);
        EXPECT_EQ(ours.width, static_cast<uint32_t>(c.width));
        EXPECT_EQ(ours.height, static_cast<uint32_t>(c.height));
        // Equality is exact, without tolerance: a different rounding or chroma upsampling than
        // djpeg's would fail here.
        EXPECT_TRUE(ours == readBmp(djpegBmp(jpeg)));
    }
}

TEST_F(ConvertMode, targetIsBesideThePictureInItsOwnFolder)
{
    struct Case
    {
        const char* jpeg;
        const char* bmp;
    };
    // A dot in a folder name must not be taken for the start of an extension; my.dir/picture would
    // otherwise become my.bmp.
    const Case cases[] = {
        {"my pictures/a b.jpg", "my pictures/a b.bmp"},
        {"my.dir/picture", "my.dir/picture.bmp"},
        {"a.b/c.jpeg", "a.b/c.bmp"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.jpeg);
        const std::string jpeg = layout.tmp / c.jpeg;
        std::filesystem::create_directories(std::filesystem::path(jpeg).parent_path());
        makeJpeg(jpeg, 8, 8);
        const RunResult run = convert(jpeg);
        EXPECT_TRUE(run.exited(0)) << run.errors;
        EXPECT_TRUE(readBmp(kiv::test::readFile(layout.tmp / c.bmp)) == readBmp(djpegBmp(jpeg)));
    }
    // nothing was written beside the folders
    EXPECT_FALSE(kiv::test::exists(layout.tmp / "my.bmp"));
    EXPECT_FALSE(kiv::test::exists(layout.tmp / "a.bmp"));
}

TEST_F(ConvertMode, existingTargetIsReplacedWholeOrNotAtAll)
{
    const std::string jpeg = layout.tmp / "p.jpg";
    const std::string bmp = layout.tmp / "p.bmp";
    // The old file is far longer than the new one and has a mode of its own, so leftover bytes or
    // lost permissions would show.
    kiv::test::writeFile(bmp, std::string(100000, 'x'), 0640);
    makeJpeg(jpeg, 16, 9);
    ASSERT_TRUE(convert(jpeg).exited(0));
    EXPECT_TRUE(readBmp(kiv::test::readFile(bmp)) == readBmp(djpegBmp(jpeg)));
    // 16 pixels make 48 bytes, which need no padding: 54 + 48 * 9 = 486 bytes.
    EXPECT_EQ(kiv::test::readFile(bmp).size(), 54u + 48 * 9); // no remainder of the longer old file
    EXPECT_EQ(std::filesystem::status(bmp).permissions() & std::filesystem::perms::all, std::filesystem::perms(0640));

    // a truncated picture: an error, and the last good BMP stays
    const std::string good = kiv::test::readFile(bmp);
    const std::string whole = kiv::test::readFile(jpeg);
    kiv::test::writeFile(jpeg, whole.substr(0, whole.size() * 2 / 3));
    const RunResult truncated = convert(jpeg);
    EXPECT_TRUE(truncated.exited(4));
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(truncated.errors.rfind("Error: Failed to convert image file \"" + jpeg + "\".\n\n", 0), 0u) << truncated.errors;
    EXPECT_NE(truncated.errors.find("[libjpeg]"), std::string::npos) << truncated.errors;
    EXPECT_EQ(kiv::test::readFile(bmp), good);
    EXPECT_EQ(kiv::test::listFolderNames(layout.tmp.path()).size(), 4u) << "Bin, Mirrorwright, p.jpg, p.bmp: no temporary file left";
}

TEST_F(ConvertMode, missingOrForeignFileIsReportedNamingIt)
{
    struct Case
    {
        const char* name;
        const char* content; // none: missing
        const char* detail;
    };
    // A null content leaves the file uncreated, so reading it fails; an empty string creates an
    // empty file, which gets as far as libjpeg. 0x6e 0x6f are the letters "no" that the text
    // begins with.
    const Case cases[] = {
        {"missing.jpg", nullptr, "ENOENT"},
        {"text.jpg", "no picture here", "Not a JPEG file: starts with 0x6e 0x6f [libjpeg]"},
        {"empty.jpg", "", "[libjpeg]"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string jpeg = layout.tmp / c.name;
        if (c.content)
            kiv::test::writeFile(jpeg, c.content);
        const RunResult run = convert(jpeg);
        EXPECT_TRUE(run.exited(4));
        EXPECT_EQ(run.errors.rfind("Error: Failed to convert image file \"" + jpeg + "\".\n\n", 0), 0u) << run.errors;
        EXPECT_NE(run.errors.find(c.detail), std::string::npos) << run.errors;
        EXPECT_FALSE(kiv::test::exists(getBmpTargetPath(kiv::test::native(jpeg)).c_str()));
    }
}

// A few hundred bytes whose header claims a picture of billions of pixels: refused before anything of
// that size is allocated; a picture whose BMP does not fit into the memory left ends with the error,
// never with a crash. Both run with little address space, so a fault shows as a failed allocation.
TEST_F(ConvertMode, hugePictureIsRefusedAndOutOfMemoryIsAnError)
{
    // Makes a genuine 16 x 16 JPEG and overwrites only the size in its frame header, so the file
    // stays small. 37000 is 0x9088 and is stored as the bytes 90 88.
    const auto withSize = [&](const std::string& name, uint16_t width, uint16_t height) {
        const std::string jpeg = layout.tmp / name;
        makeJpeg(jpeg, 16, 16);
        std::string bytes = kiv::test::readFile(jpeg);
        const size_t frame = bytes.find("\xFF\xC0");
        EXPECT_NE(frame, std::string::npos);
        // marker, length, precision, then height and width, big-endian
        bytes[frame + 5] = static_cast<char>(height >> 8);
        bytes[frame + 6] = static_cast<char>(height & 0xFF);
        bytes[frame + 7] = static_cast<char>(width >> 8);
        bytes[frame + 8] = static_cast<char>(width & 0xFF);
        kiv::test::writeFile(jpeg, bytes);
        return jpeg;
    };
    // kibibytes 0: no limit
    const auto convertWithin = [&](const std::string& jpeg, int kibibytes) {
        const std::string limit = kibibytes ? "ulimit -v " + std::to_string(kibibytes) + " && " : "";
        // exec puts the launcher in the shell's place: it inherits the limit, and the wait status
        // is its own, not one passed on by the shell.
        return runProcess({"/bin/sh", "-c", limit + "exec \"$0\" mwr_setup_convert_jpg_to_bmp \"$1\"",
                           layout.launcher, jpeg},
                          // a crash report, should one be written, stays in the test's folder
                          {"PATH=/usr/bin:/bin", "HOME=" + layout.tmp.path(), "XDG_CONFIG_HOME=" + layout.tmp / "cfg"});
    };
    struct Case
    {
        const char* name;
        uint16_t size;
        const char* detail;
    };
    // 37000 x 37000 is 1,369,000,000 pixels, above the limit of 100,000,000, so the header alone
    // decides.
    std::vector<Case> cases{{"huge.jpg", 37000, "The picture is too large: 37000 x 37000 pixels, more than 100000000."}};
#ifndef __SANITIZE_ADDRESS__ // the sanitizer's shadow memory needs more address space than any limit here
    // 81,000,000 pixels pass that limit, but the BMP needs 27000 * 9000 + 54 = 243,000,054 bytes,
    // more than the 200 MiB (209,715,200 bytes) of address space given below.
    cases.push_back({"large.jpg", 9000, "Out of memory for a picture of 9000 x 9000 pixels."});
#endif
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string jpeg = withSize(c.name, c.size, c.size);
        EXPECT_LT(kiv::test::readFile(jpeg).size(), 1000u);
#ifdef __SANITIZE_ADDRESS__
        const RunResult run = convertWithin(jpeg, 0);
#else
        const RunResult run = convertWithin(jpeg, 200 * 1024);
#endif
        EXPECT_TRUE(run.exited(4)) << run.waitStatus << run.errors;
        // The whole output is compared, so an additional warning or crash message would fail too.
        // The converter's own messages carry [libjpeg] as well, since they take the same way out
        // as the library's.
        EXPECT_EQ(run.errors, "Error: Failed to convert image file \"" + jpeg + "\".\n\n" + c.detail + " [libjpeg]\n");
        EXPECT_FALSE(kiv::test::exists(getBmpTargetPath(kiv::test::native(jpeg)).c_str()));
    }
}

TEST(FolderPickerMode, noDisplayIsAFailureToOpenTheBrowser)
{
    Layout layout;
    placeLayout(layout, MW_LAUNCHER_PATH, "Mirrorwright", {"Mirrorwright_x64"});
    const std::string out = layout.tmp / "out.txt";
    kiv::test::writeFile(out, "before");
    // The environment given holds HOME but no DISPLAY, so GTK cannot start. The failure must come
    // before the output file is touched, which the last check confirms.
    const RunResult run = runProcess({layout.launcher, "mwr_setup_show_folder_picker", layout.tmp.path(), out}, {"HOME=" + layout.tmp.path()});
    EXPECT_TRUE(run.exited(4));
    EXPECT_EQ(run.errors.rfind("Error: Failed to open file browser.\n\n", 0), 0u) << run.errors;
    EXPECT_NE(run.errors.find("[gtk_init_check]"), std::string::npos) << run.errors;
    EXPECT_EQ(kiv::test::readFile(out), "before");
}
