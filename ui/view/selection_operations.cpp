#include "ui/view/selection_operations.h"

#include "base/algorithm.h"
#include "base/direction_rules.h"
#include "base/item_read_ahead.h"
#include "ui/view/item_kind.h"

#include <algorithm>
#include <unordered_set>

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

// Every item below the container in the order of the view's unsorted rows: per container its files,
// its links, then each folder followed by its content.
template <class Fun>
void forEachBelow(ContainerObject& container, Fun& fun)
{
    forEachReadingAhead<ReadAhead::write>(container.files(), fun);
    forEachReadingAhead<ReadAhead::write>(container.symlinks(), fun);
    forEachReadingAhead<ReadAhead::write>(container.subfolders(), [&](FolderPair& folder)
    {
        fun(folder);
        forEachBelow(folder, fun);
    });
}

bool isOrHoldsNonEqualItem(FileSystemObject& item)
{
    if (item.getSyncOperation() != SyncOperation::equal)
        return true;
    if (FolderPair* folder = dynamic_cast<FolderPair*>(&item))
        return containsNonEqualItem(*folder);
    return false;
}

// The folders whose content got its direction with them: an item within one needs nothing more.
class FoldersSet
{
public:
    void add(const FolderPair& folder)
    {
        folders_.insert(&folder);
        lastContainer_ = nullptr;
    }

    bool holds(const ContainerObject& container)
    {
        if (folders_.empty())
            return false;
        // Rows in the view's order mostly follow one another within a folder.
        if (&container != lastContainer_)
        {
            lastContainer_ = &container;
            lastHeld_ = false;
            for (const FolderPair* folder = getFolderOfContainer(container); folder && !lastHeld_;
                 folder = getFolderOfContainer(folder->parent()))
                lastHeld_ = folders_.contains(folder);
        }
        return lastHeld_;
    }

private:
    std::unordered_set<const FolderPair*> folders_;
    const ContainerObject* lastContainer_ = nullptr;
    bool lastHeld_ = false;
};

bool containsNonEqualItem(ContainerObject& container)
{
    for (const std::shared_ptr<FilePair>& file : container.files())
        if (file->getSyncOperation() != SyncOperation::equal)
            return true;
    for (const std::shared_ptr<SymlinkPair>& link : container.symlinks())
        if (link->getSyncOperation() != SyncOperation::equal)
            return true;
    for (const std::shared_ptr<FolderPair>& folder : container.subfolders())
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

DirectionChange setSyncDirectionOfSelection(const std::vector<FileSystemObject*>& selection, SyncDirection direction)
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
    const auto setOne = [&](FileSystemObject& item) { included |= setSyncDirectionAndInclude(direction, item); };
    const auto setBelow = [&](FileSystemObject& item)
    {
        setOne(item);
        walked.push_back(&item);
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
        visitFSObject(*item, [&](FolderPair& folder)
        {
            setOne(folder);
            walked.clear();
            walkedNext = 0;
            forEachBelow(folder, setBelow);
            setFolders.add(folder);
        }, setOne, setOne);
    }
    return included ? DirectionChange::inclusion : DirectionChange::directions;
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
