// ctest-labels: tsan
#include "base/sync/tests/sync_testutil.h"

#include "base/sync/work_stealing.h"
#include "kiv/thread.h"
#include "kiv/utf.h"

#include <deque>

#include <gtest/gtest.h>

#include <atomic>
#include <unistd.h>
#include <set>

using namespace mrq;
using namespace mrq::test;
using Strings = std::vector<std::string>;

TEST(SyncPasses, PassOfEachOperation)
{
    std::shared_ptr<BaseFolderPair> base = makeBaseFolderPair();
    // Adds a new pair on each call, so no case depends on the one before. The left file is marked
    // newer whatever the direction, because only the sizes and the direction are meant to vary.
    const auto overwrite = [&](uint64_t sizeL, uint64_t sizeR, SyncDirection dir) -> FilePair&
    {
        FilePair& f = base->addFile("o", fileAttr(2, sizeL), "o", fileAttr(1, sizeR));
        f.setContentResult(ContentResult::leftNewer);
        f.setSyncDir(dir);
        return f;
    };
    // Writing 4 bytes over 10 gives back 6, so this belongs with the deletions in the first pass,
    // which frees space before the second pass uses it.
    EXPECT_EQ(getPass(overwrite(4, 10, SyncDirection::right)), PassNo::one) << "shrinking";
    EXPECT_EQ(getPass(overwrite(10, 10, SyncDirection::right)), PassNo::two) << "equal size";
    EXPECT_EQ(getPass(overwrite(11, 10, SyncDirection::right)), PassNo::two) << "growing";
    // The target is now the left side, and 4 bytes replace 10 there. The comparison is between
    // source and target, not between left and right.
    EXPECT_EQ(getPass(overwrite(10, 4, SyncDirection::left)), PassNo::one) << "shrinking on the left";

    FilePair& created = base->addFileLeftOnly("c", fileAttr(1, 1));
    created.setSyncDir(SyncDirection::right);
    EXPECT_EQ(getPass(created), PassNo::two);
    FilePair& deleted = base->addFileRightOnly("d", fileAttr(1, 1));
    deleted.setSyncDir(SyncDirection::right);
    EXPECT_EQ(getPass(deleted), PassNo::one);
    FilePair& dest = base->addFileLeftOnly("m", fileAttr(1, 1));
    dest.setSyncDir(SyncDirection::right);
    // Has to come after the check that a plain deletion belongs to pass one. Joining the two
    // changes the answer for "deleted" to never, since its work is now done through the
    // destination.
    deleted.setMovePartner(&dest);
    EXPECT_EQ(getPass(dest), PassNo::two) << "a move destination left for the last pass";
    EXPECT_EQ(getPass(deleted), PassNo::never) << "the moved-away half";

    SymlinkPair& link = base->addSymlink("l", {2}, "l", {1});
    link.setContentResult(ContentResult::leftNewer);
    link.setSyncDir(SyncDirection::right);
    EXPECT_EQ(getPass(link), PassNo::two);
    FolderPair& folder = base->addFolderRightOnly("f", {});
    folder.setSyncDir(SyncDirection::right);
    EXPECT_EQ(getPass(folder), PassNo::one);
}

TEST(SyncPasses, OneWorkerGoesBreadthFirstFoldersFilesLinks)
{
    SyncFixture f;
    f.left.device.addFolder("d");
    FolderPair& folder = f.base->addFolderLeftOnly("d", {});
    folder.setSyncDir(SyncDirection::right);
    f.fileLeftOnly("inner", "1", &folder);
    f.fileLeftOnly("top", "1");
    f.left.device.addSymlink("l", "top", false);
    f.base->addSymlinkLeftOnly("l", {1}).setSyncDir(SyncDirection::right);
    f.run(0); // 0 workers count as one

    Strings order;
    // Keeps the text up to the first quote, which leaves the kind of operation without the path.
    // Each info line therefore needs a quoted path for this to work.
    for (const std::wstring& msg : f.logs())
        order.emplace_back(msg.begin(), msg.begin() + msg.find(L'"'));
    // The first three entries are the base level: folder, file, link. The second "Creating file "
    // is the one inside "d", which comes after the whole level above it even though its folder was
    // created first.
    EXPECT_EQ(order, (Strings{"Creating folder ", "Creating file ", "Creating symbolic link ", "Creating file "}));
    EXPECT_EQ(describe(f.right), (Strings{"d/", "d/inner=1", "l->top", "top=1"}));
}

TEST(SyncPasses, EmptyPassReturnsAtOnce)
{
    // Nothing is planned, so eight workers find empty queues. The time limit would reveal workers
    // that keep waiting for each other to produce work.
    SyncFixture f;
    const auto start = std::chrono::steady_clock::now();
    f.run(8);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_TRUE(f.callback.logMessages.empty());
}

// Each worker changes the model only under the pass's lock; lost or torn updates would show in the
// tree below, and a race on it is what the ThreadSanitizer build of this test reports.
TEST(SyncPasses, SlowCopiesOverlapAndEveryModelUpdateLands)
{
    MemFsOptions slow;
    slow.latency = std::chrono::milliseconds(20);
    SyncFixture f(DeletionPolicy::permanent, VersioningStyle::replace, CompareVariant::timeAndSize, slow);
    for (int i = 0; i < 16; ++i)
        f.fileLeftOnly(PathString("f" + std::to_string(i)), "x");

    std::atomic<int> inside{0};
    std::atomic<int> maxInside{0};
    f.right.device.setHook([&](const std::string& op, const AfsPath&)
    {
        if (op != "tryWrite")
            return;
        const int now = ++inside;
        // Raises the maximum to now without losing a higher value stored by another thread in
        // between: a failed exchange reloads seen, and the loop ends once the stored value is at
        // least as large.
        for (int seen = maxInside; now > seen && !maxInside.compare_exchange_weak(seen, now);)
        {
        }
        // Stretches the time spent inside the hook, so that copies running side by side really
        // meet there.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        --inside;
    });
    f.run(4);

    EXPECT_EQ(describe(f.right).size(), 16u);
    // Two is enough to prove an overlap. Asking for all four workers at once would make the result
    // depend on scheduling.
    EXPECT_GE(maxInside.load(), 2) << "copies of different workers ran at the same time";
    ASSERT_EQ(f.base->files().size(), 16u);
    // Collected in a set, so a name written twice or to the wrong item would leave fewer than 16
    // entries.
    std::set<std::string> names;
    for (FilePair* file : f.base->files())
    {
        EXPECT_EQ(file->getSyncOperation(), SyncOperation::equal);
        EXPECT_EQ(file->getCategory(), CompareCategory::equal);
        EXPECT_EQ(file->getItemName<SelectSide::right>(), file->getItemName<SelectSide::left>());
        EXPECT_EQ(file->getFileSize<SelectSide::right>(), 1u);
        EXPECT_EQ(file->getLastWriteTime<SelectSide::right>(), file->getLastWriteTime<SelectSide::left>());
        names.insert(toStdString(file->getItemName<SelectSide::right>()));
    }
    EXPECT_EQ(names.size(), 16u);
}

TEST(SyncPasses, CancelJoinsEveryWorkerAndLeavesNoTemporary)
{
    MemFsOptions slow;
    slow.latency = std::chrono::milliseconds(5);
    SyncFixture f(DeletionPolicy::permanent, VersioningStyle::replace, CompareVariant::timeAndSize, slow);
    for (int i = 0; i < 200; ++i)
        f.fileLeftOnly(PathString("f" + std::to_string(i)), std::string(10'000, 'x'));
    f.callback.cancelAtCall = 20;

    EXPECT_THROW(f.run(8), CancelProcess);
    // Looks at the names of the threads still registered after the exception has arrived. Workers
    // have names starting with "Sync[", so any hit means that run() returned before a worker had
    // ended.
    for (const kiv::ThreadNameEntry& entry : kiv::getThreadNames())
        EXPECT_EQ(toStdString(entry.name).rfind("Sync[", 0), std::string::npos) << "worker still alive";
    for (const PathString& path : f.right.device.listAll())
        EXPECT_FALSE(toStdString(path).ends_with(".mwr_tmp")) << toStdString(path);
    // Shows that the cancel cut the run short; with all 200 files copied the checks above would
    // say nothing about stopping.
    const size_t copied = describe(f.right).size();
    EXPECT_LT(copied, 200u);
}

namespace
{
// Cancels at the first update of the window after `stopNow` is set.
struct CancelOnSignal : RecordingCallback
{
    // Records the call first and throws afterwards, so the base class's bookkeeping stays
    // complete. The flag is atomic because the device hook sets it on a worker's thread.
    void requestUiUpdate(bool force) override
    {
        RecordingCallback::requestUiUpdate(force);
        if (stopNow)
            throw CancelProcess();
    }
    std::atomic<bool> stopNow{false};
};
}

// The stop comes while the finished temporary is being renamed to the target: its removal runs on a
// thread whose stop is pending, through a device whose every call is an interruption point.
TEST(SyncPasses, CancelDuringRenameOfTemporaryRemovesIt)
{
    MemFsOptions slow;
    slow.latency = std::chrono::milliseconds(1);
    SyncFixture f(DeletionPolicy::permanent, VersioningStyle::replace, CompareVariant::timeAndSize, slow);
    f.fileLeftOnly("a", "data");
    CancelOnSignal callback;
    // Holds the rename of the temporary until the stop arrives. Setting stopNow makes the callback
    // cancel the run, and the resulting stop request ends the sleep well before its 10 seconds.
    f.right.device.setHook([&](const std::string& op, const AfsPath& afsPath)
    {
        if (op == "moveAndRenameItem" && toStdString(afsPath.value).ends_with(".mwr_tmp"))
        {
            callback.stopNow = true;
            kiv::interruptibleSleep(std::chrono::seconds(10)); // ends with the stop
        }
    });

    // Calls runSync directly because f.run() works with the fixture's own callback, and this test
    // needs one that cancels.
    const SyncCtx ctx{false, false, true, nullptr, f.delLeft, f.delRight, 2};
    EXPECT_THROW(FolderPairSyncer::runSync(ctx, *f.base, callback), CancelProcess);
    EXPECT_TRUE(callback.stopNow);
    // With a single file in the plan, an empty volume means that neither the temporary nor a
    // renamed target is left.
    EXPECT_EQ(f.right.device.listAll(), std::vector<PathString>{}) << "the temporary stays: " << f.right.device.listAll().size();
}

namespace
{
// Stops the run at the first error, as a batch run that does not ignore errors does.
struct CancelAtFirstError : RecordingCallback
{
    // Records the error, sets the flag and only then throws. The flag has to be set before the
    // exception leaves, as the hook below waits for it, and no response is ever returned to the
    // worker that asked.
    Response reportError(const ErrorInfo& errorInfo) override
    {
        RecordingCallback::reportError(errorInfo);
        errorReceived = true;
        throw CancelProcess();
    }
    std::atomic<bool> errorReceived{false};
};
}

// Several workers fail at once: the first error's answer ends the run while one worker waits for that
// answer holding the item lock and the others wait for the lock. Each of them must still stop.
TEST(SyncPasses, StopAtFirstErrorOfSeveralWorkersEndsEveryWorker)
{
    SyncFixture f;
    for (int i = 0; i < 16; ++i)
        f.fileLeftOnly(PathString("f" + std::to_string(i)), "x");
    CancelAtFirstError callback;
    f.right.device.setHook([&](const std::string& op, const AfsPath& afsPath)
    {
        if (op != "tryWrite")
            return;
        // The first worker (the first one joined) fails only once the caller has the other error, so
        // that it comes back to a lock held by a worker waiting for an answer that never comes.
        if (toStdString(kiv::getThreadName(::gettid())).starts_with("Sync[1/"))
            for (int i = 0; i < 10'000 && !callback.errorReceived; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        throw kiv::FileError(L"Cannot write file \"" + kiv::utfConvert<std::wstring>(afsPath.value) + L"\".", L"Injected failure.");
    });

    const SyncCtx ctx{false, false, true, nullptr, f.delLeft, f.delRight, 8};
    EXPECT_THROW(FolderPairSyncer::runSync(ctx, *f.base, callback), CancelProcess);
    EXPECT_TRUE(callback.errorReceived);
    // Every copy fails, but the run ends with the first answer, so no second error may reach the
    // callback.
    EXPECT_EQ(callback.errors.size(), 1u);
    for (const kiv::ThreadNameEntry& entry : kiv::getThreadNames())
        EXPECT_EQ(toStdString(entry.name).rfind("Sync[", 0), std::string::npos) << "worker still alive";
}

TEST(SyncPasses, StressTenThousandItemsOnEightWorkers)
{
    SyncFixture f;
    // 100 folders with 99 files each are 100 + 9,900 = 10,000 items, the figure expected below
    // both as processed items and as entries on the right.
    for (int d = 0; d < 100; ++d)
    {
        const PathString folderName("d" + std::to_string(d));
        f.left.device.addFolder(folderName);
        FolderPair& folder = f.base->addFolderLeftOnly(folderName, {});
        folder.setSyncDir(SyncDirection::right);
        for (int i = 0; i < 99; ++i)
            f.fileLeftOnly(PathString("f" + std::to_string(i)), "c", &folder);
    }
    f.run(8);

    EXPECT_TRUE(f.callback.errors.empty());
    EXPECT_EQ(f.callback.processed.items, 10'000);
    EXPECT_EQ(describe(f.right).size(), 10'000u);
    f.base->removeEmptyItems();
    for (FolderPair* folder : f.base->subfolders())
        ASSERT_EQ(folder->getSyncOperation(), SyncOperation::equal);
}

TEST(SyncPasses, WorkerFailureOtherThanAFileErrorReachesTheCaller)
{
    SyncFixture f;
    f.fileLeftOnly("a", "x");
    f.right.device.setHook([](const std::string& op, const AfsPath&)
    {
        // Not a file error, so it stands for an unexpected failure inside a worker. An exception
        // leaving a thread's own function would end the program, so it has to be carried over to
        // the calling thread with its type intact.
        if (op == "tryWrite")
            throw std::length_error("broken");
    });
    EXPECT_THROW(f.run(2), std::length_error);
}

TEST(SyncPasses, StealingDealsEverySecondItemToTheThief)
{
    std::deque<int> victim{0, 1, 2, 3, 4};
    std::deque<int> thief;
    // Counting starts with the first item, so from five the thief gets indexes 0, 2 and 4 and the
    // victim keeps 1 and 3. Both keep the original order.
    stealEverySecond(victim, thief);
    EXPECT_EQ(thief, (std::deque<int>{0, 2, 4}));
    EXPECT_EQ(victim, (std::deque<int>{1, 3}));
}
