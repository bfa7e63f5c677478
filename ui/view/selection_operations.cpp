#include "ui/view/selection_operations.h"

#include "base/algorithm.h"
#include "base/direction_rules.h"

#include <algorithm>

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

bool setSyncDirectionOfSelection(const std::vector<FileSystemObject*>& selection, SyncDirection direction)
{
    if (!selectionIncludesNonEqualItem(selection))
        return false;
    for (FileSystemObject* item : selection)
    {
        setSyncDirectionRec(direction, *item);
        setActiveStatus(true, *item);
    }
    return true;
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
