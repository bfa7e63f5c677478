// The overview tree of a comparison result: folder pairs, their folders nested as on disk and a
// "Files" row per folder for the files and links directly in it, each row with the items and bytes it
// covers under the current view filter and its whole-percent share of its parent's bytes. Rows are a
// flat list in which a row is expanded exactly when the next row is deeper. The view owns no item:
// a row whose folder the model destroyed gives a null node and sorts last. Nothing here reports
// errors; out of memory ends a call with std::bad_alloc. Main thread only.
//
//   one folder pair                         => no pair row: its folders and Files row are the top level
//   one folder pair holding only files      => a single Files row
//   three rows of 1 byte each               => 34 %, 33 %, 33 %
//   folder Docs left, Docs2 right           => row text "Docs | Docs2"
#pragma once

#include "base/file_hierarchy.h"
#include "base/settings_enums.h"
#include "base/sync/sync_statistics.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace mrq
{
class TreeView
{
public:
    enum class RowKind
    {
        pair,
        folder,
        files,
    };

    enum class RowState
    {
        expanded,
        reduced,
        empty,
    };

    struct SortOrder
    {
        ColumnTypeTree column = ColumnTypeTree::bytes;
        bool ascending = false;
        bool operator==(const SortOrder&) const = default;
    };

    // A folder of the model, or a base folder pair, as long as the model keeps it.
    class ContainerRef
    {
    public:
        ContainerRef() = default;
        explicit ContainerRef(FolderPair& folder) : container_(&folder), folder_(folder) {}
        explicit ContainerRef(const std::shared_ptr<BaseFolderPair>& base) : container_(base.get()), base_(base) {}
        ContainerObject* get() const { return (folder_.address() ? folder_.expired() : base_.expired()) ? nullptr : container_; }
        // For a lookup only: the address may no longer hold the folder.
        const ContainerObject* address() const { return container_; }
        // For read-ahead only: the object whose state get() reads.
        const void* ownerAddress() const { return folder_.address() ? folder_.address() : container_; }

    private:
        ContainerObject* container_ = nullptr;
        ItemRef folder_;                     // a folder pair
        std::weak_ptr<BaseFolderPair> base_; // a base folder pair
    };

    struct FolderStats
    {
        uint64_t bytesTotal = 0;  // counted files below, subfolders included
        uint64_t bytesDirect = 0; // counted files directly inside
        int32_t itemsTotal = 0;   // counted items below; a counted folder is one item too
        int32_t itemsDirect = 0;  // counted files and links directly inside
        std::vector<FolderStats> subFolders;
        bool hasFilesRow = false; // direct files or links beside kept subfolders
        ContainerRef source;
    };

    struct PairStats : FolderStats
    {
        std::wstring displayText;
    };

    struct Row
    {
        uint32_t depth = 0;
        int share = 0; // percent of the bytes of the parent's children
        const FolderStats* stats = nullptr; // a Files row: the folder whose direct files it stands for
        RowKind kind = RowKind::pair;
    };

    // Made anew for each call; owned by the caller, who drops it after use.
    struct Node
    {
        virtual ~Node() = default;
        int share = 0;
        uint64_t bytes = 0;
        int items = 0;
        int depth = 0;
        RowState state = RowState::empty;
    };
    struct FilesNode : Node
    {
        std::vector<FileSystemObject*> fileItems; // the passing files, then the passing links
    };
    struct DirNode : Node
    {
        FolderPair* folderPair = nullptr;
    };
    struct RootNode : Node
    {
        BaseFolderPair* baseFolderPair = nullptr;
        std::wstring displayText;
    };

    TreeView() = default; // empty, sorted by size descending
    // Keeps the pairs with a base folder off the null device on at least one side.
    TreeView(const FolderComparison& folderCmp, SortOrder sortOrder);

    TreeView(const TreeView&) = delete;
    TreeView& operator=(const TreeView&) = delete;

    // The filters walk every item of the view's pairs. Given `statistics`, the same walk adds every
    // item to it, shown or not, in the order of SyncStatistics(FolderComparison): for a view that
    // covers the result, the statistics of the whole result without a walk of their own.
    void applyDifferenceFilter(bool showExcluded, bool showLeftOnly, bool showRightOnly, bool showLeftNewer, bool showRightNewer,
                               bool showDifferent, bool showEqual, bool showConflict, SyncStatistics* statistics = nullptr);
    void applyActionFilter(bool showExcluded, bool showCreateLeft, bool showCreateRight, bool showDeleteLeft, bool showDeleteRight,
                           bool showUpdateLeft, bool showUpdateRight, bool showDoNothing, bool showEqual, bool showConflict,
                           SyncStatistics* statistics = nullptr);
    // The view is of exactly these folder pairs, in their order (none left out, none gone).
    bool covers(const FolderComparison& folderCmp) const;

    size_t rowsTotal() const { return rows_.size(); }
    std::unique_ptr<Node> getNodeOfRow(size_t row) const;
    RowState getRowState(size_t row) const;
    // From the stored rows, also for a row whose folder is gone; 0 out of range.
    uint32_t getRowDepth(size_t row) const { return row < rows_.size() ? rows_[row].depth : 0; }
    void expandRow(size_t row);
    void collapseRow(size_t row);

    // Re-sorts every level, keeping what is expanded.
    void setSortOrder(SortOrder sortOrder);
    SortOrder getSortOrder() const { return sortOrder_; }

    // Both sides' names when they differ: "left | right".
    static std::wstring getFolderRowText(const FolderPair& folder);

    using PassTest = std::function<bool(const FileSystemObject&)>;

private:
    using ExpandedSet = std::unordered_set<const ContainerObject*>;

    // `pass` tests one FileSystemObject; a template, so that the walk calls it without an indirection.
    template <class Pass>
    void applyFilter(const Pass& pass, SyncStatistics* statistics);
    // The pair row is left out when the comparison has one configured pair.
    bool singlePairMode() const { return folderPairs_.size() == 1; }
    ExpandedSet collectExpanded() const;
    void rebuildRows(const ExpandedSet& expanded);
    std::vector<Row> makeChildRows(const FolderStats& stats, uint32_t depth) const;
    void sortLevel(std::vector<Row>& rows) const;

    std::vector<Row> rows_;
    std::vector<PairStats> pairViews_;
    PassTest viewFilter_;
    std::vector<std::weak_ptr<BaseFolderPair>> folderPairs_;
    SortOrder sortOrder_;
};

// Whole percentages of the values that add up to exactly 100 (all 0 for a zero sum); the points left
// over after rounding down go to the largest remainders.
//   {1, 1, 1} => {34, 33, 33}      {0, 0} => {0, 0}      {1, 3} => {25, 75}
std::vector<int> assignPercentages(const std::vector<uint64_t>& values);
}
