/*
 * Turns picture files and picture bytes in memory into ImageHolder pixels. Both entry points
 * settle the format first, then obtain a pixbuf and meet in orientAndFit, which turns it upright,
 * shrinks it to the box and copies the pixels out. A file may already be scaled while it loads,
 * whereas bytes in memory are decoded at full size and shrunk afterwards.
 */
#include "afs/icons/image_decoder.h"

#include "afs/icons/image_decoder_gdk.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace mrq
{
namespace
{
using PixbufPtr = impl::GObjectPtr<GdkPixbuf>;

// Large pictures are scaled while they load (JPEG decodes at a fraction of its size), small ones load as they are.
PixbufPtr loadAcceptedImage(const kiv::PathString& filePath, int boxSize)
{
    int width = 0;
    int height = 0;
    // Null for a missing or unrecognised file; the sizes then stay 0 and the format check below
    // rejects it.
    GdkPixbufFormat* format = gdk_pixbuf_get_file_info(filePath.c_str(), &width, &height);
    gchar* formatName = format ? gdk_pixbuf_format_get_name(format) : nullptr; // a copy of our own
    const bool accepted = formatName && (std::strcmp(formatName, "png") == 0 || std::strcmp(formatName, "jpeg") == 0);
    // g_free accepts null, so the unrecognised case needs no branch.
    g_free(formatName);
    if (!accepted)
        throw kiv::SysError(kiv::formatSystemErrorText("gdk_pixbuf_get_file_info", L"", L"Unsupported image format."));

    GError* error = nullptr;
    // A 1200x1600 picture with box 200 is loaded at 150x200. A 16x16 picture with box 64 must take
    // the plain call, since loading at scale would enlarge it to 64x64.
    const bool fits = width <= boxSize && height <= boxSize;
    GdkPixbuf* pixbuf = fits ? gdk_pixbuf_new_from_file(filePath.c_str(), &error)
                             : gdk_pixbuf_new_from_file_at_scale(filePath.c_str(), boxSize, boxSize, true /*preserveAspectRatio*/, &error);
    if (!pixbuf)
        impl::throwGError(fits ? "gdk_pixbuf_new_from_file" : "gdk_pixbuf_new_from_file_at_scale", error);
    return PixbufPtr(pixbuf);
}
}

namespace impl
{
void throwGError(const char* functionName, GError* error)
{
    // The text is copied out first, because freeing the error frees its message too.
    const std::wstring message = error ? kiv::utfConvert<std::wstring>(std::string(error->message)) : std::wstring();
    if (error)
        g_error_free(error);
    throw kiv::SysError(kiv::formatSystemErrorText(functionName, L"", message));
}

kiv::ImageHolder copyPixbufToImage(GdkPixbuf* pixbuf)
{
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool hasAlpha = gdk_pixbuf_get_has_alpha(pixbuf);
    // The copy loop below reads one byte per sample and three or four samples per pixel, so any
    // other layout is refused here.
    if (width <= 0 || height <= 0 || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
        channels != (hasAlpha ? 4 : 3))
        throw kiv::SysError(L"Assertion failed: \"pixbuf is 8-bit RGB(A)\"");

    kiv::ImageHolder image(width, height, hasAlpha);
    // Rows can be padded: 43 RGB pixels are 129 bytes but may occupy 132, so rows are stepped by
    // stride and not by width.
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const unsigned char* pixels = gdk_pixbuf_read_pixels(pixbuf);
    unsigned char* rgb = image.getRgb();
    unsigned char* alpha = image.getAlpha();
    for (int y = 0; y < height; ++y)
    {
        // The cast makes the product size_t, so that the offset into a very large picture does not
        // overflow int.
        const unsigned char* row = pixels + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x)
        {
            const unsigned char* pixel = row + x * channels;
            *rgb++ = pixel[0];
            *rgb++ = pixel[1];
            *rgb++ = pixel[2];
            // Alpha goes to a plane of its own, which is touched only when the pixbuf has that
            // channel.
            if (hasAlpha)
                *alpha++ = pixel[3];
        }
    }
    return image;
}

GdkPixbuf* fitPixbufIntoBox(GdkPixbuf* pixbuf, int boxSize)
{
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    boxSize = std::max(boxSize, 1);
    if (width <= boxSize && height <= boxSize)
        return GDK_PIXBUF(g_object_ref(pixbuf));

    // The longer side sets the scale. 300x200 in box 64 gives 0.2133, so 64 and 42.67, rounded to
    // 64x43. For 1000x2 the height comes to 0.128 and rounds to 0, which the clamp raises to 1.
    const double scale = static_cast<double>(boxSize) / std::max(width, height);
    const int newWidth = std::clamp(static_cast<int>(width * scale + 0.5), 1, boxSize);
    const int newHeight = std::clamp(static_cast<int>(height * scale + 0.5), 1, boxSize);
    GdkPixbuf* scaled = gdk_pixbuf_scale_simple(pixbuf, newWidth, newHeight, GDK_INTERP_BILINEAR);
    if (!scaled)
        throw kiv::SysError(kiv::formatSystemErrorText("gdk_pixbuf_scale_simple", L"", L""));
    return scaled;
}
}

namespace
{
kiv::ImageHolder orientAndFit(GdkPixbuf* pixbuf, int boxSize)
{
    // Applies the EXIF orientation of camera pictures; a new reference either way.
    const PixbufPtr oriented(gdk_pixbuf_apply_embedded_orientation(pixbuf));
    if (!oriented)
        throw kiv::SysError(kiv::formatSystemErrorText("gdk_pixbuf_apply_embedded_orientation", L"", L""));
    // When nothing needs scaling this is the same object as oriented with one more reference, and
    // each owner drops its own.
    const PixbufPtr fitted(impl::fitPixbufIntoBox(oriented.get(), boxSize));
    return impl::copyPixbufToImage(fitted.get());
}
}

kiv::ImageHolder decodeImageFile(const kiv::PathString& filePath, int boxSize, std::vector<std::pair<std::string, std::string>>* textValues)
{
    // Clamped before loading, because loadAcceptedImage compares with the box and passes it on to
    // the library.
    boxSize = std::max(boxSize, 1);
    const PixbufPtr pixbuf = loadAcceptedImage(filePath, boxSize);
    // Read from the pixbuf as it was loaded, before orientAndFit derives others from it.
    if (textValues)
        for (auto& [key, value] : *textValues)
        {
            const char* text = gdk_pixbuf_get_option(pixbuf.get(), ("tEXt::" + key).c_str());
            value = text ? text : "";
        }
    return orientAndFit(pixbuf.get(), boxSize);
}

kiv::ImageHolder decodeImageData(std::string_view data, int boxSize)
{
    // The format from the content's signature: only the two accepted decoders ever see the bytes.
    const char* format = data.starts_with("\x89PNG\r\n\x1a\n") ? "png" : data.starts_with("\xff\xd8\xff") ? "jpeg" : nullptr;
    if (!format)
        throw kiv::SysError(kiv::formatSystemErrorText("gdk_pixbuf_loader_new_with_type", L"", L"Unsupported image format."));

    GError* error = nullptr;
    const impl::GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type(format, &error));
    if (!loader)
        impl::throwGError("gdk_pixbuf_loader_new_with_type", error);
    const bool written = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(data.data()), data.size(), &error);
    GError* closeError = nullptr;
    // After a failed write, error is already filled and is the one reported, so close gets no
    // place for a second. After a good write, close is where data that ends too early shows up.
    const bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &closeError : nullptr); // always closed, once
    if (!written)
        impl::throwGError("gdk_pixbuf_loader_write", error);
    if (!closed)
        impl::throwGError("gdk_pixbuf_loader_close", closeError);
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get()); // owned by the loader
    if (!pixbuf)
        impl::throwGError("gdk_pixbuf_loader_get_pixbuf", nullptr);
    // The loader lives until the return, so its pixbuf stays valid while the pixels are copied.
    return orientAndFit(pixbuf, std::max(boxSize, 1));
}
}
