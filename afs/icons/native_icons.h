// Icons and thumbnails of local items. The icon is the desktop's (kiv/icons/shell_icons.h): the item's
// content type (GIO, from its name and first bytes) looked up in the GTK icon theme, never enlarged. The thumbnail comes from the freedesktop
// thumbnail cache when an entry there is current (same URI, same modification time), else from
// decoding the file itself (PNG, JPEG). Nothing is written: no cache entry and no temporary file is
// ever made. Failures raise FileError "Cannot read file %x." with the cause as details; callers then
// show a generic icon. A program with a user interface calls useDesktopImages at start-up
// so that the local device's getItemIcon and getItemThumbnail answer with these.
//
//   folder, 32               => the theme's folder icon, at most 32x32
//   300x200 PNG, 64          => 64x43 thumbnail
//   text file, thumbnail     => "Cannot read file %x." (unsupported image format)
#pragma once

#include "kiv/image_holder.h"
#include "kiv/path_string.h"

namespace mrq
{
kiv::ImageHolder getNativeItemIcon(const kiv::PathString& itemPath, int pixelSize); // throw FileError

// Fitted into a square of pixelSize pixels, never enlarged.
kiv::ImageHolder getNativeItemThumbnail(const kiv::PathString& itemPath, int pixelSize); // throw FileError

// Installs the two functions above as the local device's image source, and the image decoder for
// the thumbnails of portable devices.
void useDesktopImages();
}
