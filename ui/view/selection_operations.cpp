#include "ui/view/selection_operations.h"

#include "base/algorithm.h"
#include "base/direction_rules.h"
#include "base/item_read_ahead.h"
#include "base/sync/sync_statistics.h"
#include "ui/view/item_kind.h"

#include <algorithm>
#include <optional>
#include <type_traits>
#include <unordered_set>
#include <vector>

namespace mrq
{
namespace
{
bool isMove(SyncOperation op)
{
    return op == SyncOperation::moveLeftFrom || op == SyncOperation::moveLeftTo || op == SyncOperation::moveRightFrom ||
           op == SyncOperation::moveRightTo;
}

bool containsNonEqualItem(ContainerObject& container);

bool isOrHoldsNonEqualItem(FileSystemObject& item)
{
    if (item.getSyncOperation() != SyncOperation::equal)
        return true;
    if (FolderPair* folder = dynamic_cast<FolderPair*>(&item))
        return containsNonEqualItem(*folder);
    return false;
}

// The folders whose content got its direction with them: an item within one needs nothing more.
// Items directly in a base folder pair have no folder above them; only a selection that reaches into
// folders needs the folders looked up, so the set is filled only then.
class FoldersSet
{
public:
    void add(const FolderPair& folder)
    {
        added_.push_back(&folder);
        lastContainer_ = nullptr;
    }

    bool holds(const ContainerObject& container)
    {
        const FolderPair* const folderOfContainer = getFolderOfContainer(container);
        if (!folderOfContainer || added_.empty())
            return false;
        // Rows in the view's order mostly follow one another within a folder.
        if (&container != lastContainer_)
        {
            for (; indexed_ < added_.size(); ++indexed_)
                folders_.insert(added_[indexed_]);
            lastContainer_ = &container;
            lastHeld_ = false;
            for (const FolderPair* folder = folderOfContainer; folder && !lastHeld_; folder = getFolderOfContainer(folder->parent()))
                lastHeld_ = folders_.contains(folder);
        }
        return lastHeld_;
    }

private:
    std::vector<const FolderPair*> added_;
    size_t indexed_ = 0; // added_[0, indexed_) are in folders_
    std::unordered_set<const FolderPair*> folders_;
    const ContainerObject* lastContainer_ = nullptr;
    bool lastHeld_ = false;
};

// The top-level items of a result, one after the other in the view's unsorted order: per base folder
// pair its files, its links, then its folders.
class TopLevelItems
{
public:
    explicit TopLevelItems(const FolderComparison& whole) : whole_(whole) {}

    // Whether the item is the next one; moves past it if so.
    bool takeNext(const FileSystemObject& item)
    {
        const FileSystemObject* next = peek();
        if (next != &item)
            return false;
        ++index_;
        return true;
    }

    bool atEnd() { return peek() == nullptr; }

private:
    const FileSystemObject* peek()
    {
        for (; base_ < whole_.size(); ++base_, list_ = 0)
            for (; list_ < 3; ++list_, index_ = 0)
            {
                const ContainerObject& container = *whole_[base_];
                if (list_ == 0 && index_ < container.files().size())
                    return container.files()[index_];
                if (list_ == 1 && index_ < container.symlinks().size())
                    return container.symlinks()[index_];
                if (list_ == 2 && index_ < container.subfolders().size())
                    return container.subfolders()[index_];
            }
        return nullptr;
    }

    const FolderComparison& whole_;
    size_t base_ = 0;
    int list_ = 0; // files, links, folders
    size_t index_ = 0;
};

// The statistics of the whole result, counted while a direction walk sets its items: kept only when
// the walk set each item of the result exactly once, so that they equal a walk of their own after it.
// That holds when the selected items that start a walk are the result's top-level items in the view's
// unsorted order (select all there). A folder counts after its content and a moved file at the end,
// when what their operations depend on is final. The first conflicts would come in the walk's order,
// not the result's: with any conflict the count is not kept.
class StatisticsOfWalk
{
public:
    explicit StatisticsOfWalk(const FolderComparison& whole) : topLevel_(whole) {}

    // A selected item whose direction is about to be set, with everything below it for a folder.
    void startSelectedItem(const FileSystemObject& item)
    {
        if (complete_)
            complete_ = topLevel_.takeNext(item);
    }

    void add(const FilePair& file)
    {
        if (file.getMovePartner())
            moved_.push_back(&file);
        else
            statistics_.addItem(file);
    }
    void add(const SymlinkPair& link) { statistics_.addItem(link); }
    // after its content
    void add(const FolderPair& folder) { statistics_.addItem(folder); }

    std::optional<SyncStatistics> finish()
    {
        if (!complete_ || !topLevel_.atEnd())
            return std::nullopt;
        for (const FilePair* file : moved_)
            statistics_.addItem(*file);
        if (statistics_.conflictCount() != 0)
            return std::nullopt;
        return std::move(statistics_);
    }

    bool active() const { return complete_; }

private:
    TopLevelItems topLevel_;
    std::vector<const FilePair*> moved_;
    SyncStatistics statistics_;
    bool complete_ = true;
};

// Every item below the container gets the direction and becomes included, in the order of the view's
// unsorted rows: per container its files, its links, then each folder followed by its content.
// Counting: the statistics take each item, a folder after its content; recording: the walk's record
// takes each item. Both are fixed for a walk, so that the step of an item tests neither. True when an
// item was excluded before.
template <bool counting, bool recording>
bool setEachBelow(ContainerObject& container, SyncDirection direction, StatisticsOfWalk* statistics,
                  std::vector<const FileSystemObject*>& walked)
{
    bool included = false;
    const auto set = [&](auto& item)
    {
        included |= setSyncDirectionAndInclude(direction, item);
        if constexpr (recording)
            walked.push_back(&item);
    };
    forEachReadingAhead<ReadAhead::write>(container.files(), [&](FilePair& file)
    {
        set(file);
        if constexpr (counting)
            statistics->add(file);
    });
    forEachReadingAhead<ReadAhead::write>(container.symlinks(), [&](SymlinkPair& link)
    {
        set(link);
        if constexpr (counting)
            statistics->add(link);
    });
    forEachReadingAhead<ReadAhead::write>(container.subfolders(), [&](FolderPair& folder)
    {
        set(folder);
        included |= setEachBelow<counting, recording>(folder, direction, statistics, walked);
        if constexpr (counting)
            statistics->add(folder);
    });
    return included;
}

bool setEachBelow(ContainerObject& container, SyncDirection direction, StatisticsOfWalk* statistics,
                  std::vector<const FileSystemObject*>& walked, bool recording)
{
    if (statistics)
        return recording ? setEachBelow<true, true>(container, direction, statistics, walked)
                         : setEachBelow<true, false>(container, direction, statistics, walked);
    return recording ? setEachBelow<false, true>(container, direction, statistics, walked)
                     : setEachBelow<false, false>(container, direction, statistics, walked);
}

bool containsNonEqualItem(ContainerObject& container)
{
    for (FilePair* file : container.files())
        if (file->getSyncOperation() != SyncOperation::equal)
            return true;
    for (SymlinkPair* link : container.symlinks())
        if (link->getSyncOperation() != SyncOperation::equal)
            return true;
    for (FolderPair* folder : container.subfolders())
        if (isOrHoldsNonEqualItem(*folder))
            return true;
    return false;
}
}

bool selectionIncludesNonEqualItem(const std::vector<FileSystemObject*>& selection)
{
    return std::any_of(selection.begin(), selection.end(), [](FileSystemObject* item) { return isOrHoldsNonEqualItem(*item); });
}

std::vector<FileSystemObject*> expandSelectionForPartialSync(const std::vector<FileSystemObject*>& selection)
{
    std::vector<FileSystemObject*> expanded;
    for (FileSystemObject* item : selection)
        visitFSObjectRecursively(*item, [&](FolderPair& folder) { expanded.push_back(&folder); },
                                 [&](FilePair& file)
                                 {
                                     expanded.push_back(&file);
                                     if (isMove(file.getSyncOperation()))
                                         if (FilePair* partner = file.getMovePartner())
                                             expanded.push_back(partner);
                                 },
                                 [&](SymlinkPair& link) { expanded.push_back(&link); });

    std::sort(expanded.begin(), expanded.end());
    expanded.erase(std::unique(expanded.begin(), expanded.end()), expanded.end());
    return expanded;
}

namespace
{
DirectionChange setSyncDirectionOfSelection(const std::vector<FileSystemObject*>& selection, SyncDirection direction,
                                            StatisticsOfWalk* statistics)
{
    if (!selectionIncludesNonEqualItem(selection))
        return DirectionChange::none;

    // Each item once: one below a folder set before it got its direction with it. The view lists a
    // folder's content right after it, in the order of the walk below, unless it is sorted otherwise:
    // the selection's next items are then found in the walk's record without reading them again.
    // An item set a second time (a sorted view) gets the state it has.
    FoldersSet setFolders;
    std::vector<const FileSystemObject*> walked;
    size_t walkedNext = 0;
    bool included = false;
    bool counting = statistics != nullptr;
    const auto setOne = [&](auto& item)
    {
        included |= setSyncDirectionAndInclude(direction, item);
        if (counting)
            statistics->add(item);
    };
    constexpr size_t readAhead = 8; // for the items between walks: the folders of a whole selection
    for (size_t i = 0; i < selection.size(); ++i)
    {
        if (i + readAhead < selection.size())
            readAheadItem<ReadAhead::write>(selection[i + readAhead]);
        FileSystemObject* const item = selection[i];
        if (walkedNext < walked.size())
        {
            const auto found = std::find(walked.begin() + static_cast<ptrdiff_t>(walkedNext), walked.end(), item);
            walkedNext = static_cast<size_t>(found - walked.begin()) + (found != walked.end() ? 1 : 0);
            if (found != walked.end())
                continue;
        }
        if (setFolders.holds(item->parent()))
            continue;
        if (counting)
        {
            statistics->startSelectedItem(*item);
            counting = statistics->active();
        }
        visitFSObject(*item, [&](FolderPair& folder)
        {
            included |= setSyncDirectionAndInclude(direction, folder);
            walked.clear();
            walkedNext = 0;
            // only when the selection goes on inside the folder
            const bool recordWalk = i + 1 < selection.size() && &selection[i + 1]->parent() == static_cast<ContainerObject*>(&folder);
            included |= setEachBelow(folder, direction, counting ? statistics : nullptr, walked, recordWalk);
            if (counting)
                statistics->add(folder);
            setFolders.add(folder);
        }, setOne, setOne);
    }
    return included ? DirectionChange::inclusion : DirectionChange::directions;
}
}

DirectionChange setSyncDirectionOfSelection(const std::vector<FileSystemObject*>& selection, SyncDirection direction)
{
    return setSyncDirectionOfSelection(selection, direction, nullptr);
}

DirectionChange setSyncDirectionOfSelection(const std::vector<FileSystemObject*>& selection, SyncDirection direction,
                                            const FolderComparison& whole, std::optional<SyncStatistics>& statisticsOfWhole)
{
    StatisticsOfWalk statistics(whole);
    const DirectionChange change = setSyncDirectionOfSelection(selection, direction, &statistics);
    statisticsOfWhole = change == DirectionChange::none ? std::nullopt : statistics.finish();
    return change;
}

bool setIncludedOfSelection(const std::vector<FileSystemObject*>& selection, bool include)
{
    for (FileSystemObject* item : selection)
        setActiveStatus(include, *item);
    return !selection.empty();
}

std::wstring getClipboardTextOfItemPaths(const std::vector<FileSystemObject*>& selectionLeft,
                                         const std::vector<FileSystemObject*>& selectionRight)
{
    std::wstring text;
    bool first = true;
    const auto add = [&](const AbstractPath& path)
    {
        if (!first)
            text += L'\n';
        first = false;
        text += AbstractFileSystem::getDisplayPath(path);
    };
    for (const FileSystemObject* item : selectionLeft)
        add(item->getAbstractPath<SelectSide::left>());
    for (const FileSystemObject* item : selectionRight)
        add(item->getAbstractPath<SelectSide::right>());
    return text;
}

std::wstring getClipboardTextOfGridRows(const std::vector<size_t>& rows, const std::vector<int32_t>& visibleColumnTypes,
                                        const std::function<std::wstring(size_t row, int32_t columnType)>& cellText)
{
    std::wstring text;
    for (const size_t row : rows)
    {
        for (size_t col = 0; col < visibleColumnTypes.size(); ++col)
        {
            if (col != 0)
                text += L'\t';
            text += cellText(row, visibleColumnTypes[col]);
        }
        text += L'\n';
    }
    return text;
}
}
