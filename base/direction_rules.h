// The rules that both direction passes (by category and by change since the last synchronisation)
// apply alike: leftovers of an interrupted run and the conflict texts. Nothing here fails.
//
//   file leftOnly "a-1f2e.mwr_tmp"                 => direction left (a leftover temporary file is deleted)
//   folder rightOnly "RecycleBin~3fa2.mwr_tmp"     => direction right for it and everything below it
//   file leftOnly "notes.mwr_tmp"                  => no rule (the user's own file, not one of ours)
//   link leftOnly "c-1f2e.mwr_tmp"                 => no rule (a link is never a temporary item of ours)
#pragma once

#include "base/file_hierarchy.h"
#include "base/structures.h"

#include <optional>

namespace mrq
{
// A file an interrupted run leaves behind (a copy or a database save, by the name forms the program
// writes); the relative path's last component decides.
bool isTemporaryFilePath(const PathString& relativePath);

// The direction that removes a leftover temporary file or folder from the one side that has it; none
// for every other item.
std::optional<SyncDirection> getLeftoverDirection(const FilePair& file);
std::optional<SyncDirection> getLeftoverDirection(const FolderPair& folder);

// The direction for the item unless it is equal, and for a folder for everything below it that is
// not equal; conflict texts are cleared.
void setSyncDirectionRec(SyncDirection dir, FileSystemObject& item);

// The direction for the item unless it is equal, and the item included; an item already in that state
// is not touched (no change notice). True when it was excluded before. Item: FileSystemObject or one
// kind of item, whose inline category a walk over many items then reads without a call.
template <class Item>
bool setSyncDirectionAndInclude(SyncDirection dir, Item& item)
{
    if (item.getCategory() != CompareCategory::equal && (item.getSyncDir() != dir || item.hasSyncDirConflict()))
        item.setSyncDir(dir);
    if (item.isActive())
        return false;
    item.setActive(true);
    return true;
}

// "Cannot determine sync-direction:" + line feed + four spaces + the reason, all translated.
Utf8String getDirectionConflictText(const wchar_t* reason);
}
