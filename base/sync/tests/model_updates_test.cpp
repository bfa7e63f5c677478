// ctest-labels: tsan
// A file's model update (its create, overwrite or deletion) waits with its worker until the worker
// next holds the pass's lock. Whatever ends a batch early (a failing file, a retry, a stop) the tree
// must end saying exactly what the storage holds, and the log must keep its order.
#include "base/sync/tests/sync_testutil.h"

#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

using namespace mrq;
using namespace mrq::test;

namespace
{
PathString fileName(int i) { return PathString("f" + std::to_string(i)); }

enum class Work
{
    create,    // "x" on the left only
    overwrite, // "y" on the left over "x" on the right
    remove,    // "x" on the right only
    // a create on a device whose moves are answered later: a file's naming is finished while the next
    // file is copied, and it is the naming that fails
    createNamedLater,
    // a create on a device that also answers a file's end later: it is the end that fails, found out
    // at the naming
    createEndedLater,
};

// What the storage call of each kind of work that writes the right side is called.
const char* writingCall(Work work)
{
    return work == Work::remove             ? "removeFilePlain"
           : work == Work::createNamedLater ? "moveAndRenameItem"
           : work == Work::createEndedLater ? "finalize"
                                            : "tryWrite";
}

MemFsOptions optionsFor(Work work)
{
    MemFsOptions options;
    options.movesAnsweredLater = work == Work::createNamedLater;
    options.endsAnsweredLater = work == Work::createEndedLater;
    return options;
}

void addFiles(SyncFixture& f, Work work, int count)
{
    for (int i = 0; i < count; ++i)
        switch (work)
        {
            case Work::create:
            case Work::createNamedLater:
            case Work::createEndedLater:
                f.fileLeftOnly(fileName(i), "x");
                break;
            case Work::overwrite:
                f.fileBoth(fileName(i), "y", fileName(i), "x");
                break;
            case Work::remove:
                f.fileRightOnly(fileName(i), "x");
                break;
        }
}

// Every file is marked equal (or gone) exactly where the right side holds what the left has; the
// others keep their operation and the right side its old state.
void expectModelMatchesStorage(const SyncFixture& f, Work work)
{
    const std::vector<std::string> right = describe(f.right);
    const std::set<std::string> onRight(right.begin(), right.end());
    ASSERT_FALSE(f.base->files().empty());
    for (const auto& file : f.base->files()) // the tree's own handle of each item
    {
        const std::string name = toStdString(file->getItemName<SelectSide::left>());
        switch (work)
        {
            case Work::create:
            case Work::createNamedLater:
            case Work::createEndedLater:
            {
                const bool copied = onRight.contains(name + "=x");
                EXPECT_EQ(file->getSyncOperation(), copied ? SyncOperation::equal : SyncOperation::createNewRight) << name;
                EXPECT_EQ(file->isEmpty<SelectSide::right>(), !copied) << name;
                break;
            }
            case Work::overwrite:
            {
                const bool copied = onRight.contains(name + "=y");
                EXPECT_TRUE(copied || onRight.contains(name + "=x")) << name;
                EXPECT_EQ(file->getSyncOperation(), copied ? SyncOperation::equal : SyncOperation::overwriteRight) << name;
                EXPECT_EQ(file->getFileSize<SelectSide::right>(), 1u) << name;
                EXPECT_EQ(file->getLastWriteTime<SelectSide::right>(), copied ? 2000 : 1000) << name;
                break;
            }
            case Work::remove:
            {
                const bool removed = !onRight.contains(name + "=x");
                EXPECT_EQ(file->isEmpty<SelectSide::right>(), removed) << name;
                if (!removed)
                {
                    EXPECT_EQ(file->getSyncOperation(), SyncOperation::deleteRight) << name;
                }
                break;
            }
        }
    }
}
}

TEST(ModelUpdates, AFailingFileOfABatchKeepsItsOperationAndTheOthersLand)
{
    struct Case
    {
        const char* name;
        Work work;
        size_t threads;
        std::set<std::string> failing; // fail at every try
        size_t retries;                // answered before the ignores: one per failOnce
        std::set<std::string> failOnce; // fail at the first try only
        DeletionPolicy policy = DeletionPolicy::permanent;
    };
    const Case cases[] = {
        {"create, one worker, one failure ignored", Work::create, 1, {"f3"}, 0, {}},
        {"create, one worker, retried into success", Work::create, 1, {}, 1, {"f3"}},
        {"create, eight workers, failures in several batches", Work::create, 8, {"f7", "f150", "f299"}, 0, {}},
        {"create, eight workers, retries", Work::create, 8, {}, 2, {"f10", "f200"}},
        {"create named later, one worker, one failure ignored", Work::createNamedLater, 1, {"f3"}, 0, {}},
        {"create named later, one worker, retried into success", Work::createNamedLater, 1, {}, 1, {"f3"}},
        {"create named later, one worker, the last file fails", Work::createNamedLater, 1, {"f299"}, 0, {}},
        {"create named later, eight workers, failures in several batches", Work::createNamedLater, 8, {"f7", "f150", "f299"}, 0, {}},
        {"create named later, eight workers, retries", Work::createNamedLater, 8, {}, 2, {"f10", "f200"}},
        {"create ended later, one worker, one failure ignored", Work::createEndedLater, 1, {"f3"}, 0, {}},
        {"create ended later, one worker, retried into success", Work::createEndedLater, 1, {}, 1, {"f3"}},
        {"create ended later, one worker, the last file fails", Work::createEndedLater, 1, {"f299"}, 0, {}},
        {"create ended later, eight workers, failures in several batches", Work::createEndedLater, 8, {"f7", "f150", "f299"}, 0, {}},
        {"create ended later, eight workers, retries", Work::createEndedLater, 8, {}, 2, {"f10", "f200"}},
        {"overwrite, one worker, one failure ignored", Work::overwrite, 1, {"f3"}, 0, {}},
        {"overwrite, one worker, retried into success", Work::overwrite, 1, {}, 1, {"f3"}},
        {"overwrite, eight workers, failures in several batches", Work::overwrite, 8, {"f7", "f150", "f299"}, 0, {}},
        {"overwrite, eight workers, retries", Work::overwrite, 8, {}, 2, {"f10", "f200"}},
        {"overwrite, eight workers, old files versioned", Work::overwrite, 8, {"f7", "f150"}, 0, {}, DeletionPolicy::versioning},
        {"overwrite, eight workers, old files versioned, retries", Work::overwrite, 8, {}, 2, {"f10", "f200"}, DeletionPolicy::versioning},
        {"overwrite, eight workers, old files recycled", Work::overwrite, 8, {"f7", "f150"}, 0, {}, DeletionPolicy::recycleBin},
        {"deletion, one worker, one failure ignored", Work::remove, 1, {"f3"}, 0, {}},
        {"deletion, eight workers, failures in several batches", Work::remove, 8, {"f7", "f150", "f299"}, 0, {}},
        {"deletion, eight workers, retries", Work::remove, 8, {}, 2, {"f10", "f200"}},
        {"deletion, eight workers, versioned", Work::remove, 8, {}, 0, {}, DeletionPolicy::versioning},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SyncFixture f(c.policy, VersioningStyle::replace, CompareVariant::timeAndSize, optionsFor(c.work));
        addFiles(f, c.work, 300);
        f.callback.retryErrors(c.retries);
        f.callback.total.items = 300;
        std::mutex failedLock;
        std::set<std::string> failedOnce;
        f.right.device.setHook([&](const std::string& op, const AfsPath& afsPath)
        {
            if (op != writingCall(c.work))
                return;
            std::string name = toStdString(afsPath.value);
            name = name.substr(0, name.find_first_of(".-")); // a temporary's name starts with the target's
            std::lock_guard lock(failedLock);
            if (c.failing.contains(name) || (c.failOnce.contains(name) && failedOnce.insert(name).second))
                throw kiv::FileError(L"Cannot write file \"" + kiv::utfConvert<std::wstring>(name) + L"\".", L"Injected failure.");
        });
        f.run(c.threads);

        const size_t done = 300 - c.failing.size();
        EXPECT_EQ(f.callback.errors.size(), c.failing.size() + c.failOnce.size());
        expectModelMatchesStorage(f, c.work);
        const bool creates = c.work == Work::create || c.work == Work::createNamedLater || c.work == Work::createEndedLater;
        EXPECT_EQ(describe(f.right).size(), creates ? done : c.work == Work::overwrite ? 300 : c.failing.size());
        EXPECT_EQ(f.callback.processed.items, static_cast<int>(done));
        EXPECT_EQ(f.callback.total.items, f.callback.processed.items + static_cast<int>(c.failing.size()))
            << "an ignored file stays counted as work to do";
        if (c.policy == DeletionPolicy::versioning)
        {
            EXPECT_EQ(describe(f.versions).size(), done) << "each old file once in its own place";
        }
        if (c.policy == DeletionPolicy::recycleBin)
        {
            EXPECT_EQ(f.right.device.getRecycled().size(), done);
            EXPECT_EQ(f.right.device.getCallCount("createRecyclerSession"), 1u);
        }
    }
}

namespace
{
// The run's log entries in the order they came, each question about an error as "error".
std::vector<std::wstring> logAndErrorOrder(const SyncFixture& f)
{
    std::vector<std::wstring> order;
    size_t logIdx = 0;
    for (const std::string& call : f.callback.callOrder)
        if (call == "log")
            order.push_back(f.callback.logMessages[logIdx++].first);
        else if (call == "error")
            order.push_back(L"error");
    return order;
}
}

// A file's own messages come before the question about its error, and the next file's after it.
TEST(ModelUpdates, TheErrorOfAFileFollowsItsOwnLogEntry)
{
    SyncFixture f;
    for (int i = 0; i < 6; ++i)
        f.fileLeftOnly(fileName(i), "x");
    f.right.device.setHook([&](const std::string& op, const AfsPath& afsPath)
    {
        if (op == "tryWrite" && toStdString(afsPath.value).starts_with("f2"))
            throw kiv::FileError(L"Cannot write file \"f2\".", L"Injected failure.");
    });
    f.run(1);

    const std::vector<std::wstring> order = logAndErrorOrder(f);
    const auto creating = [&](const char* name) { return L"Creating file \"" + AbstractFileSystem::getDisplayPath(f.right.at(name)) + L"\""; };
    EXPECT_EQ(order, (std::vector<std::wstring>{creating("f0"), creating("f1"), creating("f2"), L"error", creating("f3"), creating("f4"),
                                                creating("f5")}));
}

// Where a file's naming, or its end and naming, are answered while the next file is copied, its
// failure is asked about once that next file is under way: after the next file's own log entry,
// before the one after it; the error names the file, not its temporary. A retry creates the file
// again. A time the end could not set leaves the file named: its warning comes when the name does.
TEST(ModelUpdates, TheErrorOfANameAnsweredLaterFollowsTheNextFilesLogEntry)
{
    const struct
    {
        const char* name;
        Work work;
        const char* failingCall;
    } cases[] = {
        {"the naming fails", Work::createNamedLater, "moveAndRenameItem"},
        {"the end fails", Work::createEndedLater, "finalize"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SyncFixture f(DeletionPolicy::permanent, VersioningStyle::replace, CompareVariant::timeAndSize, optionsFor(c.work));
        for (int i = 0; i < 6; ++i)
            f.fileLeftOnly(fileName(i), "x");
        bool failed = false;
        f.right.device.setHook([&](const std::string& op, const AfsPath& afsPath)
        {
            // (a rename names both paths; the end, as the device says it, its temporary)
            if (op == c.failingCall && toStdString(afsPath.value).starts_with("f2") && !std::exchange(failed, true))
                throw kiv::FileError(c.work == Work::createNamedLater ? L"Cannot rename \"f2\"."
                                                                      : AFS::formatMessage(L"Cannot write file %x.", AbstractPath(f.right.root.afsDevice, afsPath)),
                                     L"Injected failure.");
        });
        f.callback.retryErrors(1);
        f.run(1);

        const std::vector<std::wstring> order = logAndErrorOrder(f);
        const auto creating = [&](const char* name) { return L"Creating file \"" + AbstractFileSystem::getDisplayPath(f.right.at(name)) + L"\""; };
        EXPECT_EQ(order, (std::vector<std::wstring>{creating("f0"), creating("f1"), creating("f2"), creating("f3"), L"error", creating("f2"),
                                                    creating("f4"), creating("f5")}));
        ASSERT_EQ(f.callback.errors.size(), 1u);
        EXPECT_NE(f.callback.errors[0].msg.find(L"f2\""), std::wstring::npos) << f.callback.errors[0].msg;
        EXPECT_EQ(f.callback.errors[0].msg.find(L"mwr_tmp"), std::wstring::npos) << f.callback.errors[0].msg;
        expectModelMatchesStorage(f, c.work);
        EXPECT_EQ(describe(f.right).size(), 6u);
    }
}

// A time that a file's end, answered later, could not set is no error of the file: it is named and
// counts, and the time's warning comes with its name, once the next file is under way.
TEST(ModelUpdates, ATimeAnEndAnsweredLaterCouldNotSetIsAWarningThatComesWithTheName)
{
    SyncFixture f(DeletionPolicy::permanent, VersioningStyle::replace, CompareVariant::timeAndSize, optionsFor(Work::createEndedLater));
    for (int i = 0; i < 4; ++i)
        f.fileLeftOnly(fileName(i), "x");
    f.right.device.setHook([&](const std::string& op, const AfsPath& afsPath)
    {
        if (op == "setModTime" && toStdString(afsPath.value).starts_with("f2"))
            throw kiv::FileError(AFS::formatMessage(L"Cannot write modification time of %x.", AbstractPath(f.right.root.afsDevice, afsPath)),
                                 L"Injected failure.");
    });
    f.run(1);

    EXPECT_TRUE(f.callback.errors.empty());
    const std::vector<std::wstring> order = logAndErrorOrder(f);
    const auto creating = [&](const char* name) { return L"Creating file \"" + AbstractFileSystem::getDisplayPath(f.right.at(name)) + L"\""; };
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(std::vector(order.begin(), order.begin() + 4), (std::vector<std::wstring>{creating("f0"), creating("f1"), creating("f2"), creating("f3")}));
    EXPECT_NE(order[4].find(L"Cannot write modification time of"), std::wstring::npos) << order[4];
    EXPECT_EQ(f.logs(PhaseCallback::MsgType::warning).size(), 1u);
    expectModelMatchesStorage(f, Work::createEndedLater);
    EXPECT_EQ(describe(f.right).size(), 4u);
}

// Stopped after a few files, far fewer than a batch: the work done is in the tree all the same.
TEST(ModelUpdates, AStopBeforeTheBatchIsFullStillAppliesIt)
{
    for (const Work work : {Work::create, Work::overwrite, Work::remove, Work::createNamedLater, Work::createEndedLater})
        for (const size_t threads : {1, 4, 8})
        {
            SCOPED_TRACE(std::to_string(static_cast<int>(work)) + " on " + std::to_string(threads));
            MemFsOptions slow = optionsFor(work);
            slow.latency = std::chrono::milliseconds(1);
            SyncFixture f(DeletionPolicy::permanent, VersioningStyle::replace, CompareVariant::timeAndSize, slow);
            addFiles(f, work, 300);
            f.callback.cancelAtCall = 12;

            EXPECT_THROW(f.run(threads), CancelProcess);
            const std::vector<std::string> right = describe(f.right);
            const size_t done = work == Work::overwrite ? std::count_if(right.begin(), right.end(), [](const std::string& item) { return item.ends_with("=y"); })
                                : work != Work::remove  ? right.size()
                                                        : 300 - right.size();
            EXPECT_GT(done, 0u);
            EXPECT_LT(done, 300u);
            expectModelMatchesStorage(f, work);
        }
}

// A missing recycle bin is asked about once, whichever of the workers overwriting or deleting
// without the lock meets it first; every old file then goes for good.
TEST(ModelUpdates, WorkersWithoutTheLockWarnOnceOfAMissingRecycleBin)
{
    MemFsOptions noTrash;
    noTrash.capabilities.recycleBin = false;
    noTrash.latency = std::chrono::milliseconds(1);
    SyncFixture f(DeletionPolicy::recycleBin, VersioningStyle::replace, CompareVariant::timeAndSize, noTrash);
    for (int i = 0; i < 40; ++i)
        f.fileBoth(PathString("o" + std::to_string(i)), "new", PathString("o" + std::to_string(i)), "old");
    for (int i = 0; i < 40; ++i)
        f.fileRightOnly(PathString("d" + std::to_string(i)), "x");
    f.run(8);

    const std::vector<std::string> right = describe(f.right);
    std::set<std::string> expected;
    for (int i = 0; i < 40; ++i)
        expected.insert("o" + std::to_string(i) + "=new");
    EXPECT_EQ(std::set<std::string>(right.begin(), right.end()), expected);
    EXPECT_EQ(std::count(f.callback.callOrder.begin(), f.callback.callOrder.end(), "warning"), 1);
    EXPECT_EQ(f.logs(PhaseCallback::MsgType::warning).size(), 40u) << "one line per deleted file, none for an overwrite";
}
