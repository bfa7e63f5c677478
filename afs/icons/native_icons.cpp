/*
 * Answers icon and thumbnail requests for local paths, turning SysError from the layers below into
 * a FileError that names the item. A thumbnail request tries the desktop's cache first and decodes
 * the file itself when no entry matches. Problems with the cache therefore only cost time, while
 * problems with the file reach the caller.
 */
#include "afs/icons/native_icons.h"

#include "afs/icons/image_decoder.h"
#include "afs/icons/image_decoder_gdk.h"
#include "afs/mtp/mtp.h"
#include "afs/native/native_image_source.h"
#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/icons/shell_icons.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "kiv/sys_info.h"
#include "kiv/utf.h"

#include <gio/gio.h>

#include <optional>
#include <string>
#include <sys/stat.h>

namespace mrq
{
namespace
{
// The cache entry that matches the file: its URI and modification time are checked, so a changed or
// replaced file never shows an old picture.
std::optional<kiv::ImageHolder> tryThumbnailCache(const kiv::PathString& filePath, int pixelSize)
{
    struct stat info;
    // Missing items and folders simply have no entry; decoding the path afterwards produces the
    // error.
    if (::stat(filePath.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;

    gchar* uriRaw = g_filename_to_uri(filePath.c_str(), nullptr, nullptr);
    if (!uriRaw)
        return std::nullopt;
    const std::string uri(uriRaw);
    g_free(uriRaw);
    // Entries are named by the MD5 of the URI in hex, so the URI must be spelled exactly as the
    // program that wrote the entry spelled it.
    gchar* md5Raw = g_compute_checksum_for_string(G_CHECKSUM_MD5, uri.c_str(), -1);
    const std::string cacheName = std::string(md5Raw) + ".png";
    g_free(md5Raw);

    const kiv::PathString cacheFolder = kiv::appendPath(kiv::getKnownFolderPath(kiv::KnownFolder::cache), "thumbnails");
    // The smallest size that is at least as large as asked, so that only scaling down is needed.
    const std::pair<int, const char*> sizes[] = {{128, "normal"}, {256, "large"}, {512, "x-large"}, {1024, "xx-large"}};
    for (const auto& [size, folder] : sizes)
    {
        // A request for 100 starts at normal, one for 200 at large. One for 2000 still tries
        // xx-large, so a cached picture may then be smaller than asked.
        if (size < pixelSize && size != 1024)
            continue;
        const kiv::PathString cachePath = kiv::appendPath(kiv::appendPath(cacheFolder, folder), cacheName.c_str());
        if (::access(cachePath.c_str(), R_OK) != 0)
            continue;
        try
        {
            // The check below relies on this order: URI first, then time.
            std::vector<std::pair<std::string, std::string>> texts{{"Thumb::URI", {}}, {"Thumb::MTime", {}}};
            kiv::ImageHolder image = decodeImageFile(cachePath, pixelSize, &texts);
            // The time is compared as decimal text in whole seconds. A missing chunk reads as
            // empty and so cannot match.
            if (texts[0].second == uri && texts[1].second == std::to_string(info.st_mtim.tv_sec))
                return image;
        }
        catch (const kiv::SysError&) {} // a broken cache entry: try the next one, else decode the file
    }
    return std::nullopt;
}
}

kiv::ImageHolder getNativeItemIcon(const kiv::PathString& itemPath, int pixelSize)
{
    try
    {
        return kiv::getFileIcon(itemPath, pixelSize);
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(kiv::formatFileMessage(L"Cannot read file %x.", itemPath), e.toString());
    }
}

kiv::ImageHolder getNativeItemThumbnail(const kiv::PathString& itemPath, int pixelSize)
{
    try
    {
        if (std::optional<kiv::ImageHolder> cached = tryThumbnailCache(itemPath, pixelSize))
            return std::move(*cached);
        return decodeImageFile(itemPath, pixelSize);
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(kiv::formatFileMessage(L"Cannot read file %x.", itemPath), e.toString());
    }
}

void useDesktopImages()
{
    setNativeImageSource({getNativeItemIcon, getNativeItemThumbnail});
    setMtpImageDecoder(decodeImageData);
}
}
