/*
 * Copies selected rows of a comparison, taken from either side, into one other folder. Rows
 * missing on their side are filtered out first, and the rest are announced as a phase with item
 * and byte totals. Then the left rows and after them the right rows are copied, each inside its
 * own error-retry call. Files and links go through a helper that handles overwriting and a missing
 * parent folder, while folders are simply created. The comparison tree itself is only read.
 */
#include "base/ops/copy_items.h"

#include "afs/device_factory.h"
#include "base/item_progress.h"
#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"

#include <functional>
#include <optional>

namespace mrq
{
namespace
{
using StatReporter = ItemStatReporter<PhaseCallback>;

// Runs copyItemPlain, handing it the deletion of an existing target. When the copy fails and the
// target does not exist, a missing parent folder is taken as the cause: it is created and the copy
// runs once more, with nothing to delete. A target that is the source itself (copied into the folder
// it comes from, also through a link to that folder) is never deleted: the copy then fails on the
// existing target instead of losing it.
template <class Function>
void copyItemWithOverwrite(const AbstractPath& sourcePath, const AbstractPath& targetPath, bool overwriteIfExists, Function copyItemPlain)
{
    // Holds a failed deletion instead of throwing it inside the copy. It is reported later only if
    // the copy fails as well and the target is still there.
    std::optional<kiv::FileError> deletionError;
    // Decided by identity before anything is deleted: the paths' texts differ through a folder link.
    const bool targetIsSource = overwriteIfExists && AFS::isSameItem(sourcePath, targetPath);
    // The copy step decides when to call this. It does nothing if overwriting is not wanted or the
    // target is the source.
    const std::function<void()> deleteTargetItem = [&]
    {
        if (overwriteIfExists && !targetIsSource)
            try
            {
                AFS::removeFilePlain(targetPath); // a missing target costs nothing
            }
            catch (const kiv::FileError& e) { deletionError = e; }
    };

    try
    {
        copyItemPlain(deleteTargetItem);
    }
    catch (const kiv::FileError&)
    {
        // If the existence check itself fails, the target counts as missing. The second attempt
        // then runs, and its own error is what gets reported.
        bool targetExists = true;
        try
        {
            targetExists = AFS::getItemTypeIfExists(targetPath).has_value();
        }
        catch (const kiv::FileError&) { targetExists = false; }

        if (targetExists)
        {
            if (deletionError)
                throw *deletionError; // overwriting was wanted and failed
            // Rethrows the error of the copy; the inner try block has already finished and does
            // not affect it.
            throw;
        }

        // A path without a parent skips this step, and the copy is simply tried again. An error
        // while creating the folders replaces the first one.
        if (const std::optional<AbstractPath> parentPath = AFS::getParentPath(targetPath))
            AFS::createMissingFolders(*parentPath);
        // The function passed here is empty, so a copyItemPlain that calls it directly must test
        // it first. An error from this second run goes to the caller; there is no third.
        copyItemPlain(std::function<void()>());
    }
}

// Each row must exist on the given side, which existingOn ensures beforehand, because its name,
// path and attributes are read from there.
template <SelectSide side>
void copyToAlternateFolderFrom(const std::vector<const FileSystemObject*>& rowsToCopy, const AbstractPath& targetFolderPath,
                               bool keepRelPaths, bool overwriteIfExists, PhaseCallback& callback)
{
    // Translated once for all rows; the placeholder is filled in for each item.
    const std::wstring txtCreatingFile = kiv::translate(L"Creating file %x");
    const std::wstring txtCreatingFolder = kiv::translate(L"Creating folder %x");
    const std::wstring txtCreatingLink = kiv::translate(L"Creating symbolic link %x");

    for (const FileSystemObject* fsObj : rowsToCopy)
        runWithErrorRetry([&]
        {
            // For "sub/a.txt" the target is "sub/a.txt" below the folder with keepRelPaths and
            // "a.txt" without it. In the second case "x/a.txt" and "y/a.txt" share one target, so
            // overwriteIfExists decides what happens to the later one.
            const PathString relPath = keepRelPaths ? fsObj->getRelativePath<side>() : fsObj->getItemName<side>();
            const AbstractPath sourcePath = fsObj->getAbstractPath<side>();
            const AbstractPath targetPath = AFS::appendRelPath(targetFolderPath, relPath);
            const auto statusFor = [&](const std::wstring& text)
            {
                return kiv::replaceCopy(text, L"%x", kiv::quotePath(AFS::getDisplayPath(targetPath)));
            };

            visitFSObject(*fsObj, [&](const FolderPair& /*folder*/)
            {
                // Only the folder itself is created. Its contents are copied only if they have
                // rows of their own.
                StatReporter statReporter(1, 0, callback);
                logAndShowStatus(callback, statusFor(txtCreatingFolder));
                AFS::createMissingFolders(targetPath); // an existing folder is no error
                statReporter.addProgress(1, 0);
            },
            [&](const FilePair& file)
            {
                const FileAttributes attr = file.getAttributes<side>();
                // Created inside the retried block, so each attempt gets its own reporter. The
                // item is counted as the last step, which an exception skips.
                StatReporter statReporter(1, static_cast<int64_t>(attr.fileSize), callback);
                const std::wstring statusText = statusFor(txtCreatingFile);
                logAndShowStatus(callback, statusText);
                ItemPercentReporter percentReporter(statusText, static_cast<int64_t>(attr.fileSize), statReporter);

                copyItemWithOverwrite(sourcePath, targetPath, overwriteIfExists, [&](const std::function<void()>& deleteTargetItem)
                {
                    // Source time, size and print are the values stored in the tree, not read
                    // again here. The deletion is handed on so that copyFileViaTemp can choose the
                    // moment for it.
                    const AFS::FileCopyResult result =
                        AFS::copyFileViaTemp(sourcePath, {attr.modTime, attr.fileSize, attr.filePrint}, targetPath,
                                             false /*copyFilePermissions*/, true /*failSafeFileCopy*/, deleteTargetItem,
                                             [&](int64_t bytesDelta) { reportCopiedBytes(percentReporter, callback, bytesDelta); });
                    // A modification time that could not be set does not fail the copy: the file
                    // stays, counts as done and leaves a warning in the log.
                    if (result.errorModTime)
                        callback.logMessage(result.errorModTime->toString(), PhaseCallback::MsgType::warning);
                });
                // Adds no bytes, because they were already reported piece by piece during the copy
                // and would otherwise count twice.
                statReporter.addProgress(1, 0);
            },
            [&](const SymlinkPair& /*symlink*/)
            {
                StatReporter statReporter(1, 0, callback);
                logAndShowStatus(callback, statusFor(txtCreatingLink));
                copyItemWithOverwrite(sourcePath, targetPath, overwriteIfExists, [&](const std::function<void()>& deleteTargetItem)
                {
                    // Empty on the second attempt of copyItemWithOverwrite, and calling an empty
                    // std::function would throw.
                    if (deleteTargetItem)
                        deleteTargetItem();
                    AFS::copySymlink(sourcePath, targetPath, false /*copyFilePermissions*/);
                });
                statReporter.addProgress(1, 0);
            });
        }, callback);
}

// Keeps the order of the rows. Null pointers are not allowed, as each row is dereferenced.
template <SelectSide side>
std::vector<const FileSystemObject*> existingOn(const std::vector<const FileSystemObject*>& rows)
{
    std::vector<const FileSystemObject*> existing;
    for (const FileSystemObject* fsObj : rows)
        if (!fsObj->isEmpty<side>())
            existing.push_back(fsObj);
    return existing;
}

// Only files contribute. Folders and links add nothing, in line with the zero bytes their
// reporters announce.
template <SelectSide side>
int64_t sumFileSizes(const std::vector<const FileSystemObject*>& rows)
{
    int64_t bytes = 0;
    for (const FileSystemObject* fsObj : rows)
        visitFSObject(*fsObj, [](const FolderPair&) {}, [&](const FilePair& file) { bytes += static_cast<int64_t>(file.getFileSize<side>()); },
                      [](const SymlinkPair&) {});
    return bytes;
}

// Non-owning pointers into the tree, which must outlive the copy. A pair selected on both sides
// appears in both lists.
struct SelectedRows
{
    std::vector<const FileSystemObject*> left;
    std::vector<const FileSystemObject*> right;
};

// Totals are taken after filtering, so they match what will be attempted. Two left files of 100
// and 50 bytes plus one right link announce 3 items and 150 bytes.
SelectedRows announceRows(const std::vector<const FileSystemObject*>& rowsToCopyOnLeft,
                          const std::vector<const FileSystemObject*>& rowsToCopyOnRight, ProcessCallback& callback)
{
    SelectedRows rows{existingOn<SelectSide::left>(rowsToCopyOnLeft), existingOn<SelectSide::right>(rowsToCopyOnRight)};
    callback.initNewPhase(static_cast<int>(rows.left.size() + rows.right.size()),
                          sumFileSizes<SelectSide::left>(rows.left) + sumFileSizes<SelectSide::right>(rows.right), ProcessPhase::none);
    return rows;
}

// Both sides write into the same folder. If a pair was selected on both with equal names, the
// right copy meets the left one already there, and overwriteIfExists decides whether it replaces
// it.
void copyRows(const SelectedRows& rows, const AbstractPath& targetFolderPath, bool keepRelPaths, bool overwriteIfExists,
              ProcessCallback& callback)
{
    copyToAlternateFolderFrom<SelectSide::left>(rows.left, targetFolderPath, keepRelPaths, overwriteIfExists, callback);
    copyToAlternateFolderFrom<SelectSide::right>(rows.right, targetFolderPath, keepRelPaths, overwriteIfExists, callback);
}
}

void copyToAlternateFolder(const std::vector<const FileSystemObject*>& rowsToCopyOnLeft,
                           const std::vector<const FileSystemObject*>& rowsToCopyOnRight, const PathString& targetFolderPathPhrase,
                           bool keepRelPaths, bool overwriteIfExists, ProcessCallback& callback)
{
    // The phase starts before the folder phrase is resolved, so an error in the phrase is already
    // reported within it.
    const SelectedRows rows = announceRows(rowsToCopyOnLeft, rowsToCopyOnRight, callback);

    std::optional<AbstractPath> targetFolderPath;
    runWithErrorRetry([&] { targetFolderPath = createAbstractPath(targetFolderPathPhrase); }, callback);
    // Still empty if resolving failed and the error was ignored; then nothing is copied.
    if (targetFolderPath)
        copyRows(rows, *targetFolderPath, keepRelPaths, overwriteIfExists, callback);
}

void copyToAlternateFolder(const std::vector<const FileSystemObject*>& rowsToCopyOnLeft,
                           const std::vector<const FileSystemObject*>& rowsToCopyOnRight, const AbstractPath& targetFolderPath,
                           bool keepRelPaths, bool overwriteIfExists, ProcessCallback& callback)
{
    // The folder is already resolved here, so copying can follow the announcement directly.
    copyRows(announceRows(rowsToCopyOnLeft, rowsToCopyOnRight, callback), targetFolderPath, keepRelPaths, overwriteIfExists, callback);
}
}
