// The texts of sync operations and comparison categories, the tooltip descriptions of an item's
// category and operation, and the short display text of a folder pair. The operation rules
// themselves are members of the comparison tree (getSyncOperation, previewSyncOperation). Texts never
// fail: an unknown value gives an empty text, so does a move operation without a partner.
//
//   getFolderPairDisplayText(/data/Music, gdrive:/x/music) => "Music" (common trailing names, left spelling)
//   getFolderPairDisplayText(/a/x, /b/y)                     => "x | y"
#pragma once

#include "base/file_hierarchy.h"

#include <string>

namespace mrq
{
std::wstring getSyncOperationText(SyncOperation op);
std::wstring getCategoryText(CompareCategory category);

// The side an operation writes; none for doNothing, equal and unresolvedConflict.
std::optional<SelectSide> getWrittenSide(SyncOperation op);

std::wstring getCategoryDescription(const FileSystemObject& item);
std::wstring getSyncOperationDescription(const FileSystemObject& item);

std::wstring getFolderPairDisplayText(const AbstractPath& folderPathLeft, const AbstractPath& folderPathRight);
}
