// Icons of the desktop as pixel buffers: the icon a file of a given name would have (its content type
// guessed by GIO from the name alone, nothing touched), the icon of an existing item, the full trash
// and the file manager, all from the GTK icon theme at the wanted pixel size. An icon is never
// enlarged; a larger one is shrunk with its aspect kept (alpha-weighted bilinear). Failures raise
// SysError (untranslated); callers fall back to generic icons. Any thread.
//
//   "report.txt", file, 16       => the theme's text icon (text/plain), at most 16 pixels
//   "", folder, 48               => the folder icon
//   theme icon 8x8, asked for 16 => 8x8
#pragma once

#include "kiv/image_holder.h"
#include "kiv/path_string.h"

namespace kiv
{
using FileIconHolder = ImageHolder;

enum class IconAttribute
{
    file,
    folder,
};

FileIconHolder getIconByTemplatePath(const PathString& templatePath, IconAttribute attribute, int pixelSize); // throw SysError
FileIconHolder getFileIcon(const PathString& itemPath, int pixelSize); // throw SysError
FileIconHolder getTrashIcon(int pixelSize); // throw SysError
FileIconHolder getFileManagerIcon(int pixelSize); // throw SysError
}
