// Where the local device gets the icons and thumbnails of its items. The desktop's (GTK icon theme,
// gdk-pixbuf) live in the afs_icons library, which only programs with a user interface link and
// install at start-up; a program without one (the engines, the batch route, mwbench) never loads
// GTK, and its local device shows no images, like a device without icons. Any thread, any time.
//
//   no source installed       => getItemIcon, getItemThumbnail give an empty image
//   source installed          => its functions' images and FileErrors
#pragma once

#include "kiv/image_holder.h"
#include "kiv/path_string.h"

namespace mrq
{
using NativeImageFunction = kiv::ImageHolder (*)(const kiv::PathString& itemPath, int pixelSize); // throw FileError

struct NativeImageSource
{
    NativeImageFunction icon = nullptr;
    NativeImageFunction thumbnail = nullptr;
};

void setNativeImageSource(const NativeImageSource& source);
NativeImageSource getNativeImageSource();
}
