// JPEG pictures as BMP files for the installer: the picture is decoded with libjpeg-turbo and written
// beside it as a 24-bit bottom-up BMP, replacing an existing file whole or not at all
// (kiv::setFileContent). Every failure is FileError "Failed to convert image file %x." naming the
// JPEG file, with libjpeg's or the file access's message as details. A truncated picture is an error,
// never a BMP with a grey remainder; so is a picture of more than 100 million pixels (refused from its
// header, before it is decoded) and one whose BMP does not fit into memory.
#pragma once

#include "kiv/path_string.h"

#include <string>
#include <string_view>

namespace mrq
{
using kiv::PathString;

// Only the file name's extension is replaced; a name without one (a leading dot starts no
// extension) gets ".bmp" appended.
//   /x/a.b/c.jpeg     => /x/a.b/c.bmp
//   /x/my.dir/picture => /x/my.dir/picture.bmp
//   /x/name.          => /x/name.bmp
//   /x/.hidden        => /x/.hidden.bmp
PathString getBmpTargetPath(const PathString& jpegPath);

void convertJpgToBmp(const PathString& jpegPath); // throw FileError

// The BMP file of a JPEG file's bytes; libjpeg's message as SysError.
std::string decodeJpegToBmp(std::string_view jpegBytes); // throw SysError
}
