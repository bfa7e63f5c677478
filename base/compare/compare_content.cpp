// Categorisation by content: the files of equal size of all content pairs are read on worker threads,
// as many at a time as the devices involved allow, while the calling thread relays the workers'
// status, progress and error questions.
#include "base/compare/binary_content.h"
#include "base/compare/comparison_buffer.h"

#include "base/db/async_callback.h"
#include "base/item_progress.h"
#include "base/time_compare.h"
#include "kiv/file_error.h"
#include "kiv/format_unit.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/thread.h"
#include "kiv/utf.h"

#include <deque>
#include <map>
#include <mutex>

namespace mrq
{
namespace
{
using namespace std::chrono_literals;

// The reading slots of one device, shared by all work items on that device. Once reading has
// started, they are changed only under the reader's lock.
struct DeviceSlots
{
    // Counts a task from the moment it is handed to the thread group, not from its first read.
    size_t active = 0;
    size_t allowed = 0;
};

// The files of one folder pair that wait to be read. The slot references point into the map of
// ContentWork, whose entries stay in place when further devices are added.
struct ContentWorkItem
{
    DeviceSlots& left;
    DeviceSlots& right; // the same object when both folders are on one device
    std::deque<FilePair*> queue;
};

// Runs with the lock held; releases it only while the two files are read.
void categorizeFileByContent(FilePair& file, const std::wstring& statusTemplate, AsyncCallback& acb, std::unique_lock<std::mutex>& lock)
{
    bool haveSameContent = false;
    const std::wstring errorMsg = runWithErrorRetry([&]
    {
        const std::wstring statusText = kiv::replaceCopy(statusTemplate, L"%x", kiv::quotePath(file.getRelativePath<SelectSide::left>()));
        const int64_t fileSize = static_cast<int64_t>(file.getFileSize<SelectSide::left>());
        // The reporters are made anew for each attempt. The left size stands for both files, as
        // only files of equal size are queued.
        ItemStatReporter<AsyncCallback> statReporter(1, fileSize, acb);
        ItemPercentReporter<AsyncCallback> percentReporter(statusText, fileSize, statReporter);
        acb.setCurrentThreadStatus(statusText);

        // What is needed from the file object is fetched before the lock is released.
        const AbstractPath pathLeft = file.getAbstractPath<SelectSide::left>();
        const AbstractPath pathRight = file.getAbstractPath<SelectSide::right>();
        {
            lock.unlock();
            // Takes the lock again also when the comparison throws, because the category below and
            // the caller's slot counts are written under it.
            struct Relock
            {
                std::unique_lock<std::mutex>& lock;
                ~Relock() { lock.lock(); }
            } relock{lock};

            haveSameContent = haveSameBinaryContent(pathLeft, pathRight, [&](int64_t bytesDelta)
            {
                percentReporter.addBytes(bytesDelta);
                acb.atBlockEnd();
            });
        }
        // The item counts as done only after a comparison without error; its bytes were reported
        // while reading.
        statReporter.addProgress(1, 0);
    }, acb);

    // A text means that the error was ignored: haveSameContent then says nothing about the files,
    // and the pair becomes a conflict carrying that text.
    if (!errorMsg.empty())
        file.markCategoryConflict(kiv::utfConvert<Utf8String>(errorMsg));
    else
        file.setContentResult(haveSameContent ? ContentResult::equal : ContentResult::different);
}

// All the reading to be done, for all pairs. The work items refer to slots inside deviceSlots, so
// a copy of this struct would still count on the slots of the original.
struct ContentWork
{
    std::map<AfsDevice, DeviceSlots, DeviceLess> deviceSlots;
    std::vector<ContentWorkItem> workItems;
    int filesTotal = 0;
    int64_t bytesTotal = 0;
};

// Files of different sizes differ and excluded ones are not read: the others, to be read.
std::deque<FilePair*> categorizeBySize(const std::vector<FilePair*>& files, const Utf8String& txtSkipped, ContentWork& work)
{
    // The size is tested before the active flag: an excluded file with 10 and 12 bytes is still
    // different, while one with 10 and 10 gets the skipped text.
    std::deque<FilePair*> queue;
    for (FilePair* file : files)
        if (file->getFileSize<SelectSide::left>() != file->getFileSize<SelectSide::right>())
            file->setContentResult(ContentResult::different);
        else if (!file->isActive())
            file->markCategoryConflict(txtSkipped);
        else
        {
            queue.push_back(file);
            ++work.filesTotal;
            // One side's size is enough, as the comparison reports the bytes of both streams
            // halved.
            work.bytesTotal += static_cast<int64_t>(file->getFileSize<SelectSide::left>());
        }
    return queue;
}

// A pair's files may use as many slots on both its devices as the more generous of the two allows.
void addWorkItem(const ResolvedFolderPair& folderPair, const DeviceParallelOps& deviceParallelOps, std::deque<FilePair*> queue, ContentWork& work)
{
    // With 1 operation allowed on the left device and 4 on the right, both devices get at least 4
    // slots.
    const size_t allowed = std::max(getDeviceParallelOps(deviceParallelOps, folderPair.folderPathLeft.afsDevice),
                                    getDeviceParallelOps(deviceParallelOps, folderPair.folderPathRight.afsDevice));
    DeviceSlots& left = work.deviceSlots[folderPair.folderPathLeft.afsDevice];
    DeviceSlots& right = work.deviceSlots[folderPair.folderPathRight.afsDevice];
    // A device that occurs in several pairs keeps the highest number any of them asked for.
    left.allowed = std::max(left.allowed, allowed);
    right.allowed = std::max(right.allowed, allowed);
    work.workItems.push_back({left, right, std::move(queue)});
}

// An upper bound for the tasks running at once: each takes a slot on one or two devices. Two
// devices with 4 slots each give 8 threads, though files between them use no more than 4.
size_t getThreadsMax(const ContentWork& work)
{
    size_t threadsMax = 0;
    for (const auto& [device, slots] : work.deviceSlots)
        threadsMax += slots.allowed;
    return threadsMax;
}

// The threaded reading: free slots always go to the earliest pair with files waiting on those devices.
class ContentReader
{
public:
    ContentReader(std::vector<ContentWorkItem>& workItems, size_t threadsMax, const RunPause* pause)
        : workItems_(workItems), acb_(pause), group_(threadsMax, PathString("Binary Comparison"))
    {
    }

    ProgressStats run(PhaseCallback& callback)
    {
        {
            std::lock_guard lock(workerLock_);
            startMoreTasks();
        }
        return acb_.pumpUntilDone(25ms, callback);
    }

private:
    void startMoreTasks() // workerLock_ held
    {
        for (size_t priority = 0; priority < workItems_.size(); ++priority)
        {
            ContentWorkItem& item = workItems_[priority];
            // With 3 of 4 slots taken on the left, 1 of 4 on the right and 5 files waiting, one
            // file starts. The differences cannot wrap below zero, because active grows by no more
            // than the free slots and allowed no longer changes.
            const size_t n = std::min({item.left.allowed - item.left.active, item.right.allowed - item.right.active, item.queue.size()});
            item.left.active += n;
            // With both folders on one device, left and right are the same counter, and a file
            // takes one slot, not two.
            if (&item.right != &item.left)
                item.right.active += n;
            for (size_t i = 0; i < n; ++i)
            {
                FilePair* file = item.queue.front();
                item.queue.pop_front();
                group_.run([this, &item, priority, file] { runTask(item, priority, *file); });
            }
        }

        // While a task runs or a file waits, a later call decides. The call after the last file
        // finds all counts at zero and ends the pumping.
        for (const ContentWorkItem& item : workItems_)
            if (item.left.active > 0 || item.right.active > 0 || !item.queue.empty())
                return;
        acb_.notifyAllDone();
    }

    void runTask(ContentWorkItem& item, size_t priority, FilePair& file)
    {
        acb_.addActiveThread(priority);
        // Signs the thread off on every way out. Declared before the lock, it is destroyed after
        // it, so the lock is already released by then.
        struct Deregister
        {
            AsyncCallback& acb;
            ~Deregister() { acb.removeActiveThread(); }
        } deregister{acb_};

        std::unique_lock lock(workerLock_);
        const auto releaseSlots = [&]
        {
            --item.left.active;
            if (&item.right != &item.left)
                --item.right.active;
        };
        try
        {
            categorizeFileByContent(file, statusTemplate_, acb_, lock);
        }
        catch (const kiv::ThreadStopRequest&)
        {
            // A stopping thread leaves its slots taken and starts nothing more.
            throw;
        }
        catch (...)
        {
            // Slots first, so nothing waits for them; the calling thread then rethrows.
            releaseSlots();
            acb_.reportTaskFailure(std::current_exception());
            return;
        }
        // The order matters: startMoreTasks must see the freed slots, or the last task would still
        // count itself as active and notifyAllDone would never be called.
        releaseSlots();
        startMoreTasks();
    }

    std::vector<ContentWorkItem>& workItems_;
    AsyncCallback acb_;
    // Guards the queues, the slot counts and the workers' access to the file objects.
    std::mutex workerLock_;
    const std::wstring statusTemplate_ = kiv::translate(L"Comparing content of files %x");
    kiv::ThreadGroup<std::function<void()>> group_; // last: destroyed first, its workers use all above
};

void logContentTotals(const ProgressStats& done, std::chrono::steady_clock::time_point startTime, PhaseCallback& callback)
{
    const int64_t elapsedSec = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - startTime).count();
    callback.logMessage(kiv::translate(L"Total data compared:") + L" " + kiv::formatNumber(done.items) + L" (" + kiv::formatFileSize(done.bytes) +
                            L") | " + kiv::translate(L"Time elapsed:") + L" " + formatTimeSpan(elapsedSec, true),
                        PhaseCallback::MsgType::info);
}
}

std::vector<std::shared_ptr<BaseFolderPair>> ComparisonBuffer::compareByContent(const ComparisonWorkload& workload)
{
    // Translated once, ahead of the loops, for all skipped files.
    const Utf8String txtSkipped = kiv::utfConvert<Utf8String>(kiv::translate(L"Content comparison was skipped for excluded files."));

    std::vector<std::shared_ptr<BaseFolderPair>> trees;
    ContentWork work;
    // Everything that needs no file reading is settled here on the calling thread. The new phase
    // can then start with complete totals.
    for (const auto& [folderPair, cfg] : workload)
    {
        ItemsToCompare toCompare;
        trees.push_back(buildFolderPairTree(folderPair, cfg, toCompare));

        // A pair with nothing to read gets no work item and adds no slots or threads.
        if (std::deque<FilePair*> queue = categorizeBySize(toCompare.files, txtSkipped, work); !queue.empty())
            addWorkItem(folderPair, deviceParallelOps_, std::move(queue), work);

        for (SymlinkPair* link : toCompare.symlinks)
            categoriseLinkByContent(*link, callback_);
    }

    if (work.workItems.empty())
        return trees;

    callback_.initNewPhase(work.filesTotal, work.bytesTotal, ProcessPhase::comparingContent);
    const auto startTime = std::chrono::steady_clock::now();
    // Declared after the trees and the work, so it is destroyed before the objects its tasks point
    // to.
    ContentReader reader(work.workItems, getThreadsMax(work), callback_.getRunPause());
    logContentTotals(reader.run(callback_), startTime, callback_);
    return trees;
}
}
