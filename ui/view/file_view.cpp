/*
 * Flattens the folder tree of a comparison into one list of weak row references, and derives from
 * it the visible rows with their groups and lookups. The constructor fills the full list but
 * leaves the view empty until updateView in the header runs a filter. That walk keeps the leading
 * rows that still match, replays them through rebuildFromPrefix and hands later matches to
 * addVisibleRow. Rows have to be added in view order, because each one's group depends on the row
 * before it. The lookups then answer from the tables built there.
 */
#include "ui/view/file_view.h"

#include "ui/view/item_kind.h"

#include <algorithm>

namespace mrq
{
namespace
{
// Shared by every view of the process, so no two rebuilds carry one number. Main thread only.
uint64_t rebuildCounter = 0;

// Reads only the folders: the row list is then made in one allocation, not grown a million rows long.
size_t countRowsOf(const ContainerObject& container)
{
    size_t rows = container.files().size() + container.symlinks().size() + container.subfolders().size();
    // Subfolders already count as rows above, so the recursion adds just their content: a, b and F
    // give 3, and c inside F makes it 4.
    for (FolderPair* folder : container.subfolders())
        rows += countRowsOf(*folder);
    return rows;
}

void appendRowsOf(ContainerObject& container, std::vector<FileView::RowRef>& rows)
{
    for (FilePair* file : container.files())
        rows.emplace_back(*file);
    for (SymlinkPair* link : container.symlinks())
        rows.emplace_back(*link);
    for (FolderPair* folder : container.subfolders())
    {
        rows.emplace_back(*folder);
        appendRowsOf(*folder, rows);
    }
}
}

FileView::FileView(const FolderComparison& folderCmp)
{
    size_t rows = 0;
    for (const std::shared_ptr<BaseFolderPair>& baseFolder : folderCmp)
        rows += countRowsOf(*baseFolder);
    // An upper bound, as the count includes pairs that the loop below skips.
    sortedRows_.reserve(rows);
    for (const std::shared_ptr<BaseFolderPair>& baseFolder : folderCmp)
    {
        const AbstractPath& pathLeft = baseFolder->getFolderPath<SelectSide::left>();
        const AbstractPath& pathRight = baseFolder->getFolderPath<SelectSide::right>();
        if (AbstractFileSystem::isNullDevice(pathLeft) && AbstractFileSystem::isNullDevice(pathRight))
            continue;
        appendRowsOf(*baseFolder, sortedRows_);
        folderPairs_.push_back({baseFolder.get(), pathLeft, pathRight});
    }
}

void FileView::clearVisibleRows()
{
    viewRows_.clear();
    groupStartRows_.clear();
    rowByObject_.clear();
    firstRowByContainer_.clear();
}

void FileView::beginRebuild()
{
    clearVisibleRows();
    takeNewUpdateId();
    // Without this the first row could match the last group of the previous build and open no
    // group, leaving the index size() - 1 to wrap around.
    prevGroupContainer_ = nullptr;
    viewRows_.reserve(sortedRows_.size());
    rowByObject_.reserve(sortedRows_.size());
}

void FileView::addVisibleRow(FileSystemObject& item, const RowRef& ref)
{
    const uint64_t row = viewRows_.size();
    rowByObject_.emplace(&item, row);

    for (const ContainerObject* container = &item.parent();;)
    {
        // emplace keeps an existing entry, so the first row to reach a container wins. A folder
        // whose own row is hidden thus still leads to its first visible descendant.
        if (!firstRowByContainer_.emplace(container, row).second)
            break; // its ancestors were entered with an earlier row
        const FolderPair* folder = getFolderOfContainer(*container);
        if (!folder)
            break;
        container = &folder->parent();
    }

    // A folder row always opens a group; another item opens one when its container differs from
    // the previous row's. Rows a, b, F, c (c inside F) start groups at 0 and 2: c continues F's
    // group. In other sort orders one folder can have several groups.
    const ContainerObject* groupContainer = nullptr;
    if (getItemKind(item) == ItemKind::folder)
    {
        groupContainer = static_cast<const FolderPair*>(&item);
        groupStartRows_.push_back(row);
    }
    else
    {
        groupContainer = &item.parent();
        if (groupContainer != prevGroupContainer_)
            groupStartRows_.push_back(row);
    }
    prevGroupContainer_ = groupContainer;

    viewRows_.push_back({ref, groupStartRows_.size() - 1});
}

void FileView::takeNewUpdateId()
{
    // Incremented before use, so 0 remains the id of a view that was never rebuilt.
    viewUpdateId_ = ++rebuildCounter;
}

void FileView::rebuildFromPrefix(size_t keptRows)
{
    // Moved out first because beginRebuild clears viewRows_. The kept rows must refer to live
    // items, as each is dereferenced below; updateView has just resolved them.
    std::vector<ViewRow> previous = std::move(viewRows_);
    beginRebuild();
    for (size_t row = 0; row < keptRows; ++row)
        addVisibleRow(*previous[row].object.get(), previous[row].object);
}

FileSystemObject* FileView::getObject(size_t row) const
{
    if (row < viewRows_.size())
        return viewRows_[row].object.get();
    return nullptr;
}

int64_t FileView::getRowOfObject(const FileSystemObject* item) const
{
    // The pointer serves as a key and is not dereferenced; null is never entered, so it gives -1.
    auto it = rowByObject_.find(item);
    return it == rowByObject_.end() ? -1 : static_cast<int64_t>(it->second);
}

int64_t FileView::getFirstRowInContainer(const ContainerObject* container) const
{
    auto it = firstRowByContainer_.find(container);
    return it == firstRowByContainer_.end() ? -1 : static_cast<int64_t>(it->second);
}

std::vector<FileSystemObject*> FileView::getObjectsOfRows(const std::vector<size_t>& rows) const
{
    std::vector<FileSystemObject*> items;
    items.reserve(rows.size());
    for (size_t row : rows)
        if (FileSystemObject* item = getObject(row))
            items.push_back(item);
    return items;
}

void FileView::appendObjectsOfRowRange(size_t first, size_t end, std::vector<FileSystemObject*>& items) const
{
    constexpr size_t readAhead = 16; // each row's test reads its item's control block
    // Clamping keeps both the row and the prefetch index in bounds; a first at or past the end
    // appends nothing.
    end = std::min(end, viewRows_.size());
    for (size_t row = first; row < end; ++row)
    {
        if (row + readAhead < end)
            __builtin_prefetch(viewRows_[row + readAhead].object.address());
        if (FileSystemObject* item = viewRows_[row].object.get())
            items.push_back(item);
    }
}

std::optional<std::vector<FileSystemObject*>> FileView::getTopLevelItemsOfFullView() const
{
    // Items are never added to a result once it is on view: the rows of every item are all its live items.
    if (viewRows_.size() != sortedRows_.size())
        return std::nullopt;
    std::vector<FileSystemObject*> items;
    for (const FolderPairEntry& pair : folderPairs_)
    {
        const ContainerObject& base = *pair.baseFolder;
        for (FilePair* file : base.files())
            items.push_back(file);
        for (SymlinkPair* link : base.symlinks())
            items.push_back(link);
        for (FolderPair* folder : base.subfolders())
            items.push_back(folder);
    }
    return items;
}

FileView::GroupInfo FileView::getGroupInfo(size_t row) const
{
    if (row >= viewRows_.size())
        return {};
    GroupInfo info;
    info.groupIdx = viewRows_[row].groupIdx;
    info.groupFirstRow = groupStartRows_[info.groupIdx];
    // A group ends where the next one starts, the last at the row count: with starts 0 and 2 and 5
    // rows, the groups are [0, 2) and [2, 5).
    info.groupLastRow = info.groupIdx + 1 < groupStartRows_.size() ? groupStartRows_[info.groupIdx + 1] : viewRows_.size();
    info.viewUpdateId = viewUpdateId_;
    info.fsObj = getObject(row);
    if (info.fsObj)
        info.folderGroupObj = getItemKind(*info.fsObj) == ItemKind::folder ? static_cast<FolderPair*>(info.fsObj)
                                                                           : getFolderOfContainer(info.fsObj->parent());
    return info;
}

void FileView::removeInvalidRows()
{
    std::erase_if(sortedRows_, [](const RowRef& ref) { return ref.expired(); });
    // Rows, group indexes and lookup keys would otherwise still refer to destroyed items, whose
    // addresses may be reused.
    clearVisibleRows();
}
}
