/*
 * Keeps a worker's finished file results in a list and applies them to the shared file model in
 * batches, so the shared lock is taken once per batch. A batch goes out when it reaches
 * BATCH_SIZE, before the worker waits for work, and at destruction. Ends of unfinished work wait
 * in a separate queue and run oldest first.
 */
#include "base/sync/sync_worker.h"

namespace mrq
{
SyncWorker::~SyncWorker()
{
    try
    {
        // Empties the queue with mayAsk false, so the call below finds no end left to run.
        finishUnfinished(0, false);
        beforeWait();
    }
    catch (...) // out of memory while the tree takes the names: for the driver, as any worker failure
    {
        acb_.reportTaskFailure(std::current_exception());
    }
}

void SyncWorker::addSyncedFile(FilePair& file, SelectSide sideTrg, const SyncedFile& synced) { addUpdate({&file, sideTrg, synced}); }

void SyncWorker::addRemovedSide(FilePair& file, SelectSide side) { addUpdate({&file, side, std::nullopt}); }

void SyncWorker::addUpdate(FileUpdate&& update)
{
    pending_.push_back(std::move(update));
    if (pending_.size() >= BATCH_SIZE)
        applyPendingNow();
}

void SyncWorker::applyPendingNow()
{
    if (pending_.empty())
        return;
    // The mutex that runPass passes in is not recursive: the calling thread must not already hold
    // it.
    std::lock_guard lock(singleThread_);
    applyPending();
}

void SyncWorker::beforeItem()
{
    if (!shownActive_)
        acb_.addActiveThread(0);
    shownActive_ = true;
}

void SyncWorker::finishLater(UnfinishedEnd end)
{
    unfinished_.push_back(std::move(end));
    // Keeps the newest end back: after A, adding B runs A and leaves B queued.
    finishUnfinished(1);
}

void SyncWorker::finishUnfinished(size_t keepLast, bool mayAsk)
{
    while (unfinished_.size() > keepLast)
    {
        // Taken off the queue before it runs, so an end that throws is not run twice.
        const UnfinishedEnd end = std::move(unfinished_.front());
        unfinished_.pop_front();
        end(mayAsk);
    }
}

void SyncWorker::beforeWait()
{
    // Ends come first, so updates they add are still applied below.
    finishUnfinished();
    if (shownActive_)
        acb_.removeActiveThread();
    shownActive_ = false;
    applyPendingNow();
}

void SyncWorker::applyPending()
{
    for (const FileUpdate& update : pending_)
    {
        FilePair& file = *update.file;
        const std::optional<SyncedFile>& synced = update.synced;
        if (!synced && update.side == SelectSide::left)
            file.removeSide<SelectSide::left>();
        else if (!synced)
            file.removeSide<SelectSide::right>();
        else if (update.side == SelectSide::left)
            file.markSyncedTo<SelectSide::left>(synced->fileSize, synced->modTimeTrg, synced->modTimeSrc, synced->filePrintTrg,
                                                synced->filePrintSrc, synced->followedTrg, synced->followedSrc);
        else
            file.markSyncedTo<SelectSide::right>(synced->fileSize, synced->modTimeTrg, synced->modTimeSrc, synced->filePrintTrg,
                                                 synced->filePrintSrc, synced->followedTrg, synced->followedSrc);
    }
    pending_.clear();
}
}
