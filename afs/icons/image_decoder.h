// Decoding of image files into kiv::ImageHolder, the one place that knows the image library (gdk-pixbuf
// for now). Only PNG and JPEG are decoded: other formats' decoders are not exposed to whatever files a
// synchronised folder holds. Failures raise SysError with the library's text.
//
//   300x200 PNG, box 64   => 64x43 (fitted, aspect kept)
//   16x16 PNG, box 64     => 16x16 (never enlarged)
//   text file named a.png => SysError
#pragma once

#include "kiv/image_holder.h"
#include "kiv/path_string.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mrq
{
// The image fitted into a square of boxSize pixels (at least 1). textValues: keys of the PNG text
// chunks to read (such as "Thumb::MTime"), each value filled in, empty when absent.
kiv::ImageHolder decodeImageFile(const kiv::PathString& filePath, int boxSize,
                                 std::vector<std::pair<std::string, std::string>>* textValues = nullptr); // throw SysError

// The same for a file's content in memory (a file on a device that has no local path).
kiv::ImageHolder decodeImageData(std::string_view data, int boxSize); // throw SysError
}
