/*
 * Deletes the selected rows, first those of the left side, then those of the right, and lets the
 * comparison tree follow item by item. deleteFilesOneSide holds the retry unit: it reads the
 * item's path from the tree, has an ItemDeleter recycle or remove the item on the device, then
 * empties the row's side and sets a new direction. Rows emptied on both sides stay in the tree
 * until EmptyItemsRemover is destroyed, because the selection lists still point at them.
 * deleteItemReportingErrors uses the same deleter for one local path, without a tree.
 */
#include "base/ops/delete_items.h"

#include "afs/device_factory.h"
#include "base/direction_rules.h"
#include "base/item_progress.h"
#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"

namespace mrq
{
namespace
{
using StatReporter = ItemStatReporter<PhaseCallback>;

std::wstring fillPath(const std::wstring& text, const std::wstring& displayPath)
{
    return kiv::replaceCopy(text, L"%x", kiv::quotePath(displayPath));
}

// Deletes single items of one side with the texts translated once; shares the once-per-call
// question about a missing recycle bin with the other side.
class ItemDeleter
{
public:
    ItemDeleter(bool useRecycleBin, bool& recyclerMissingReportOnce, bool& warnRecyclerMissing, PhaseCallback& callback) :
        useRecycleBin_(useRecycleBin),
        recyclerMissingReportOnce_(recyclerMissingReportOnce),
        warnRecyclerMissing_(warnRecyclerMissing),
        callback_(callback)
    {}

    void deleteFile(const AbstractPath& filePath, StatReporter& statReporter)
    {
        // True from recycleOrReportMissing means that the item is gone already; false leads into
        // the permanent branch.
        if (!useRecycleBin_ || !recycleOrReportMissing(filePath, txtRecycleFile_, txtRemoveFile_))
        {
            // After a missing recycle bin the permanent deletion is already in the log as a
            // warning, so the plain status is shown only if the bin was not wanted.
            if (!useRecycleBin_)
                logAndShowStatus(callback_, fillPath(txtRemoveFile_, AFS::getDisplayPath(filePath)));
            AFS::removeFileIfExists(filePath);
        }
        statReporter.addProgress(1, 0);
    }

    // Also used for followed file and folder links, where the link has to go and its target has to
    // stay.
    void deleteSymlink(const AbstractPath& linkPath, StatReporter& statReporter)
    {
        if (!useRecycleBin_ || !recycleOrReportMissing(linkPath, txtRecycleSymlink_, txtRemoveSymlink_))
        {
            if (!useRecycleBin_)
                logAndShowStatus(callback_, fillPath(txtRemoveSymlink_, AFS::getDisplayPath(linkPath)));
            AFS::removeSymlinkPlainAt(linkPath);
        }
        statReporter.addProgress(1, 0);
    }

    // Recycled, the folder is one item; deleted permanently, every item that the device deletes is
    // shown and counted on its own, the folder included.
    void deleteFolder(const AbstractPath& folderPath, StatReporter& statReporter)
    {
        if (useRecycleBin_ && recycleOrReportMissing(folderPath, txtRecycleFolder_, txtRemoveFolder_))
        {
            statReporter.addProgress(1, 0);
            return;
        }
        // The returned callback outlives this lambda's call but refers to the string passed in, so
        // that string must be a member as below; a temporary would dangle during the recursion.
        const auto notifyWith = [&](const std::wstring& text)
        {
            return [&](const std::wstring& displayPath)
            {
                logAndShowStatus(callback_, fillPath(text, displayPath));
                // A folder with two files in it reports three items here, though its row was
                // announced as one.
                statReporter.addProgress(1, 0);
            };
        };
        AFS::removeFolderIfExistsRecursion(folderPath, notifyWith(txtRemoveFile_), notifyWith(txtRemoveSymlink_),
                                           notifyWith(txtRemoveFolder_));
    }

private:
    // False when the device has no recycle bin for the item: the user was asked (once per call) and
    // the permanent deletion is logged as a warning; the caller then deletes permanently.
    bool recycleOrReportMissing(const AbstractPath& itemPath, const std::wstring& recycleText, const std::wstring& permanentText)
    {
        const std::wstring displayPath = AFS::getDisplayPath(itemPath);
        logAndShowStatus(callback_, fillPath(recycleText, displayPath));
        try
        {
            AFS::recycleItemAt(itemPath);
            return true;
        }
        catch (const kiv::RecycleBinUnavailable& e)
        {
            if (!recyclerMissingReportOnce_)
            {
                // Set before asking and kept over retries: if the permanent deletion then fails
                // and the row is run again, the bin is tried again but the user is not asked
                // again.
                recyclerMissingReportOnce_ = true;
                // Asked before anything is deleted, so a CancelProcess thrown here leaves the item
                // in place.
                callback_.reportWarning(e.toString() + L"\n\n" +
                                            kiv::translate(L"Ignore and delete permanently each time the Trash is unavailable?"),
                                        warnRecyclerMissing_);
            }
            // Logged for later items too, when the question is no longer asked, so the log names
            // what did not go to the bin.
            callback_.logMessage(fillPath(permanentText, displayPath) + L" [" + kiv::translate(L"Trash unavailable") + L"]",
                                 PhaseCallback::MsgType::warning);
            return false;
        }
    }

    const bool useRecycleBin_;
    bool& recyclerMissingReportOnce_;
    bool& warnRecyclerMissing_;
    PhaseCallback& callback_;

    const std::wstring txtRemoveFile_ = kiv::translate(L"Deleting file %x");
    const std::wstring txtRemoveSymlink_ = kiv::translate(L"Deleting symbolic link %x");
    const std::wstring txtRemoveFolder_ = kiv::translate(L"Deleting folder %x");
    const std::wstring txtRecycleFile_ = kiv::translate(L"Moving file %x to the Trash");
    const std::wstring txtRecycleSymlink_ = kiv::translate(L"Moving symbolic link %x to the Trash");
    const std::wstring txtRecycleFolder_ = kiv::translate(L"Moving folder %x to the Trash");
};

template <SelectSide side>
void deleteFilesOneSide(const std::vector<FileSystemObject*>& rowsToDelete, bool useRecycleBin, bool& recyclerMissingReportOnce,
                        bool& warnRecyclerMissing, const DirectionMap& directions, PhaseCallback& callback)
{
    ItemDeleter deleter(useRecycleBin, recyclerMissingReportOnce, warnRecyclerMissing, callback);

    for (FileSystemObject* fsObj : rowsToDelete)
        runWithErrorRetry([&]
        {
            // Made anew for each attempt, so that a retry starts its count afresh.
            StatReporter statReporter(1, 0, callback);

            if (fsObj->isEmpty<side>()) // e.g. inside a folder deleted earlier in the list
                return;

            // Read before the model changes: once the side is empty, the path would be made of the
            // other side's name.
            const AbstractPath itemPath = fsObj->getAbstractPath<side>();
            // the model follows only once the device has deleted the item
            visitFSObject(*fsObj, [&](FolderPair& folder)
            {
                // Deleting recursively through a followed link would remove the content of the
                // folder it points to.
                if (folder.isFollowedSymlink<side>())
                    deleter.deleteSymlink(itemPath, statReporter);
                else
                    deleter.deleteFolder(itemPath, statReporter);
                // Empties the children as well: with dir and dir/a.txt both selected in this
                // order, the later row for a.txt is skipped by the check above.
                folder.removeSideRecursively<side>();
            },
            [&](FilePair& file)
            {
                if (file.isFollowedSymlink<side>())
                    deleter.deleteSymlink(itemPath, statReporter);
                else
                    deleter.deleteFile(itemPath, statReporter);
                file.removeSide<side>();
            },
            [&](SymlinkPair& symlink)
            {
                deleter.deleteSymlink(itemPath, statReporter);
                symlink.removeSide<side>();
            });

            // an item gone on both sides keeps its direction until the clean-up removes it
            if (fsObj->getCategory() != CompareCategory::equal)
                if (const std::optional<SyncDirection> dir = directions.afterDeletion<side>(*fsObj))
                    setSyncDirectionRec(*dir, *fsObj);
        }, callback);
}

// Removes the leftovers of the deletion however the operation ends.
class EmptyItemsRemover
{
public:
    explicit EmptyItemsRemover(const FolderPairDirections& directCfgs) : directCfgs_(directCfgs) {}
    // Runs on a normal end and while an exception unwinds, in both cases after the last use of the
    // row pointers, which may not survive the removal.
    ~EmptyItemsRemover()
    {
        for (const auto& [baseFolder, cfg] : directCfgs_)
            baseFolder->removeEmptyItems();
    }
    EmptyItemsRemover(const EmptyItemsRemover&) = delete;
    EmptyItemsRemover& operator=(const EmptyItemsRemover&) = delete;

private:
    const FolderPairDirections& directCfgs_;
};
}

void deleteFiles(const std::vector<FileSystemObject*>& rowsToDeleteOnLeft, const std::vector<FileSystemObject*>& rowsToDeleteOnRight,
                 const FolderPairDirections& directCfgs, bool useRecycleBin, bool& warnRecyclerMissing, ProcessCallback& callback)
{
    // One phase covers both sides: three rows on the left and two on the right announce five
    // items.
    callback.initNewPhase(static_cast<int>(rowsToDeleteOnLeft.size() + rowsToDeleteOnRight.size()), 0, ProcessPhase::none);

    // Declared before directions and before the passes, so that it is destroyed after them.
    const EmptyItemsRemover cleanUp(directCfgs);
    const DirectionMap directions(directCfgs);

    bool recyclerMissingReportOnce = false;
    deleteFilesOneSide<SelectSide::left>(rowsToDeleteOnLeft, useRecycleBin, recyclerMissingReportOnce, warnRecyclerMissing, directions, callback);
    deleteFilesOneSide<SelectSide::right>(rowsToDeleteOnRight, useRecycleBin, recyclerMissingReportOnce, warnRecyclerMissing, directions, callback);
}

std::wstring deleteItemReportingErrors(const PathString& filePath, bool useRecycleBin, bool& recyclerMissingReportOnce,
                                       bool& warnRecyclerMissing, std::vector<PathString>& deletedPaths, PhaseCallback& callback)
{
    // Taken as a plain local path, so that a file name is not interpreted as a path phrase.
    const AbstractPath itemPath = createLocalPath(filePath);
    ItemDeleter deleter(useRecycleBin, recyclerMissingReportOnce, warnRecyclerMissing, callback);

    return runWithErrorRetry([&]
    {
        StatReporter statReporter(1, 0, callback);
        deleter.deleteFile(itemPath, statReporter);
        // The last step of the unit, so a path is recorded once, after the attempt that succeeded;
        // an ignored file is not added.
        deletedPaths.push_back(filePath);
    }, callback);
}
}
