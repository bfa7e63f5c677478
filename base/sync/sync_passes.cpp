// The three passes of a folder pair: which operation runs in which pass, the folder levels of work
// items, the workers that share them and steal from each other, and the pump on the calling thread.
#include "base/sync/folder_pair_syncer.h"
#include "base/sync/sync_worker.h"
#include "base/sync/work_stealing.h"

#include "kiv/thread.h"
#include "kiv/unicode_compare.h"

#include <condition_variable>
#include <deque>

namespace mrq
{
namespace
{
// A deletion frees its name in the first pass; what takes a name comes in the last.
PassNo getNameChangePass(SyncOperation op)
{
    switch (op)
    {
        case SyncOperation::createNewLeft:
        case SyncOperation::createNewRight:
        case SyncOperation::renameLeft:
        case SyncOperation::renameRight:
            return PassNo::two;
        case SyncOperation::deleteLeft:
        case SyncOperation::deleteRight:
            return PassNo::one;
        default:
            return PassNo::never;
    }
}
}

PassNo getPass(const FilePair& file)
{
    switch (const SyncOperation op = file.getSyncOperation())
    {
        case SyncOperation::moveLeftTo:
        case SyncOperation::moveRightTo:
            return PassNo::two;
        case SyncOperation::overwriteLeft: // shrinking files first frees the space that growing ones need
            return file.getFileSize<SelectSide::right>() < file.getFileSize<SelectSide::left>() ? PassNo::one : PassNo::two;
        case SyncOperation::overwriteRight:
            return file.getFileSize<SelectSide::left>() < file.getFileSize<SelectSide::right>() ? PassNo::one : PassNo::two;
        default:
            return getNameChangePass(op);
    }
}

PassNo getPass(const SymlinkPair& link)
{
    const SyncOperation op = link.getSyncOperation();
    return op == SyncOperation::overwriteLeft || op == SyncOperation::overwriteRight ? PassNo::two : getNameChangePass(op);
}

PassNo getPass(const FolderPair& folder) { return getNameChangePass(folder.getSyncOperation()); }

using FolderLevel = std::deque<WorkItem>;

class Workload
{
public:
    Workload(size_t threadCount, AsyncCallback& acb) : acb_(acb), workers_(threadCount) {}

    void addWorkItems(std::vector<std::vector<WorkItem>>&& levels)
    {
        {
            std::lock_guard lock(lock_);
            for (std::vector<WorkItem>& level : levels)
                pending_.emplace_back(std::make_move_iterator(level.begin()), std::make_move_iterator(level.end()));
        }
        conditionNewWork_.notify_all();
    }

    // beforeIdle runs without the workload's lock whenever the worker finds no work, before it counts
    // itself idle: once every worker is idle the pass may end.
    template <class BeforeIdle>
    WorkItem getNext(size_t threadIdx, BeforeIdle beforeIdle)
    {
        kiv::interruptionPoint();
        std::unique_lock lock(lock_);
        FolderLevel& ownQueue = workers_[threadIdx];
        for (bool idleWorkDone = false; ownQueue.empty();)
        {
            if (!pending_.empty())
            {
                ownQueue = std::move(pending_.front());
                pending_.pop_front();
                continue;
            }

            size_t longest = 0;
            for (size_t i = 1; i < workers_.size(); ++i)
                if (workers_[i].size() > workers_[longest].size())
                    longest = i;
            if (FolderLevel& victim = workers_[longest]; !victim.empty())
            {
                stealEverySecond(victim, ownQueue);
                continue;
            }

            if (!idleWorkDone)
            {
                lock.unlock();
                beforeIdle();
                lock.lock();
                idleWorkDone = true;
                continue; // work may have come meanwhile
            }
            idleWorkDone = false;
            if (++idleCount_ == workers_.size())
                acb_.notifyAllDone();
            kiv::interruptibleWait(conditionNewWork_, lock, [this]
            {
                if (!pending_.empty())
                    return true;
                for (const FolderLevel& queue : workers_)
                    if (!queue.empty())
                        return true;
                return false;
            });
            --idleCount_;
        }
        WorkItem item = std::move(ownQueue.front());
        ownQueue.pop_front();
        return item;
    }

private:
    AsyncCallback& acb_;
    std::mutex lock_;
    std::condition_variable_any conditionNewWork_;
    size_t idleCount_ = 0;
    std::vector<FolderLevel> workers_;
    std::deque<FolderLevel> pending_;
};

namespace
{
bool containsMoveTarget(const ContainerObject& con)
{
    for (FilePair* file : con.files())
    {
        const SyncOperation op = file->getSyncOperation();
        if (op == SyncOperation::moveLeftTo || op == SyncOperation::moveRightTo)
            return true;
    }
    for (FolderPair* folder : con.subfolders())
        if (containsMoveTarget(*folder))
            return true;
    return false;
}

// A file or link of the parent holds the folder's name on the side where the folder would be made.
bool nameTakenInParent(const FolderPair& folder, SelectSide side)
{
    const auto nameOn = [side](const FileSystemObject& item) -> const PathString&
    {
        return side == SelectSide::left ? item.getItemName<SelectSide::left>() : item.getItemName<SelectSide::right>();
    };
    const PathString& folderName = nameOn(folder);
    const ContainerObject& parent = folder.parent();
    for (FilePair* file : parent.files())
        if (kiv::equalNoCase(nameOn(*file).view(), folderName.view()))
            return true;
    for (SymlinkPair* link : parent.symlinks())
        if (kiv::equalNoCase(nameOn(*link).view(), folderName.view()))
            return true;
    return false;
}
}

// A file's own work reads only the item and the folders above it, which no other item changes
// meanwhile, so it runs without the lock and hands its model update to the worker; a move changes
// two items and runs under it.
WorkItem FolderPairSyncer::makeFileItem(FilePair& file)
{
    const auto unlocked = [this, &file](void (FolderPairSyncer::*fileWork)(FilePair&, SyncWorker&)) -> WorkItem
    {
        return [this, &file, fileWork](SyncWorker& worker) { runWithErrorRetry([&] { (this->*fileWork)(file, worker); }, worker); };
    };
    const auto locked = [this, &file](void (FolderPairSyncer::*fileWork)(FilePair&)) -> WorkItem
    {
        return [this, &file, fileWork](SyncWorker& worker)
        {
            worker.runItemLocked([&] { runWithErrorRetry([&] { (this->*fileWork)(file); }, acb_); });
        };
    };
    switch (file.getSyncOperation())
    {
        case SyncOperation::createNewLeft:
            return unlocked(&FolderPairSyncer::createFile<SelectSide::left>);
        case SyncOperation::createNewRight:
            return unlocked(&FolderPairSyncer::createFile<SelectSide::right>);
        case SyncOperation::deleteLeft:
            return unlocked(&FolderPairSyncer::deleteFile<SelectSide::left>);
        case SyncOperation::deleteRight:
            return unlocked(&FolderPairSyncer::deleteFile<SelectSide::right>);
        case SyncOperation::overwriteLeft:
            return unlocked(&FolderPairSyncer::overwriteFile<SelectSide::left>);
        case SyncOperation::overwriteRight:
            return unlocked(&FolderPairSyncer::overwriteFile<SelectSide::right>);
        case SyncOperation::renameLeft:
            return unlocked(&FolderPairSyncer::renameFile<SelectSide::left>);
        case SyncOperation::renameRight:
            return unlocked(&FolderPairSyncer::renameFile<SelectSide::right>);
        case SyncOperation::moveLeftTo:
            return locked(&FolderPairSyncer::moveFile<SelectSide::left>);
        case SyncOperation::moveRightTo:
            return locked(&FolderPairSyncer::moveFile<SelectSide::right>);
        default: // no pass runs the others
            return [](SyncWorker&) {};
    }
}

std::vector<std::vector<WorkItem>> FolderPairSyncer::getFolderLevelWorkItems(PassNo pass, ContainerObject& start, Workload& workload)
{
    std::vector<std::vector<WorkItem>> levels;
    std::deque<ContainerObject*> walkQueue{&start};

    while (!walkQueue.empty())
    {
        ContainerObject& con = *walkQueue.front();
        walkQueue.pop_front();
        std::vector<WorkItem> level;

        const auto addFolderItem = [&](FolderPair& folder)
        {
            level.push_back([this, &folder, &workload, pass](SyncWorker& worker)
            {
                worker.runItemLocked([&]
                {
                    runWithErrorRetry([&] { synchronizeFolder(folder); }, acb_);
                    // also after an ignored failure: the children decide for themselves
                    workload.addWorkItems(getFolderLevelWorkItems(pass, folder, workload));
                });
            });
        };

        if (pass == PassNo::zero)
        {
            for (FolderPair* folder : con.subfolders())
            {
                const SyncOperation op = folder->getSyncOperation();
                const bool create = op == SyncOperation::createNewLeft || op == SyncOperation::createNewRight;
                if (create && containsMoveTarget(*folder) &&
                    !nameTakenInParent(*folder, op == SyncOperation::createNewLeft ? SelectSide::left : SelectSide::right))
                    addFolderItem(*folder);
                else
                    walkQueue.push_back(folder);
            }
            for (FilePair* file : con.files())
            {
                const SyncOperation op = file->getSyncOperation();
                if (op == SyncOperation::moveLeftTo || op == SyncOperation::moveRightTo)
                    level.push_back([this, &file = *file](SyncWorker& worker) { worker.runItemLocked([&] { prepareFileMove(file); }); });
            }
        }
        else
        {
            for (FolderPair* folder : con.subfolders())
                if (getPass(*folder) == pass)
                    addFolderItem(*folder);
                else
                    walkQueue.push_back(folder);
            for (FilePair* file : con.files())
                if (getPass(*file) == pass)
                    level.push_back(makeFileItem(*file));
            for (SymlinkPair* link : con.symlinks())
                if (getPass(*link) == pass)
                    level.push_back([this, &link = *link](SyncWorker& worker)
                    {
                        worker.runItemLocked([&] { runWithErrorRetry([&] { synchronizeLink(link); }, acb_); });
                    });
        }

        if (!level.empty())
            levels.push_back(std::move(level));
    }
    return levels;
}

void FolderPairSyncer::runPass(PassNo pass, const SyncCtx& syncCtx, BaseFolderPair& baseFolder, PhaseCallback& callback)
{
    const size_t threadCount = std::max<size_t>(syncCtx.threadCount, 1);

    std::mutex singleThread;
    AsyncCallback acb(callback.getRunPause());
    FolderPairSyncer syncer(syncCtx, singleThread, acb);
    Workload workload(threadCount, acb);
    workload.addWorkItems(syncer.getFolderLevelWorkItems(pass, baseFolder, workload));

    // declared last: stopped and joined first, whatever leaves this function
    std::vector<kiv::InterruptibleThread> workers;
    // Every worker is asked to stop before the first is joined: one waiting for the single-thread lock
    // gets it only once its holder (perhaps waiting for the answer to an error) has seen its own stop.
    struct StopAllBeforeJoin
    {
        std::vector<kiv::InterruptibleThread>& workers;
        ~StopAllBeforeJoin()
        {
            for (kiv::InterruptibleThread& worker : workers)
                worker.requestStop();
        }
    } stopAllBeforeJoin{workers};
    workers.reserve(threadCount);
    for (size_t threadIdx = 0; threadIdx < threadCount; ++threadIdx)
        workers.emplace_back([threadIdx, threadCount, &workload, &acb, &singleThread]
        {
            kiv::setCurrentThreadName(PathString("Sync[" + std::to_string(threadIdx + 1) + "/" + std::to_string(threadCount) + "]"));
            SyncWorker worker(singleThread, acb); // ends after the loop: applies what is pending, also on a stop
            for (;;)
            {
                WorkItem workItem = workload.getNext(threadIdx, [&worker] { worker.beforeWait(); });
                worker.beforeItem();
                try
                {
                    workItem(worker);
                }
                catch (const kiv::ThreadStopRequest&)
                {
                    throw;
                }
                catch (...) // out of memory, a broken contract: for the driver, not for this worker
                {
                    acb.reportTaskFailure(std::current_exception());
                    return;
                }
            }
        });

    acb.pumpUntilDone(std::chrono::milliseconds(25), callback);
}

void FolderPairSyncer::runSync(const SyncCtx& syncCtx, BaseFolderPair& baseFolder, PhaseCallback& callback)
{
    runPass(PassNo::zero, syncCtx, baseFolder, callback);
    runPass(PassNo::one, syncCtx, baseFolder, callback);
    runPass(PassNo::two, syncCtx, baseFolder, callback);
}
}
