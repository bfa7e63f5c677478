/*
 * Looks up icons in the GTK theme and copies them into ImageHolder buffers that no longer depend
 * on GTK. The public functions differ in how they obtain a GIcon: from a guessed content type,
 * from an existing item's file information or from a fixed icon name. From there they share one
 * path: loadThemeIcon finds and loads the pixbuf under a process-wide lock, and toHolder converts
 * and, if needed, shrinks it. GLib errors become SysError through throwGError.
 */
#include "kiv/icons/shell_icons.h"

#include "kiv/image_resample.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace kiv
{
namespace
{
// Releases one reference, so GObjectPtr may take only pointers whose reference the caller owns,
// not borrowed ones.
template <class T>
struct GObjectUnref
{
    void operator()(T* object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref<T>>;

// Takes ownership of error. The message is copied before g_error_free destroys it; a null error
// gives an empty message.
[[noreturn]] void throwGError(const char* functionName, GError* error)
{
    const std::wstring message = error ? utfConvert<std::wstring>(std::string(error->message)) : L"";
    if (error)
        g_error_free(error);
    throw SysError(message + L" [" + utfConvert<std::wstring>(std::string(functionName)) + L"]");
}

// Scales one side so that the longest becomes the requested size: 16 asked for 48x24 gives 16 * 24
// / 48 = 8 for the height.
int roundedScale(int requested, int side, int longest)
{
    return static_cast<int>(std::lround(static_cast<double>(requested) * side / longest));
}

// The pixbuf's pixels, shrunk to fit pixelSize when larger, never enlarged.
FileIconHolder toHolder(GdkPixbuf* pixbuf, int pixelSize)
{
    const int srcWidth = gdk_pixbuf_get_width(pixbuf);
    const int srcHeight = gdk_pixbuf_get_height(pixbuf);
    if (srcWidth <= 0 || srcHeight <= 0 || pixelSize <= 0)
        throw SysError(L"Assertion failed: \"srcWidth > 0 && srcHeight > 0 && requestedSize > 0\"");
    // The copy loop below reads one byte per colour in the order red, green, blue, so other
    // layouts are refused.
    if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8)
        throw SysError(L"Icon not available. [unsupported pixel format]");

    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool hasAlpha = gdk_pixbuf_get_has_alpha(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);

    ImageHolder source(srcWidth, srcHeight, true);
    for (int y = 0; y < srcHeight; ++y)
        for (int x = 0; x < srcWidth; ++x)
        {
            // Rows are addressed by stride because they may be padded beyond width * channels. The
            // casts to size_t keep the products out of int range limits.
            const guchar* p = pixels + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * channels;
            const size_t i = static_cast<size_t>(y) * srcWidth + x;
            std::memcpy(source.getRgb() + 3 * i, p, 3);
            // Without alpha there is no fourth byte to read for the pixel; it counts as opaque.
            source.getAlpha()[i] = hasAlpha ? p[3] : 255;
        }

    const int longest = std::max(srcWidth, srcHeight);
    if (pixelSize >= longest)
        return source;
    // The minimum of 1 matters for very flat icons: 200x2 at 16 would round the height from 0.16
    // to 0.
    const int width = std::max(1, roundedScale(pixelSize, srcWidth, longest));
    const int height = std::max(1, roundedScale(pixelSize, srcHeight, longest));
    ImageHolder out(width, height, true);
    resampleBilinearAlpha(source.getRgb(), source.getAlpha(), srcWidth, srcHeight, out.getRgb(), out.getAlpha(), width, height);
    return out;
}

FileIconHolder loadThemeIcon(GIcon* icon, int pixelSize)
{
    // One theme object for the process; GTK objects are not thread-safe, the lock makes it usable
    // from any thread. Made on its own, it needs no display connection.
    static std::mutex themeLock;
    static GtkIconTheme* const theme = gtk_icon_theme_new();

    // Declared before iconInfo and pixbuf, guard is destroyed after them, so the GTK objects are
    // also released under the lock. The pixel conversion runs under it too.
    std::lock_guard guard(themeLock);
    // The content type's icon already names its generic fallbacks. No forced size: a smaller icon
    // stays as small as it is.
    GObjectPtr<GtkIconInfo> iconInfo(gtk_icon_theme_lookup_by_gicon(theme, icon, pixelSize, GtkIconLookupFlags{}));
    if (!iconInfo)
        throw SysError(L"Icon not available.");
    GError* error = nullptr;
    GObjectPtr<GdkPixbuf> pixbuf(gtk_icon_info_load_icon(iconInfo.get(), &error));
    if (!pixbuf)
        throwGError("gtk_icon_info_load_icon", error);
    return toHolder(pixbuf.get(), pixelSize);
}

FileIconHolder loadNamedIcon(const char* name, int pixelSize)
{
    GObjectPtr<GIcon> icon(g_themed_icon_new(name));
    return loadThemeIcon(icon.get(), pixelSize);
}
}

FileIconHolder getIconByTemplatePath(const PathString& templatePath, IconAttribute attribute, int pixelSize)
{
    const std::string name = templatePath.empty() ? std::string("dummy") : std::string(templatePath.c_str(), templatePath.size());
    // Both branches return a newly allocated string, so the one g_free below fits either.
    gchar* contentType = attribute == IconAttribute::folder ? g_strdup("inode/directory")
                                                            : g_content_type_guess(name.c_str(), nullptr, 0, nullptr);
    if (!contentType)
        throw SysError(L"Icon not available. [g_content_type_guess(" + utfConvert<std::wstring>(name) + L")]");
    GObjectPtr<GIcon> icon(g_content_type_get_icon(contentType));
    // Freed before the check, so that the throw below does not leak it.
    g_free(contentType);
    if (!icon)
        throw SysError(L"Icon not available. [g_content_type_get_icon(" + utfConvert<std::wstring>(name) + L")]");
    return loadThemeIcon(icon.get(), pixelSize);
}

FileIconHolder getFileIcon(const PathString& itemPath, int pixelSize)
{
    GObjectPtr<GFile> file(g_file_new_for_path(itemPath.c_str()));
    GError* error = nullptr;
    GObjectPtr<GFileInfo> fileInfo(g_file_query_info(file.get(), G_FILE_ATTRIBUTE_STANDARD_ICON, G_FILE_QUERY_INFO_NONE, nullptr, &error));
    if (!fileInfo)
        throwGError("g_file_query_info", error);
    // Kept as a raw pointer: a GObjectPtr would release a reference that belongs to fileInfo,
    // which must stay alive until loadThemeIcon returns.
    GIcon* icon = g_file_info_get_icon(fileInfo.get()); // owned by fileInfo
    if (!icon)
        throw SysError(L"Icon not available. [g_file_info_get_icon]");
    return loadThemeIcon(icon, pixelSize);
}

FileIconHolder getTrashIcon(int pixelSize)
{
    return loadNamedIcon("user-trash-full", pixelSize);
}

FileIconHolder getFileManagerIcon(int pixelSize)
{
    return loadNamedIcon("system-file-manager", pixelSize);
}
}
