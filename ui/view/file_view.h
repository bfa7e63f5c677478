// The rows of one comparison result as the three file grids show them: every item once in sort order,
// the visible rows that passed the last view filter, split into folder groups, and the lookups of rows
// by item and by folder. The view owns no item: each row is a weak reference, and an item that the
// model destroys reads as absent (null item, skipped row, sorted last). Nothing here reports errors:
// a bad row index gives null, an empty GroupInfo or -1; out of memory ends a call with
// kiv::BadAllocWithSize. Main thread only.
//
//   rows a, b in the base folder, folder F holding c   => unsorted a, b, F, c; groups [a, b] [F, c]
//   folder row hidden, its file shown                  => getRowOfObject(folder) -1, file's group has folderGroupObj = folder
//   any sort or removeInvalidRows                      => rowsOnView() 0 until the next filter
#pragma once

#include "base/column_types.h"
#include "base/file_hierarchy.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <variant>
#include <vector>

namespace mrq
{
class FileView
{
public:
    // The item's address with its light reference: it resolves only while the model keeps the item,
    // and holds nothing that keeps it alive.
    class RowRef
    {
    public:
        RowRef() = default; // no item
        explicit RowRef(FileSystemObject& item) : ref_(item) {}

        // The item while it exists, without taking a hold on it: valid until the model changes. The
        // test reads the base's use count and the item's own removed mark, so a pass over many rows
        // keeps the memory busy in parallel.
        FileSystemObject* get() const { return ref_.get(); }
        // A strong reference for the duration of one operation; null once the item is gone.
        std::shared_ptr<FileSystemObject> lock() const { return ref_.lock(); }
        bool expired() const { return ref_.expired(); }
        // For prefetching only: the address may no longer hold an item.
        const void* address() const { return ref_.address(); }

    private:
        ItemRef ref_;
    };

    struct ViewRow
    {
        RowRef object;
        uint64_t groupIdx = 0;
    };

    struct GroupInfo
    {
        uint64_t groupFirstRow = 0;
        uint64_t groupLastRow = 0; // one past the group's last row
        uint64_t groupIdx = 0;
        uint64_t viewUpdateId = 0;
        FolderPair* folderGroupObj = nullptr; // the folder of the group; null for items directly in a base folder
        FileSystemObject* fsObj = nullptr;    // null when the row's item no longer exists
    };

    struct FolderPairEntry
    {
        const BaseFolderPair* baseFolder;
        AbstractPath folderPathLeft;
        AbstractPath folderPathRight;
    };

    struct ItemStats
    {
        int32_t fileCount = 0; // files and links
        int32_t folderCount = 0;
        uint64_t bytes = 0; // files only
    };

    struct DifferenceViewStats
    {
        int32_t excluded = 0;
        int32_t equal = 0;
        int32_t conflict = 0;
        int32_t leftOnly = 0;
        int32_t rightOnly = 0;
        int32_t leftNewer = 0;
        int32_t rightNewer = 0;
        int32_t different = 0;
        ItemStats statsLeft;
        ItemStats statsRight;
    };

    struct ActionViewStats
    {
        int32_t excluded = 0;
        int32_t equal = 0;
        int32_t conflict = 0;
        int32_t createLeft = 0;
        int32_t createRight = 0;
        int32_t deleteLeft = 0;
        int32_t deleteRight = 0;
        int32_t updateLeft = 0; // updates, renames and complete move pairs on the left
        int32_t updateRight = 0;
        int32_t doNothing = 0;
        ItemStats statsLeft;
        ItemStats statsRight;
    };

    struct SortInfo
    {
        std::variant<ColumnTypeRim, ColumnTypeCenter> sortColumn;
        bool onLeft = false; // always false for a centre column
        bool ascending = false;
    };

    FileView() = default;
    // Rows of every folder pair with at least one base folder off the null device, in tree pre-order:
    // per container its files, its links, then each folder followed by its content.
    explicit FileView(const FolderComparison& folderCmp);

    FileView(const FileView&) = delete;
    FileView& operator=(const FileView&) = delete;

    size_t rowsOnView() const { return viewRows_.size(); }
    size_t rowsTotal() const { return sortedRows_.size(); }

    FileSystemObject* getObject(size_t row) const;
    int64_t getRowOfObject(const FileSystemObject* item) const;
    int64_t getFirstRowInContainer(const ContainerObject* container) const;
    // Out-of-range rows and rows of destroyed items are left out; a repeated row gives a repeated item.
    std::vector<FileSystemObject*> getObjectsOfRows(const std::vector<size_t>& rows) const;
    // The same for the rows [first, end), appended in row order.
    void appendObjectsOfRowRange(size_t first, size_t end, std::vector<FileSystemObject*>& items) const;
    // What every row stands for when the filter hides no item: the top-level items of each folder pair
    // on view, in the unsorted order, a folder standing for its content. None while a row is hidden.
    std::optional<std::vector<FileSystemObject*>> getTopLevelItemsOfFullView() const;
    GroupInfo getGroupInfo(size_t row) const;

    // Drops the rows of destroyed items, keeping the order; the visible rows are empty afterwards.
    void removeInvalidRows();

    DifferenceViewStats applyDifferenceFilter(bool showExcluded, bool showLeftOnly, bool showRightOnly, bool showLeftNewer,
                                              bool showRightNewer, bool showDifferent, bool showEqual, bool showConflict);
    ActionViewStats applyActionFilter(bool showExcluded, bool showCreateLeft, bool showCreateRight, bool showDeleteLeft,
                                      bool showDeleteRight, bool showUpdateLeft, bool showUpdateRight, bool showDoNothing,
                                      bool showEqual, bool showConflict);

    // Both record the sort first and empty the visible rows, also for a column that sorts nothing. An
    // error of the order (a failed natural comparison) leaves every row in its previous place.
    void sortRows(ColumnTypeRim type, ItemPathFormat pathFormat, bool onLeft, bool ascending);
    void sortRows(ColumnTypeCenter type, bool ascending);
    const std::optional<SortInfo>& getSortInfo() const { return currentSort_; }

    const std::vector<FolderPairEntry>& getFolderPairs() const { return folderPairs_; }
    const std::vector<RowRef>& getSortedRows() const { return sortedRows_; }

    // Makes the visible rows the live items for which the predicate holds, calling it once per live
    // item in sort order. Every call takes a new update id; when it gives the rows already on view (a
    // change of directions under filters that keep every row), the rows, groups and lookups stay.
    template <class Predicate>
    void updateView(Predicate pred);

private:
    void clearVisibleRows();
    void beginRebuild();
    void addVisibleRow(FileSystemObject& item, const RowRef& ref);
    // Starts a rebuild whose first rows are the first `keptRows` rows now on view.
    void rebuildFromPrefix(size_t keptRows);
    void takeNewUpdateId();

    template <SelectSide side>
    void sortSideColumn(ColumnTypeRim type, ItemPathFormat pathFormat, bool ascending);

    std::unordered_map<const FileSystemObject*, uint64_t> rowByObject_;
    std::unordered_map<const ContainerObject*, uint64_t> firstRowByContainer_;
    std::vector<uint64_t> groupStartRows_;
    uint64_t viewUpdateId_ = 0;
    std::vector<ViewRow> viewRows_;
    std::vector<RowRef> sortedRows_;
    std::vector<FolderPairEntry> folderPairs_;
    std::optional<SortInfo> currentSort_;

    const ContainerObject* prevGroupContainer_ = nullptr; // state of the rebuild in progress
};

//------------------------------------------------------------------------------------------------

template <class Predicate>
void FileView::updateView(Predicate pred)
{
    // Rebuilding the lookups costs far more than testing each row, so the walk first only compares
    // with the rows on view, and rebuilds from the first row that differs.
    auto it = sortedRows_.begin();
    size_t keptRows = 0;
    for (; it != sortedRows_.end(); ++it)
        if (FileSystemObject* item = it->get())
            if (pred(*item))
            {
                if (keptRows == viewRows_.size() || viewRows_[keptRows].object.address() != item)
                    break;
                ++keptRows;
            }
    if (it == sortedRows_.end() && keptRows == viewRows_.size())
    {
        takeNewUpdateId();
        return;
    }

    rebuildFromPrefix(keptRows);
    if (it == sortedRows_.end())
        return; // only rows at the end went away
    addVisibleRow(*it->get(), *it); // the predicate has passed it already
    for (++it; it != sortedRows_.end(); ++it)
        if (FileSystemObject* item = it->get())
            if (pred(*item))
                addVisibleRow(*item, *it);
}
}
