// The program's pictures by name, from the image archive (Icons.zip) loaded once at start-up and
// handed out at the display scale and within optional size limits; every size handed out is kept.
// At scale 1 a picture is decoded when it is first asked for (a broken one is then the empty image).
// At scales above 1 the pixel-art scaler enlarges all images in the background, and an image that
// would otherwise be enlarged by more than about 11 % is shrunk from that copy instead. Main thread
// only. loadImageResources raises FileError; lookups never fail (unknown names give the empty image).
//
//   scale 1.0, 16x16 "a"          => loadImage("a") is the archive's picture itself
//   scale 1.5, 16x16 "a"          => 24x24, shrunk from the scaler's 32x32 copy
//   32x16 "b", loadImage("b", 20, -1)  => 20x10
//   dark theme, "c" and "c_dark" held  => loadImage("c") is "c_dark"
#pragma once

#include "kiv/path_string.h"

#include <wx/image.h>

#include <string_view>

namespace kiv
{
inline constexpr std::string_view darkVariantSuffix = "_dark";

void loadImageResources(const PathString& archivePath); // throw FileError
void releaseImageResources();

// A negative limit is no limit. The reference stays valid until the images are released. In the dark
// theme a picture comes as the archive's drawing for it, the entry of the name with darkVariantSuffix,
// where there is one; else the pictures drawn for light backgrounds (isDrawnForLightBackground) come
// lifted to 4.5:1 against the lightest background they are drawn on there.
const wxImage& loadImage(std::string_view name, int maxWidth, int maxHeight);
const wxImage& loadImage(std::string_view name, int maxSize);
const wxImage& loadImage(std::string_view name);

// Dark grey arrows and markers, the magnifier's dark rim and handle: invisible on a dark background.
bool isDrawnForLightBackground(std::string_view name);

// round(display scale x value): pixel sizes that follow the display scale.
int scaleByDpi(int value);
}
