// ctest-labels: tsan
// A created file's model update waits with its worker until the worker next holds the pass's lock.
// Whatever ends a batch early (a failing file, a retry, a stop) the tree must end saying exactly what
// the storage holds, and the log must keep its order.
#include "base/sync/tests/sync_testutil.h"

#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <set>

using namespace mrq;
using namespace mrq::test;

namespace
{
std::string nameOf(const FilePair& file) { return toStdString(file.getItemName<SelectSide::left>()); }

PathString fileName(int i) { return PathString("f" + std::to_string(i)); }

// Every file is marked equal exactly where the right side holds it; the others still wait for their copy.
void expectModelMatchesStorage(const SyncFixture& f)
{
    const std::vector<std::string> right = describe(f.right);
    const std::set<std::string> onRight(right.begin(), right.end());
    for (const auto& file : f.base->files()) // the tree's own handle of each item
    {
        const bool copied = onRight.contains(nameOf(*file) + "=x");
        EXPECT_EQ(file->getSyncOperation(), copied ? SyncOperation::equal : SyncOperation::createNewRight) << nameOf(*file);
        EXPECT_EQ(file->isEmpty<SelectSide::right>(), !copied) << nameOf(*file);
    }
}
}

TEST(ModelUpdates, AFailingFileOfABatchKeepsItsOperationAndTheOthersLand)
{
    struct Case
    {
        const char* name;
        size_t threads;
        std::set<std::string> failing; // fail at every try
        size_t retries;                // answered before the ignores
        std::set<std::string> failOnce; // fail at the first try only
    };
    const Case cases[] = {
        {"one worker, one failure ignored", 1, {"f3"}, 0, {}},
        {"one worker, retried into success", 1, {}, 1, {"f3"}},
        {"eight workers, failures in several batches", 8, {"f7", "f150", "f299"}, 0, {}},
        {"eight workers, retries", 8, {}, 2, {"f10", "f200"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SyncFixture f;
        for (int i = 0; i < 300; ++i)
            f.fileLeftOnly(fileName(i), "x");
        f.callback.retryErrors(c.retries);
        f.callback.total.items = 300;
        std::mutex failedLock;
        std::set<std::string> failedOnce;
        f.right.device.setHook([&](const std::string& op, const AfsPath& afsPath)
        {
            if (op != "tryWrite")
                return;
            std::string name = toStdString(afsPath.value);
            name = name.substr(0, name.find_first_of(".-")); // a temporary's name starts with the target's
            std::lock_guard lock(failedLock);
            if (c.failing.contains(name) || (c.failOnce.contains(name) && failedOnce.insert(name).second))
                throw kiv::FileError(L"Cannot write file \"" + kiv::utfConvert<std::wstring>(name) + L"\".", L"Injected failure.");
        });
        f.run(c.threads);

        EXPECT_EQ(f.callback.errors.size(), c.failing.size() + c.failOnce.size());
        expectModelMatchesStorage(f);
        EXPECT_EQ(describe(f.right).size(), 300 - c.failing.size());
        EXPECT_EQ(f.callback.processed.items, static_cast<int>(300 - c.failing.size()));
        EXPECT_EQ(f.callback.total.items, f.callback.processed.items + static_cast<int>(c.failing.size()))
            << "an ignored file stays counted as work to do";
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

    std::vector<std::wstring> order;
    size_t logIdx = 0;
    for (const std::string& call : f.callback.callOrder)
        if (call == "log")
            order.push_back(f.callback.logMessages[logIdx++].first);
        else if (call == "error")
            order.push_back(L"error");
    const auto creating = [&](const char* name) { return L"Creating file \"" + AbstractFileSystem::getDisplayPath(f.right.at(name)) + L"\""; };
    EXPECT_EQ(order, (std::vector<std::wstring>{creating("f0"), creating("f1"), creating("f2"), L"error", creating("f3"), creating("f4"),
                                                creating("f5")}));
}

// Stopped after a few copies, far fewer than a batch: the copies made are in the tree all the same.
TEST(ModelUpdates, AStopBeforeTheBatchIsFullStillAppliesIt)
{
    for (const size_t threads : {1, 4})
    {
        SCOPED_TRACE(threads);
        MemFsOptions slow;
        slow.latency = std::chrono::milliseconds(1);
        SyncFixture f(DeletionPolicy::permanent, VersioningStyle::replace, CompareVariant::timeAndSize, slow);
        for (int i = 0; i < 300; ++i)
            f.fileLeftOnly(fileName(i), "x");
        f.callback.cancelAtCall = 12;

        EXPECT_THROW(f.run(threads), CancelProcess);
        const size_t copied = describe(f.right).size();
        EXPECT_GT(copied, 0u);
        EXPECT_LT(copied, 300u);
        expectModelMatchesStorage(f);
    }
}
