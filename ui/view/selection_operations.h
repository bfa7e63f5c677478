// The operations on selected items of the comparison result that need no window: whether a selection
// holds anything to synchronise, the selection a partial synchronisation works on, setting a direction
// or the included state, and the clipboard texts of a selection. A selection is a list of items of the
// current result, built for one command. Nothing here fails.
//
//   folder equal, a file below it left newer      => selectionIncludesNonEqualItem true
//   the left half of a move selected              => expandSelectionForPartialSync holds both halves
//   paths of two left items and one right item    => three lines, no final line feed
#pragma once

#include "base/file_hierarchy.h"
#include "base/sync/sync_statistics.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mrq
{
// True at the first file or link, or folder of its own, whose operation is not "equal", looking into
// equal folders at any depth; excluded items count like the others.
bool selectionIncludesNonEqualItem(const std::vector<FileSystemObject*>& selection);

// Every selected item with everything below it, and the partner of each moved file, each once; in no
// particular order.
std::vector<FileSystemObject*> expandSelectionForPartialSync(const std::vector<FileSystemObject*>& selection);

// What setting a direction through a selection changed, so that the window refreshes no more than that.
enum class DirectionChange
{
    none,       // nothing equal-free in the selection: nothing to refresh
    directions, // directions only: categories and included states are as they were
    inclusion,  // excluded items became included too: what the view filter shows can change
};

// Each item and everything below it get the direction and become included; only when the selection
// holds a non-equal item. An item below a selected folder is set once, with the folder.
DirectionChange setSyncDirectionOfSelection(const std::vector<FileSystemObject*>& selection, SyncDirection direction);
// The same; when the selection reached every item of `whole` (all its rows selected), also the
// statistics of `whole` afterwards, counted in the same walk: none otherwise, a pass of their own is
// then needed.
DirectionChange setSyncDirectionOfSelection(const std::vector<FileSystemObject*>& selection, SyncDirection direction,
                                            const FolderComparison& whole, std::optional<SyncStatistics>& statisticsOfWhole);

// Each item and everything below it included or excluded. False for an empty selection: nothing to refresh.
bool setIncludedOfSelection(const std::vector<FileSystemObject*>& selection, bool include);

// The display path of each left item on the left side, then of each right item on the right side
// (also where it is missing), separated by line feeds.
std::wstring getClipboardTextOfItemPaths(const std::vector<FileSystemObject*>& selectionLeft,
                                         const std::vector<FileSystemObject*>& selectionRight);

// The cells of each row, tab-separated, each row ended by a line feed.
std::wstring getClipboardTextOfGridRows(const std::vector<size_t>& rows, const std::vector<int32_t>& visibleColumnTypes,
                                        const std::function<std::wstring(size_t row, int32_t columnType)>& cellText);
}
