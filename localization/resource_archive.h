// The files of a resource archive (Icons.zip, Languages.zip), read whole into memory in archive order
// with the CRC-32 of every entry checked. When the archive file cannot be read but a folder of the
// same name without ".zip" exists, its files with the given extension (case-sensitive, no subfolders)
// are used instead. Failures raise FileError naming the archive: "Cannot read file %x." (damaged
// archive, CRC mismatch: details "File content is corrupted. [entry]"), "ZIP file %x contains
// unexpected sub directory %y." when folder entries are refused. Needs no display.
//
//   /res/Icons.zip unreadable, /res/Icons/a.png  => {name "a.png", path "/res/Icons/a.png"}
//   /res/Icons.zip holds b.png                   => {name "b.png", path "/res/Icons.zip:b.png"}
//   /res/Icons.zip missing, no /res/Icons        => the FileError of reading /res/Icons.zip
#pragma once

#include "kiv/path_string.h"

#include <string>
#include <vector>

namespace kiv
{
struct ResourceFile
{
    PathString name;    // entry or file name
    PathString path;    // archive path + ":" + entry name, or the loose file's path
    std::string content;
};

enum class FolderEntries
{
    ignore,
    refuse,
};

std::vector<ResourceFile> readResourceArchive(const PathString& archivePath, const char* looseExtension,
                                              FolderEntries folders); // throw FileError
}
