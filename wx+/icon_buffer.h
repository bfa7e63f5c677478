// Icons of the items the file grids show, at one of three sizes. The icon shared by all files of an
// extension is asked once per extension (by a template name, no file touched) and kept; the picture of
// an individual item (a thumbnail at the medium and large sizes, the item's own icon for executables,
// icons, cursors, screen savers and links) is loaded by the worker "Icon Buffer" from a queue served
// last-in first-out, and kept for the 1000 items used most recently. All public operations run on the
// main thread and never wait for an item's picture; nothing throws but allocation and thread start.
//
//   small size, "report.TXT" then "notes.txt" => one extension lookup ("file.TXT") for both
//   small size, "setup.exe"                   => none until the worker has loaded it
//   "archive.tar.gz"                          => extension "gz"; "README" => template "file"
#pragma once

#include "afs/abstract.h"
#include "kiv/icons/shell_icons.h"

#include <wx/image.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mrq
{
enum class IconSize
{
    small = 0,
    medium = 1,
    large = 2,
};

// Where the buffer gets its pictures; tests pass their own.
struct IconSources
{
    std::function<kiv::FileIconHolder(const kiv::PathString& templateName, kiv::IconAttribute attribute, int pixelSize)>
        iconByTemplate = kiv::getIconByTemplatePath; // throw SysError
    std::function<kiv::ImageHolder(const AbstractPath& item, int pixelSize)> itemThumbnail = // throw FileError
        [](const AbstractPath& item, int pixelSize) { return AFS::getItemThumbnail(item, pixelSize); };
    std::function<kiv::ImageHolder(const AbstractPath& item, int pixelSize)> itemIcon = // throw FileError
        [](const AbstractPath& item, int pixelSize) { return AFS::getItemIcon(item, pixelSize); };
};

class IconBuffer
{
public:
    explicit IconBuffer(IconSize size, IconSources sources = IconSources());
    ~IconBuffer();
    IconBuffer(const IconBuffer&) = delete;
    IconBuffer& operator=(const IconBuffer&) = delete;

    static constexpr size_t bufferLimit = 1000;

    bool readyForRetrieval(const AbstractPath& item);
    // None while the item's picture is not loaded: the item is then queued.
    std::optional<wxImage> retrieveFileIcon(const AbstractPath& item);
    // Blocks until the extension's icon is there.
    wxImage getIconByExtension(const kiv::PathString& filePath);
    // Replaces the queue; the last entries are loaded first.
    void setWorkload(const std::vector<AbstractPath>& items);

    static int getPixelSize(IconSize size);
    static wxImage genericFileIcon(IconSize size);
    static wxImage genericDirIcon(IconSize size);
    static wxImage linkOverlayIcon(IconSize size);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

bool hasLinkExtension(const kiv::PathString& filePath);
bool usesExtensionIcon(const kiv::PathString& filePath);
}
