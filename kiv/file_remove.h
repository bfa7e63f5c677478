// Deleting local items: one file, one empty folder, one symbolic link (the link itself, never what it
// points to), and a whole folder tree. Every function raises FileError naming the item that could not
// be deleted, with the failed call's text as details; for a busy file the details name the processes
// that hold it. A missing item is an error like any other.
//
//   removeFolderRecursively(link to /data) => the link is gone, /data is untouched
//   removeDirectoryImpl(tree with a link to /etc inside) => the link is deleted, /etc is never entered
#pragma once

#include "kiv/path_string.h"

#include <functional>

namespace kiv
{
void removeFilePlain(const PathString& filePath);          // "Cannot delete file %x."
void removeDirectoryPlain(const PathString& folderPath);   // "Cannot delete directory %x.": an empty folder
void removeSymlinkPlain(const PathString& linkPath);       // "Cannot delete symbolic link %x."

// Told the full path of each item of a tree removal just before it is deleted; any may be empty, and
// an exception thrown by one stops the removal.
struct RemovalNotifications
{
    std::function<void(const PathString& filePath)> onBeforeFile;
    std::function<void(const PathString& linkPath)> onBeforeSymlink;
    std::function<void(const PathString& folderPath)> onBeforeFolder;
};

// The folder and everything below it, depth first: per folder its files, then its links, then its
// subfolders, then the folder itself. Each level is opened relative to its parent without following
// links, so a folder swapped for a link while the removal runs stops it instead of leading out of the
// tree; a volume mounted inside the tree is not entered either. The first error stops the removal;
// what was deleted stays deleted.
void removeDirectoryImpl(const PathString& folderPath, const RemovalNotifications& notify = {});

// A link is deleted as a link, a folder with its whole content.
void removeFolderRecursively(const PathString& folderPath);
}
