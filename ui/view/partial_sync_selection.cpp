/*
 * Finds the folder pairs in which a selection has work to do, and narrows the model's active flags
 * to that selection for the lifetime of an object. The flags live in the shared model, so whatever
 * runs between constructor and destructor sees the narrowed state. Active flags changed in between
 * do not survive the destructor for items still in the result.
 */
#include "ui/view/partial_sync_selection.h"

#include "base/model_update.h"

#include <algorithm>

namespace mrq
{
bool isActingSyncOperation(SyncOperation op)
{
    return op != SyncOperation::doNothing && op != SyncOperation::equal && op != SyncOperation::unresolvedConflict;
}

std::vector<size_t> getFolderPairsToSync(const FolderComparison& result, const std::vector<FileSystemObject*>& expandedSelection)
{
    // Marking positions first keeps a pair with several acting items from being listed twice and
    // gives result order whatever the order of the selection.
    std::vector<bool> touched(result.size(), false);
    for (const FileSystemObject* item : expandedSelection)
        if (isActingSyncOperation(item->getSyncOperation()))
            for (size_t i = 0; i < result.size(); ++i)
                if (result[i].get() == &item->base())
                    touched[i] = true;

    std::vector<size_t> positions;
    for (size_t i = 0; i < result.size(); ++i)
        if (touched[i])
            positions.push_back(i);
    return positions;
}

SelectionOnlyInclusion::SelectionOnlyInclusion(const FolderComparison& result, const std::vector<FileSystemObject*>& expandedSelection)
{
    // Must be read before the loop below, which switches everything off; afterwards no item would
    // count as included.
    std::vector<FileSystemObject*> toInclude;
    for (FileSystemObject* item : expandedSelection)
        if (item->isActive())
            toInclude.push_back(item);

    for (const std::shared_ptr<BaseFolderPair>& base : result)
    {
        result_.push_back(base);
        const auto remember = [&](FileSystemObject& item)
        {
            if (!item.isActive())
                excludedBefore_.emplace_back(item);
        };
        // The exclusions have to be recorded before the next line clears the flags they are read
        // from.
        visitContainerRecursively(*base, remember, remember, remember);
        setActiveStatusRecursive(false, *base);
    }
    for (FileSystemObject* item : toInclude)
        item->setActive(true);
}

SelectionOnlyInclusion::~SelectionOnlyInclusion()
{
    // Including everything comes first; in the opposite order it would wipe out the restored
    // exclusions.
    for (const std::weak_ptr<BaseFolderPair>& weakBase : result_)
        if (const std::shared_ptr<BaseFolderPair> base = weakBase.lock())
            setActiveStatusRecursive(true, *base);
    for (const ItemRef& ref : excludedBefore_)
        if (FileSystemObject* item = ref.get())
            item->setActive(false);
}
}
