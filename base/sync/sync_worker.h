// What one synchronisation worker carries from one work item to the next. The comparison tree is
// changed only under the pass's single-thread lock; a file created, overwritten, renamed or deleted
// without it hands its model update here, and the worker applies its updates together the next time
// it holds the lock: when a batch is full, before an item that needs the lock, before it waits for
// work (so that a pass ends with every update applied), and when it ends, by a stop too. An item
// error is asked holding the lock, as before: the other workers' model changes wait for the answer.
// The worker keeps its status row from its first item until it waits for work again, not item by
// item. An item may leave its end to be finished later (a new file whose end and naming answers are
// still on their way while the next file's requests go out): that end runs, without the lock, when the next
// such end is handed over, before an item that needs the lock and before the worker waits or ends.
//
//   64 file items on one worker        => their updates applied under one taking of the lock
//   stop with updates still pending    => applied before the worker's thread ends
//   stop with an end still unfinished  => finished before them, asking nothing (mayAsk false)
#pragma once

#include "afs/abstract.h"
#include "base/db/async_callback.h"
#include "base/file_hierarchy.h"
#include "kiv/thread.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace mrq
{
class SyncWorker
{
public:
    SyncWorker(std::mutex& singleThread, AsyncCallback& acb) : singleThread_(singleThread), acb_(acb) {}
    ~SyncWorker();
    SyncWorker(const SyncWorker&) = delete;
    SyncWorker& operator=(const SyncWorker&) = delete;

    template <class Function>
    auto runLocked(Function&& fun)
    {
        std::lock_guard lock(singleThread_);
        applyPending();
        return fun();
    }

    // A work item that needs the lock: a stop that came while the worker waited for the lock ends it
    // before it starts.
    template <class Function>
    void runItemLocked(Function&& fun)
    {
        finishUnfinished();
        runLocked([&]
        {
            kiv::interruptionPoint();
            fun();
        });
    }

    // For runWithErrorRetry.
    PhaseCallback::Response reportError(const PhaseCallback::ErrorInfo& errorInfo)
    {
        return runLocked([&] { return acb_.reportError(errorInfo); });
    }

    // Both sides of the file as they are once it is synced to sideTrg (FilePair::markSyncedTo).
    struct SyncedFile
    {
        uint64_t fileSize;
        int64_t modTimeTrg;
        int64_t modTimeSrc;
        AbstractFileSystem::FingerPrint filePrintTrg;
        AbstractFileSystem::FingerPrint filePrintSrc;
        bool followedTrg;
        bool followedSrc;
    };
    void addSyncedFile(FilePair& file, SelectSide sideTrg, const SyncedFile& synced);
    // The file is gone from that side (FilePair::removeSide).
    void addRemovedSide(FilePair& file, SelectSide side);

    // Takes the lock only when something is pending.
    void applyPendingNow();

    // The end of an item, finished later on this worker's thread without the lock; the one handed over
    // before it is finished now. mayAsk: whether a failure may be asked about (not at a stop).
    using UnfinishedEnd = std::function<void(bool mayAsk)>;
    void finishLater(UnfinishedEnd end);
    // The ends handed over, oldest first, all but the keepLast newest.
    void finishUnfinished(size_t keepLast = 0, bool mayAsk = true);

    // Before each item: the worker shows in the status rows (row 0).
    void beforeItem();
    // Before the worker waits for work: its updates applied, its status row gone.
    void beforeWait();

    static constexpr size_t BATCH_SIZE = 64;

private:
    struct FileUpdate
    {
        FilePair* file;
        SelectSide side;                  // synced to, or removed
        std::optional<SyncedFile> synced; // none: the side removed
    };

    void addUpdate(FileUpdate&& update);
    void applyPending(); // lock held

    std::mutex& singleThread_;
    AsyncCallback& acb_;
    std::vector<FileUpdate> pending_;
    std::deque<UnfinishedEnd> unfinished_; // oldest first; a retry's end may join while one runs
    bool shownActive_ = false;
};
}
