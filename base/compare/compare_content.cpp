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

struct DeviceSlots
{
    size_t active = 0;
    size_t allowed = 0;
};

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
        ItemStatReporter<AsyncCallback> statReporter(1, fileSize, acb);
        ItemPercentReporter<AsyncCallback> percentReporter(statusText, fileSize, statReporter);
        acb.setCurrentThreadStatus(statusText);

        const AbstractPath pathLeft = file.getAbstractPath<SelectSide::left>();
        const AbstractPath pathRight = file.getAbstractPath<SelectSide::right>();
        {
            lock.unlock();
            struct Relock
            {
                std::unique_lock<std::mutex>& lock;
                ~Relock() { lock.lock(); }
            } relock{lock};

            haveSameContent = haveSameBinaryContent(pathLeft, pathRight, [&](int64_t bytesDelta)
            {
                percentReporter.addBytes(bytesDelta);
                kiv::interruptionPoint();
            });
        }
        statReporter.addProgress(1, 0);
    }, acb);

    if (!errorMsg.empty())
        file.markCategoryConflict(kiv::utfConvert<Utf8String>(errorMsg));
    else
        file.setContentResult(haveSameContent ? ContentResult::equal : ContentResult::different);
}
}

std::vector<std::shared_ptr<BaseFolderPair>> ComparisonBuffer::compareByContent(const ComparisonWorkload& workload)
{
    const Utf8String txtSkipped = kiv::utfConvert<Utf8String>(kiv::translate(L"Content comparison was skipped for excluded files."));

    std::vector<std::shared_ptr<BaseFolderPair>> trees;
    std::map<AfsDevice, DeviceSlots, DeviceLess> deviceSlots;
    std::vector<ContentWorkItem> workItems;
    int filesTotal = 0;
    int64_t bytesTotal = 0;

    for (const auto& [folderPair, cfg] : workload)
    {
        ItemsToCompare toCompare;
        trees.push_back(buildFolderPairTree(folderPair, cfg, toCompare));

        std::deque<FilePair*> queue;
        for (FilePair* file : toCompare.files)
            if (file->getFileSize<SelectSide::left>() != file->getFileSize<SelectSide::right>())
                file->setContentResult(ContentResult::different);
            else if (!file->isActive())
                file->markCategoryConflict(txtSkipped);
            else
            {
                queue.push_back(file);
                ++filesTotal;
                bytesTotal += static_cast<int64_t>(file->getFileSize<SelectSide::left>());
            }

        if (!queue.empty())
        {
            const size_t allowed = std::max(getDeviceParallelOps(deviceParallelOps_, folderPair.folderPathLeft.afsDevice),
                                            getDeviceParallelOps(deviceParallelOps_, folderPair.folderPathRight.afsDevice));
            DeviceSlots& left = deviceSlots[folderPair.folderPathLeft.afsDevice];
            DeviceSlots& right = deviceSlots[folderPair.folderPathRight.afsDevice];
            left.allowed = std::max(left.allowed, allowed);
            right.allowed = std::max(right.allowed, allowed);
            workItems.push_back({left, right, std::move(queue)});
        }

        for (SymlinkPair* link : toCompare.symlinks)
            categoriseLinkByContent(*link, callback_);
    }

    if (workItems.empty())
        return trees;

    callback_.initNewPhase(filesTotal, bytesTotal, ProcessPhase::comparingContent);
    const auto startTime = std::chrono::steady_clock::now();

    AsyncCallback acb;
    std::mutex workerLock;
    const std::wstring statusTemplate = kiv::translate(L"Comparing content of files %x");
    size_t threadsMax = 0;
    for (const auto& [device, slots] : deviceSlots)
        threadsMax += slots.allowed;
    std::function<void()> startMoreTasks;
    {
        kiv::ThreadGroup<std::function<void()>> group(threadsMax, PathString("Binary Comparison"));

        startMoreTasks = [&] // workerLock held
        {
            for (size_t priority = 0; priority < workItems.size(); ++priority)
            {
                ContentWorkItem& item = workItems[priority];
                const size_t n = std::min({item.left.allowed - item.left.active, item.right.allowed - item.right.active, item.queue.size()});
                item.left.active += n;
                if (&item.right != &item.left)
                    item.right.active += n;
                for (size_t i = 0; i < n; ++i)
                {
                    FilePair* file = item.queue.front();
                    item.queue.pop_front();
                    group.run([&, &item = item, priority, file]
                    {
                        acb.addActiveThread(priority);
                        struct Deregister
                        {
                            AsyncCallback& acb;
                            ~Deregister() { acb.removeActiveThread(); }
                        } deregister{acb};

                        std::unique_lock lock(workerLock);
                        const auto releaseSlots = [&]
                        {
                            --item.left.active;
                            if (&item.right != &item.left)
                                --item.right.active;
                        };
                        try
                        {
                            categorizeFileByContent(*file, statusTemplate, acb, lock);
                        }
                        catch (const kiv::ThreadStopRequest&)
                        {
                            throw;
                        }
                        catch (...)
                        {
                            // Slots first, so nothing waits for them; the calling thread then rethrows.
                            releaseSlots();
                            acb.reportTaskFailure(std::current_exception());
                            return;
                        }
                        releaseSlots();
                        startMoreTasks();
                    });
                }
            }

            for (const ContentWorkItem& item : workItems)
                if (item.left.active > 0 || item.right.active > 0 || !item.queue.empty())
                    return;
            acb.notifyAllDone();
        };

        {
            std::lock_guard lock(workerLock);
            startMoreTasks();
        }
        const ProgressStats done = acb.pumpUntilDone(25ms, callback_);

        const int64_t elapsedSec = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - startTime).count();
        callback_.logMessage(kiv::translate(L"Total data compared:") + L" " + kiv::formatNumber(done.items) + L" (" + kiv::formatFileSize(done.bytes) +
                                 L") | " + kiv::translate(L"Time elapsed:") + L" " + formatTimeSpan(elapsedSec, true),
                             PhaseCallback::MsgType::info);
    }
    return trees;
}
}
