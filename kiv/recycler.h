// The recycle bin, built on the freedesktop.org trash: an item moves by one rename into the trash of
// its own mount, and a .trashinfo file beside it records where it came from (Path, percent-encoded)
// and when (DeletionDate, local time). Items on the mount of the home trash ($XDG_DATA_HOME/Trash) go
// there; items on another mount go to $topdir/.Trash/$uid when $topdir/.Trash is a real folder (no
// link) with the sticky bit, else to $topdir/.Trash-$uid (made 0700). Nothing is ever copied across
// mounts: a mount without a usable trash gives RecycleBinUnavailable. Other failures are FileError;
// an exception of the status callback (a cancellation) reaches the caller unchanged.
//
//   /home/me/a b.txt         => ~/.local/share/Trash/files/a b.txt, Path=/home/me/a%20b.txt
//   /media/usb/d/x           => /media/usb/.Trash-1000/files/x, Path=d/x (relative to the mount)
//   second /home/me/a b.txt  => ~/.local/share/Trash/files/a b.2.txt
#pragma once

#include "kiv/path_string.h"

#include <functional>
#include <string>
#include <vector>

namespace kiv
{
// Checks the trash of the item's mount first. A missing item is an error.
void moveToRecycleBin(const PathString& itemPath); // throw RecycleBinUnavailable, FileError

// Moves the items in order, telling the callback each item's path before it moves. Items that no
// longer exist are skipped; the first item that cannot be moved ends the batch with its error, and
// the items moved before it stay in the trash.
void moveToRecycleBinBatch(const std::vector<PathString>& itemPaths,
                           const std::function<void(const std::wstring& displayPath)>& notifyDeletionStatus); // throw FileError

// An item to trash and the absolute path its info file records as its origin (the item's own path when
// empty): for items gathered in a temporary folder on the same mount before they go to the trash. The
// status callback is told the recorded path.
struct RecycleBatchItem
{
    PathString itemPath;
    PathString originalPath;
};
void moveCollectedToRecycleBin(const std::vector<RecycleBatchItem>& items,
                           const std::function<void(const std::wstring& displayPath)>& notifyDeletionStatus); // throw FileError

// Returns when the mount of the item's parent folder has a usable trash (made on the way where the
// trash rules say so); an item without parent returns at once. The item itself need not exist.
void checkRecycleBinAvailable(const PathString& itemPath); // throw RecycleBinUnavailable, FileError
}
