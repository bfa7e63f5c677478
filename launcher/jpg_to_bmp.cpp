#include "launcher/jpg_to_bmp.h"

#include "kiv/file_error.h"
#include "kiv/file_io.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include <jpeglib.h>
// after jpeglib.h, which it needs
#include <jerror.h>

namespace mrq
{
namespace
{
constexpr size_t BMP_HEADER_SIZE = 14 + 40;
// An installer's picture has a few hundred thousand; a header may claim billions in a few bytes, and
// the picture is refused before anything of that size is allocated.
constexpr uint64_t MAX_PIXELS = 100'000'000;

// The BMP file's buffer: header, then the rows bottom-up, each padded to a multiple of four bytes.
class Bmp24
{
public:
    static uint64_t rowSize(uint32_t width) { return (static_cast<uint64_t>(width) * 3 + 3) / 4 * 4; }
    // The file's size field has 32 bits.
    static bool fits(uint32_t width, uint32_t height) { return BMP_HEADER_SIZE + rowSize(width) * height <= UINT32_MAX; }

    void allocate(uint32_t width, uint32_t height, uint32_t pixelsPerMeterX, uint32_t pixelsPerMeterY)
    {
        stride_ = rowSize(width);
        height_ = height;
        const uint64_t imageSize = stride_ * height;
        // Rows are written by the decoder; only the padding bytes need a value of their own.
        file_.assign(BMP_HEADER_SIZE + imageSize, '\0');

        char* out = file_.data();
        const auto put16 = [&](uint16_t value) {
            for (int i = 0; i < 2; ++i)
                *out++ = static_cast<char>(value >> (8 * i));
        };
        const auto put32 = [&](uint32_t value) {
            for (int i = 0; i < 4; ++i)
                *out++ = static_cast<char>(value >> (8 * i));
        };
        *out++ = 'B';
        *out++ = 'M';
        put32(static_cast<uint32_t>(file_.size()));
        put32(0); // reserved
        put32(BMP_HEADER_SIZE);
        put32(40); // BITMAPINFOHEADER
        put32(width);
        put32(height); // positive: bottom-up rows
        put16(1);      // planes
        put16(24);
        put32(0); // BI_RGB
        put32(static_cast<uint32_t>(imageSize));
        put32(pixelsPerMeterX);
        put32(pixelsPerMeterY);
        put32(0); // colours used
        put32(0); // important colours
    }

    JSAMPROW row(uint32_t y) { return reinterpret_cast<JSAMPROW>(file_.data() + BMP_HEADER_SIZE + (height_ - 1 - y) * stride_); }

    std::string release() { return std::move(file_); }

private:
    std::string file_;
    uint64_t stride_ = 0;
    uint32_t height_ = 0;
};

struct JpegErrors
{
    jpeg_error_mgr manager; // first member: libjpeg hands back a pointer to it
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool truncated;
};

[[noreturn]] void onJpegError(j_common_ptr info)
{
    JpegErrors* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings go nowhere, except that missing data is noted: the rest of such a picture would be grey.
void onJpegMessage(j_common_ptr info, int level)
{
    JpegErrors* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF && !errors->truncated)
    {
        errors->truncated = true;
        (*info->err->format_message)(info, errors->message);
    }
}

uint32_t pixelsPerMeter(uint8_t unit, uint16_t density)
{
    switch (unit)
    {
        case 1: // dots per inch
            return static_cast<uint32_t>(density * 10000u + 127u) / 254u;
        case 2: // dots per centimetre
            return density * 100u;
        default: // an aspect ratio only
            return 0;
    }
}

// libjpeg reports errors by longjmp out of its calls: only trivially destructible objects may live
// in this frame, everything else belongs to the caller.
bool decodeInto(std::string_view jpegBytes, Bmp24& bmp, JpegErrors& errors)
{
    jpeg_decompress_struct info;
    info.err = ::jpeg_std_error(&errors.manager);
    errors.manager.error_exit = onJpegError;
    errors.manager.emit_message = onJpegMessage;
    errors.truncated = false;
    if (setjmp(errors.jump))
    {
        ::jpeg_destroy_decompress(&info);
        return false;
    }
    ::jpeg_create_decompress(&info);
    ::jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpegBytes.data()), static_cast<unsigned long>(jpegBytes.size()));
    ::jpeg_read_header(&info, TRUE);
    if (static_cast<uint64_t>(info.image_width) * info.image_height > MAX_PIXELS)
    {
        std::snprintf(errors.message, sizeof(errors.message), "The picture is too large: %u x %u pixels, more than %llu.", info.image_width,
                      info.image_height, static_cast<unsigned long long>(MAX_PIXELS));
        ::jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_EXT_BGR; // BMP's byte order, converted inside the decoder
    ::jpeg_start_decompress(&info);

    if (!Bmp24::fits(info.output_width, info.output_height))
    {
        std::snprintf(errors.message, sizeof(errors.message), "The picture is too large for a BMP file: %u x %u pixels.", info.output_width,
                      info.output_height);
        ::jpeg_destroy_decompress(&info);
        return false;
    }
    try
    {
        bmp.allocate(info.output_width, info.output_height, pixelsPerMeter(info.density_unit, info.X_density),
                     pixelsPerMeter(info.density_unit, info.Y_density));
    }
    catch (const std::bad_alloc&) // not through libjpeg's frames, whose state would be left behind
    {
        std::snprintf(errors.message, sizeof(errors.message), "Out of memory for a picture of %u x %u pixels.", info.output_width,
                      info.output_height);
        ::jpeg_destroy_decompress(&info);
        return false;
    }

    JSAMPROW rows[16];
    while (info.output_scanline < info.output_height)
    {
        const uint32_t count = std::min<uint32_t>(16, info.output_height - info.output_scanline);
        for (uint32_t i = 0; i < count; ++i)
            rows[i] = bmp.row(info.output_scanline + i);
        ::jpeg_read_scanlines(&info, rows, count);
        if (errors.truncated)
        {
            ::jpeg_destroy_decompress(&info);
            return false;
        }
    }
    ::jpeg_finish_decompress(&info);
    ::jpeg_destroy_decompress(&info);
    return !errors.truncated;
}

std::wstring failedToConvert(const PathString& jpegPath)
{
    return L"Failed to convert image file " + kiv::quotePath(jpegPath) + L".";
}
}

PathString getBmpTargetPath(const PathString& jpegPath)
{
    const std::string_view path = jpegPath.view();
    const size_t nameStart = path.rfind(kiv::FILE_NAME_SEPARATOR) + 1; // npos + 1 == 0: no folder
    const size_t dot = path.rfind('.');
    const std::string_view stem = dot != std::string_view::npos && dot > nameStart ? path.substr(0, dot) : path;
    return PathString(std::string(stem) + ".bmp");
}

std::string decodeJpegToBmp(std::string_view jpegBytes)
{
    Bmp24 bmp;
    JpegErrors errors{};
    if (!decodeInto(jpegBytes, bmp, errors))
        throw kiv::SysError(kiv::utfConvert<std::wstring>(std::string_view(errors.message)) + L" [libjpeg]");
    return bmp.release();
}

void convertJpgToBmp(const PathString& jpegPath)
{
    try
    {
        const std::string jpegBytes = kiv::getFileContent(jpegPath, nullptr);
        kiv::setFileContent(getBmpTargetPath(jpegPath), decodeJpegToBmp(jpegBytes), nullptr);
    }
    catch (const kiv::FileError& e)
    {
        throw kiv::FileError(failedToConvert(jpegPath), e.toString());
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(failedToConvert(jpegPath), e.toString());
    }
}
}
