/*
 * Groups the scan keys by device, runs one worker per device and gathers what the devices report
 * into one result tree per key. Folder callbacks filter and store the items, and pass errors and
 * the current path to a coordinator shared by all workers. The calling thread stays in the
 * coordinator's loop, answering one error at a time and passing on the status, until the last
 * worker has left or an exception ends the loop. Workers refer to the coordinator and the results,
 * so they are joined on both ways out.
 */
#include "base/compare/folder_scan.h"

#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/thread.h"
#include "kiv/unicode_compare.h"
#include "kiv/utf.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

namespace mrq
{
// Keys that compare equal share one scan and one result. The filters themselves are compared, not
// their addresses, so two filter objects that compare equal do not cause a second traversal.
bool operator<(const FolderScanKey& lhs, const FolderScanKey& rhs)
{
    if (lhs.folderPath < rhs.folderPath)
        return true;
    if (rhs.folderPath < lhs.folderPath)
        return false;
    if (const std::strong_ordering cmp = *lhs.filter <=> *rhs.filter; cmp != 0)
        return cmp < 0;
    return lhs.symlinkHandling < rhs.symlinkHandling;
}

namespace
{
using TraverserCallback = AbstractFileSystem::TraverserCallback;
using Clock = std::chrono::steady_clock;

// Deeper folders are not read: a link loop that the device cannot see would never end.
constexpr int MAX_NESTING_LEVEL = 100;

// errorLock_ guards the question slot, the running count and the first failure; statusLock_ guards
// the current path and the active workers. No method holds both at once, so there is no lock order
// to keep.
class ScanCoordinator
{
public:
    ScanCoordinator(size_t workerCount, std::chrono::milliseconds callbackInterval) :
        workersRunning_(workerCount), callbackIntervalNs_(std::chrono::nanoseconds(callbackInterval).count())
    {
    }

    // ---- worker side

    TraverserCallback::HandleError relayError(const PhaseCallback::ErrorInfo& errorInfo)
    {
        std::unique_lock lock(errorLock_);
        // Several tasks may arrive together, but there is one slot. It is free when both halves
        // are empty: an answer not yet collected still belongs to the task that asked.
        kiv::interruptibleWait(conditionReady_, lock, [this] { return !errorRequest_ && !errorResponse_; });

        errorRequest_ = errorInfo;
        conditionRequest_.notify_all();

        // The answer seen here belongs to this request, since no other task can post before both
        // halves are cleared below.
        kiv::interruptibleWait(conditionAnswer_, lock, [this] { return errorResponse_.has_value(); });
        const TraverserCallback::HandleError answer = *errorResponse_;
        errorRequest_.reset();
        errorResponse_.reset();

        lock.unlock();
        conditionReady_.notify_all();
        return answer;
    }

    // One worker at a time feeds the status line. With an interval of 100 ms and the last report
    // at 500 ms, a call at 600 ms is refused; one just after it passes and moves the mark.
    bool isReportTurn(uint32_t workerIndex, std::atomic<int64_t>& lastReportTimeNs) const
    {
        if (reportingWorker_.load() != workerIndex)
            return false;
        const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
        if (now <= lastReportTimeNs.load() + callbackIntervalNs_)
            return false;
        lastReportTimeNs.store(now);
        return true;
    }

    void setCurrentItem(const std::wstring& displayPath)
    {
        std::lock_guard lock(statusLock_);
        currentItem_ = displayPath;
    }

    void enterWorker(uint32_t workerIndex, size_t parallelOps)
    {
        std::lock_guard lock(statusLock_);
        activeWorkers_.emplace(workerIndex, parallelOps);
        // The map is ordered, so the lowest active index reports: with workers 0 and 2 active it
        // is 0, and once 0 has left it is 2.
        reportingWorker_.store(activeWorkers_.begin()->first);
    }

    void leaveWorker(uint32_t workerIndex)
    {
        {
            std::lock_guard lock(statusLock_);
            activeWorkers_.erase(workerIndex);
            reportingWorker_.store(activeWorkers_.empty() ? 0 : activeWorkers_.begin()->first);
        }
        {
            // Comes after the status part: when the count reaches zero the calling thread builds
            // the last status line, and this worker's threads must be out of it by then.
            std::lock_guard lock(errorLock_);
            --workersRunning_;
        }
        conditionRequest_.notify_all();
    }

    // An exception the scan cannot answer; the calling thread rethrows the first one.
    void reportWorkerFailure(std::exception_ptr failure)
    {
        {
            std::lock_guard lock(errorLock_);
            if (!workerFailure_)
                workerFailure_ = failure;
        }
        conditionRequest_.notify_all();
    }

    // Relaxed order is enough, because the total publishes no other data.
    void countItem() { itemsScanned_.fetch_add(1, std::memory_order_relaxed); }

    // ---- calling thread

    void serveUntilDone(const ScanErrorHandler& onError, const ScanStatusHandler& onStatus)
    {
        for (;;)
        {
            // Set once per round, so questions answered in between do not push the next status
            // report back.
            const Clock::time_point deadline = Clock::now() + std::chrono::nanoseconds(callbackIntervalNs_);
            {
                std::unique_lock lock(errorLock_);
                for (;;)
                {
                    const auto questionOrEnd = [this]
                    {
                        // An answered request stays in the slot until its worker collects it.
                        // Without the second test the loop would keep waking for a question that
                        // is already answered.
                        return (errorRequest_ && !errorResponse_) || workersRunning_ == 0 || workerFailure_;
                    };
                    if (!conditionRequest_.wait_until(lock, deadline, questionOrEnd))
                        break; // deadline

                    // Tested first, so a failed scan asks no further question and cannot end as a
                    // finished one when the last worker has left as well.
                    if (workerFailure_)
                        std::rethrow_exception(workerFailure_);

                    if (errorRequest_ && !errorResponse_)
                    {
                        // The handler runs with errorLock_ held: workers that want to ask, leave
                        // or report a failure wait for it, while the others read on. If it throws,
                        // no answer is stored and the asking worker is ended by the stop request
                        // in traverseFoldersParallel.
                        const PhaseCallback::ErrorInfo request = *errorRequest_;
                        errorResponse_ = onError(request) == PhaseCallback::Response::retry ? TraverserCallback::HandleError::retry
                                                                                            : TraverserCallback::HandleError::ignore;
                        conditionAnswer_.notify_all();
                    }
                    if (workersRunning_ == 0)
                    {
                        // The last report goes out without waiting for the deadline, so the caller
                        // gets the final count.
                        lock.unlock();
                        onStatus(statusLine(), itemsScanned_.load());
                        return;
                    }
                }
            }
            onStatus(statusLine(), itemsScanned_.load());
        }
    }

    // Adds up the parallel operations allowed, not the tasks busy right now: two workers with 1
    // and 4 give "[5 threads] " before the path, a single worker with 1 gives the bare path.
    std::wstring statusLine()
    {
        std::lock_guard lock(statusLock_);
        size_t threadCount = 0;
        for (const auto& [index, parallelOps] : activeWorkers_)
            threadCount += parallelOps;
        if (threadCount < 2)
            return currentItem_;
        return L"[" + kiv::translatePlural(L"1 thread", L"%x threads", static_cast<int64_t>(threadCount)) + L"] " + currentItem_;
    }

private:
    std::mutex errorLock_;
    std::condition_variable_any conditionReady_;
    std::condition_variable_any conditionRequest_;
    std::condition_variable_any conditionAnswer_;
    std::optional<PhaseCallback::ErrorInfo> errorRequest_;
    std::optional<TraverserCallback::HandleError> errorResponse_;
    size_t workersRunning_;
    std::exception_ptr workerFailure_;

    std::mutex statusLock_;
    std::wstring currentItem_;
    std::map<uint32_t, size_t> activeWorkers_;
    std::atomic<uint32_t> reportingWorker_{0};

    const int64_t callbackIntervalNs_;
    std::atomic<int32_t> itemsScanned_{0};
};

// What every callback of one base folder's tree shares.
struct ScanContext
{
    AbstractPath baseFolderPath;
    FilterRef filter;
    SymlinkHandling symlinkHandling;
    FolderScanResult* result;
    // This pointer and the next are null when the context is put together; BaseDirCallback points
    // them at its own members.
    std::mutex* errorMapsLock; // tasks of one device may record failures of one tree at once
    std::atomic<size_t>* unsettledFolders; // folders of the tree whose listing has not been settled where it was read
    ScanCoordinator* coordinator;
    uint32_t workerIndex;
    std::atomic<int64_t>* lastReportTimeNs;
};

// The recursion is bounded by MAX_NESTING_LEVEL, as folders beyond it get an entry but no callback
// to fill it.
void keepLastReportOfEachName(ScannedFolder& folder)
{
    folder.files.keepLastReport();
    folder.symlinks.keepLastReport();
    for (auto& [name, sub] : folder.folders)
        keepLastReportOfEachName(sub.content);
}

// Called on the device's workers, one folder at a time per callback: what it shares with the other
// folders' callbacks is the scan context (read only), the coordinator and the locked error maps.
class DirCallback : public TraverserCallback
{
public:
    // folderKey: the filter's key of the folder prefix (its upper case); unused with a null filter.
    DirCallback(const ScanContext& context, const PathString& folderPrefix, const PathString& folderKey, ScannedFolder& output,
                int nestingLevel) :
        context_(context), folderPrefix_(folderPrefix), filterKey_(folderKey), folderKeyLength_(folderKey.length()), output_(output),
        nestingLevel_(nestingLevel)
    {
    }

    void onFile(const AbstractFileSystem::FileInfo& fi) override
    {
        kiv::interruptionPoint();
        reportCurrentItem(fi.itemName);
        // The filter sees the upper-case key, while the entry keeps the exact name. An item that
        // does not pass leaves no entry and is not counted.
        if (context_.filter->isNull() || context_.filter->passFileFilter(filterKey(fi.itemName)))
        {
            output_.files.add(fi.itemName.view(), FileAttributes{fi.modTime, fi.fileSize, fi.filePrint, fi.isFollowedSymlink});
            context_.coordinator->countItem();
        }
    }

    HandleLink onSymlink(const AbstractFileSystem::SymlinkInfo& si) override
    {
        kiv::interruptionPoint();
        reportCurrentItem(si.itemName);
        switch (context_.symlinkHandling)
        {
            case SymlinkHandling::direct:
                if (context_.filter->isNull() || context_.filter->passFileFilter(filterKey(si.itemName)))
                {
                    output_.symlinks.add(si.itemName.view(), LinkAttributes{si.modTime});
                    context_.coordinator->countItem();
                }
                return HandleLink::skip;

            case SymlinkHandling::follow:
            {
                // Whether the target is a file or a folder is not known here, so the link is
                // followed if it would pass as either, or if something below it might match.
                if (context_.filter->isNull())
                    return HandleLink::follow;
                const PathString& key = filterKey(si.itemName);
                if (context_.filter->passFileFilter(key))
                    return HandleLink::follow;
                bool childItemMightMatch = true;
                if (!context_.filter->passDirFilter(key, &childItemMightMatch) && !childItemMightMatch)
                    return HandleLink::skip;
                return HandleLink::follow;
            }

            case SymlinkHandling::exclude:
                break;
        }
        return HandleLink::skip;
    }

    std::shared_ptr<TraverserCallback> onFolder(const AbstractFileSystem::FolderInfo& fi) override
    {
        kiv::interruptionPoint();
        reportCurrentItem(fi.itemName);

        bool passed = true;
        if (!context_.filter->isNull())
        {
            bool childItemMightMatch = true;
            passed = context_.filter->passDirFilter(filterKey(fi.itemName), &childItemMightMatch);
            // A folder that fails the filter but may hold matching items goes on: its children
            // need their place in the tree. It is just not counted.
            if (!passed && !childItemMightMatch)
                return nullptr;
        }

        // The entry is made before the nesting check, so a folder too deep to be read still
        // appears in the tree, empty.
        ScannedFolder::Subfolder& entry = output_.folders[ScanString(fi.itemName.view())];
        entry.followedLink = fi.isFollowedSymlink;
        if (passed)
            context_.coordinator->countItem();

        const PathString relPath = folderPrefix_ + fi.itemName;
        // The base folder has level 0, so folders 1 to 101 levels deep get a callback and the
        // first one refused is 102 deep.
        if (nestingLevel_ <= MAX_NESTING_LEVEL)
        {
            PathString subfolderKey;
            if (!context_.filter->isNull())
                subfolderKey = filterKey_ + kiv::FILE_NAME_SEPARATOR; // the folder's key is still in the buffer
            // Taken back in the new callback's onListingReported. If that call does not come, the
            // count stays above zero and settleTree walks the tree.
            ++*context_.unsettledFolders;
            return std::make_shared<DirCallback>(context_, relPath + kiv::FILE_NAME_SEPARATOR, subfolderKey, entry.content, nestingLevel_ + 1);
        }

        const std::wstring msg = kiv::replaceCopy(kiv::translate(L"Cannot read directory %x."), L"%x",
                                                 AbstractFileSystem::getDisplayPath(AbstractFileSystem::appendRelPath(context_.baseFolderPath, relPath))) +
                                 L"\n\nEndless recursion.";
        // There is nothing to read again, so a retry merely repeats the question with retryNumber
        // 1, 2 and so on until it is ignored.
        for (size_t retryNumber = 0;; ++retryNumber)
            if (reportItemError({msg, Clock::now(), retryNumber}, fi.itemName) == HandleError::ignore)
                return nullptr;
    }

    HandleError reportFolderError(const ErrorInfo& errorInfo) override
    {
        const HandleError answer = relay(errorInfo);
        if (answer == HandleError::ignore)
        {
            // "Docs/Old/" is recorded as "Docs/Old", the form ReadErrorMap uses. The base folder's
            // prefix is empty and has no separator to cut; length() - 1 would wrap around there.
            PathString folderPath = folderPrefix_;
            if (!folderPath.empty())
                folderPath.resize(folderPath.length() - 1);
            record(context_.result->folderReadErrors, folderPath, errorInfo.msg);
        }
        return answer;
    }

    HandleError reportItemError(const ErrorInfo& errorInfo, const PathString& itemName) override
    {
        const HandleError answer = relay(errorInfo);
        if (answer == HandleError::ignore)
            record(context_.result->itemReadErrors, folderPrefix_ + itemName, errorInfo.msg);
        return answer;
    }

    bool callableFromReadingTask() const override { return true; }

    // The folder's items are all in: it is settled on the reader's thread.
    void onListingReported() override
    {
        // Settling comes before the count goes down: if it throws, the folder still counts as
        // unsettled and is not forgotten.
        settleListing();
        --*context_.unsettledFolders;
    }

    // Nothing calls a callback that goes, on any device: a device that does not report the end of a
    // listing has its folder settled here, on the traversal's thread. What this cannot do for want of
    // memory, the pass over the tree after the traversal does.
    ~DirCallback() override
    {
        // An exception that left the destructor would end the program. For the base folder this
        // runs after BaseDirCallback's members, the context among them, are gone, so settleListing
        // may use output_ but not context_.
        try
        {
            settleListing();
        }
        catch (const std::bad_alloc&)
        {
        }
    }

protected:
    // itemName empty: the folder itself.
    void reportCurrentItem(const PathString& itemName)
    {
        // Tested before the path is built, which would be wasted work for an item whose turn it is
        // not.
        if (!context_.coordinator->isReportTurn(context_.workerIndex, *context_.lastReportTimeNs))
            return;
        const PathString relPath = folderPrefix_ + itemName;
        context_.coordinator->setCurrentItem(
            AbstractFileSystem::getDisplayPath(relPath.empty() ? context_.baseFolderPath : AbstractFileSystem::appendRelPath(context_.baseFolderPath, relPath)));
    }

private:
    // Repeated names settled, the lists, kept until the merge, move into scan memory that goes back the
    // moment the merge is done with them.
    void settleListing()
    {
        output_.files.keepLastReport();
        output_.symlinks.keepLastReport();
        output_.files.seal();
        output_.symlinks.seal();
    }

    // The filter's key of the item's relative path, in a buffer of this folder's that every item reuses.
    const PathString& filterKey(const PathString& itemName)
    {
        // With the folder key "DOCS/" the length is 5: "a.txt" gives "DOCS/A.TXT", and the next
        // item cuts back to "DOCS/" first. The next call overwrites the returned key, so it must
        // not be kept across items.
        filterKey_.resize(folderKeyLength_);
        kiv::appendUpperCase(filterKey_, itemName.view());
        return filterKey_;
    }

    // Blocks the reading task until the calling thread has answered, which may include waiting
    // behind other tasks' questions.
    HandleError relay(const ErrorInfo& errorInfo)
    {
        kiv::interruptionPoint();
        return context_.coordinator->relayError({errorInfo.msg, errorInfo.failTime, errorInfo.retryNumber});
    }

    void record(ReadErrorMap& errors, const PathString& relPath, const std::wstring& msg)
    {
        std::lock_guard lock(*context_.errorMapsLock);
        // The message of an earlier failure at the same path stays; a later one is dropped.
        errors.try_emplace(relPath, kiv::utfConvert<Utf8String>(msg));
    }

    // Must stay a reference: for the base folder it is bound before the context is constructed,
    // and the two pointers are filled in later still.
    const ScanContext& context_;
    const PathString folderPrefix_;
    PathString filterKey_;
    const size_t folderKeyLength_;
    ScannedFolder& output_;
    const int nestingLevel_;
};

// Owns the context that every callback of its tree refers to; the traversal returns only after the
// whole tree is read, so it outlives them all.
class BaseDirCallback : public DirCallback
{
public:
    // The output is taken from the parameter, because ownedContext_ does not exist yet when the
    // base class is constructed.
    explicit BaseDirCallback(const ScanContext& context) :
        DirCallback(ownedContext_, PathString(), PathString(), context.result->content, 0), ownedContext_(context)
    {
        // The context now points into this object, so the object must not be copied or moved; it
        // is shared by pointer.
        ownedContext_.errorMapsLock = &errorMapsLock_;
        ownedContext_.unsettledFolders = &unsettledFolders_;
        reportCurrentItem(PathString());
    }

    // After the traversal: each folder's repeated names settled where it was read, or else when its
    // callback went, or (memory ran short there) they are settled now; a settled folder passes as it is.
    void settleTree()
    {
        // Zero means that each folder handed out has completed onListingReported. The count does
        // not tell which folder is open, so any remainder leads to a pass over the whole tree.
        if (unsettledFolders_ != 0)
            keepLastReportOfEachName(ownedContext_.result->content);
    }

private:
    // DirCallback only binds its reference before this is constructed; it reads it afterwards.
    ScanContext ownedContext_;
    std::mutex errorMapsLock_;
    // Starts at 1 for the base folder, which no onFolder call counts.
    std::atomic<size_t> unsettledFolders_{1};
};

struct WorkerInput
{
    AfsDevice device;
    std::vector<std::pair<FolderScanKey, FolderScanResult*>> folders;
};
}

FolderScanResults traverseFoldersParallel(const std::set<FolderScanKey>& keys, const DeviceParallelOps& deviceParallelOps,
                                          const ScanErrorHandler& onError, const ScanStatusHandler& onStatus,
                                          std::chrono::milliseconds callbackInterval)
{
    // Holds pointers into the caller's set, which stays unchanged during the call.
    std::map<AfsDevice, std::vector<const FolderScanKey*>, DeviceLess> keysByDevice;
    for (const FolderScanKey& key : keys)
        keysByDevice[key.folderPath.afsDevice].push_back(&key);

    FolderScanResults results;
    // The full worker count is set before a thread starts, so serveUntilDone cannot see zero while
    // workers are still being launched.
    ScanCoordinator coordinator(keysByDevice.size(), callbackInterval);
    // Sized once and not grown, since the workers keep the addresses of its elements.
    std::vector<std::atomic<int64_t>> lastReportTimes(keysByDevice.size());

    std::vector<kiv::InterruptibleThread> workers;
    workers.reserve(keysByDevice.size());
    try
    {
        uint32_t workerIndex = 0;
        for (const auto& [device, deviceKeys] : keysByDevice)
        {
            const std::wstring threadName = L"Compare[" + std::to_wstring(workerIndex + 1) + L"/" + std::to_wstring(keysByDevice.size()) + L"] " +
                                            device.ref().getDisplayPath(AfsPath());
            const size_t parallelOps = getDeviceParallelOps(deviceParallelOps, device);

            WorkerInput input{device, {}};
            // Creates the result entry on the calling thread while workers started earlier may
            // already be filling theirs. Inserting into a std::map leaves the other nodes in
            // place, so their pointers hold.
            for (const FolderScanKey* key : deviceKeys)
                input.folders.emplace_back(*key, &results[*key]);

            workers.emplace_back([&coordinator, input = std::move(input), workerIndex, parallelOps,
                                  threadName = kiv::utfConvert<PathString>(threadName), lastReportTime = &lastReportTimes[workerIndex]]
            {
                kiv::setCurrentThreadName(threadName);
                coordinator.enterWorker(workerIndex, parallelOps);
                // Stands outside the try block, so a failure is stored before the running count
                // falls and a failed worker is not taken for a finished one.
                struct LeaveGuard
                {
                    ScanCoordinator& coordinator;
                    uint32_t workerIndex;
                    ~LeaveGuard() { coordinator.leaveWorker(workerIndex); }
                } leaveGuard{coordinator, workerIndex};

                try
                {
                    AbstractFileSystem::TraverserWorkload workload;
                    std::vector<std::shared_ptr<BaseDirCallback>> baseCallbacks;
                    for (const auto& [key, result] : input.folders)
                    {
                        baseCallbacks.push_back(std::make_shared<BaseDirCallback>(ScanContext{
                            key.folderPath, key.filter, key.symlinkHandling, result, nullptr, nullptr, &coordinator, workerIndex, lastReportTime}));
                        workload.emplace_back(key.folderPath.afsPath, baseCallbacks.back());
                    }
                    input.device.ref().traverseFolders(workload, parallelOps);
                    for (const std::shared_ptr<BaseDirCallback>& callback : baseCallbacks)
                        callback->settleTree();
                }
                catch (const kiv::ThreadStopRequest&)
                {
                    // A stop is what the calling thread asked for, so it is not reported back as a
                    // failure.
                    throw;
                }
                catch (...)
                {
                    coordinator.reportWorkerFailure(std::current_exception());
                }
            });
            ++workerIndex;
        }

        coordinator.serveUntilDone(onError, onStatus);
    }
    catch (...)
    {
        // All are asked to stop before the first join, so they wind down side by side. The joins
        // come before the rethrow, which destroys the results and the coordinator they use.
        for (kiv::InterruptibleThread& worker : workers)
            worker.requestStop();
        for (kiv::InterruptibleThread& worker : workers)
            worker.join();
        throw;
    }
    // A worker still notifies the coordinator after its count has dropped to zero, so the join is
    // needed on this way out too.
    for (kiv::InterruptibleThread& worker : workers)
        worker.join();
    return results;
}
}
