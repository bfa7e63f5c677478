#include "base/sync/sync_worker.h"

namespace mrq
{
SyncWorker::~SyncWorker()
{
    try
    {
        beforeWait();
    }
    catch (...) // out of memory while the tree takes the names: for the driver, as any worker failure
    {
        acb_.reportTaskFailure(std::current_exception());
    }
}

void SyncWorker::addCreatedFile(FilePair& file, SelectSide sideTrg, const AbstractFileSystem::FileCopyResult& result)
{
    const bool followedSrc = sideTrg == SelectSide::left ? file.isFollowedSymlink<SelectSide::right>() : file.isFollowedSymlink<SelectSide::left>();
    pending_.push_back({&file, sideTrg, followedSrc, result.fileSize, result.modTime, result.targetFilePrint, result.sourceFilePrint});
    if (pending_.size() >= BATCH_SIZE)
        applyPendingNow();
}

void SyncWorker::applyPendingNow()
{
    if (pending_.empty())
        return;
    std::lock_guard lock(singleThread_);
    applyPending();
}

void SyncWorker::beforeItem()
{
    if (!shownActive_)
        acb_.addActiveThread(0);
    shownActive_ = true;
}

void SyncWorker::beforeWait()
{
    if (shownActive_)
        acb_.removeActiveThread();
    shownActive_ = false;
    applyPendingNow();
}

void SyncWorker::applyPending()
{
    for (const CreatedFile& created : pending_)
        if (created.sideTrg == SelectSide::left)
            created.file->markSyncedTo<SelectSide::left>(created.fileSize, created.modTime, created.modTime, created.targetFilePrint,
                                                         created.sourceFilePrint, false, created.followedSrc);
        else
            created.file->markSyncedTo<SelectSide::right>(created.fileSize, created.modTime, created.modTime, created.targetFilePrint,
                                                          created.sourceFilePrint, false, created.followedSrc);
    pending_.clear();
}
}
