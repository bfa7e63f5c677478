// The installer's folder picker: the GTK 3 folder chooser, with GTK loaded at run time so that the
// launcher itself links no GUI library. The chosen folder's path is written, as the file system's
// bytes with no byte-order mark and no line end, into the output file through kiv::setFileContent.
// A missing GTK or display is FileError "Failed to open file browser." with the cause as details;
// the output file's own write errors pass unchanged.
//
//   default " " or a file's path  => the chooser opens without a preset folder and without a warning
//   default on a hung network path => the chooser opens after at most 200 ms without a preset folder
//   cancel                         => cancelled, the output file untouched
#pragma once

#include "kiv/path_string.h"

#include <functional>

namespace mrq
{
using kiv::PathString;

enum class FolderPickerResult
{
    chosen,
    cancelled,
};

// Whether the default folder can be preset: a folder or a link (kiv::getItemType gives anything but
// file); a path that cannot be read counts as no.
bool isFolderOrLink(const PathString& path);

// The default folder, trimmed of white space, is checked by folderCheck on a detached thread; an
// answer later than 200 ms is dropped.
FolderPickerResult showFolderPicker(const PathString& defaultFolder, const PathString& outputFile,
                                    const std::function<bool(const PathString&)>& folderCheck = isFolderOrLink); // throw FileError
}
