// ctest-labels: tsan
#include "afs/traverser_scheduler.h"

#include "kiv/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace mrq;
using HandleError = AbstractFileSystem::TraverserCallback::HandleError;
using HandleLink = AbstractFileSystem::TraverserCallback::HandleLink;
using ErrorInfo = AbstractFileSystem::TraverserCallback::ErrorInfo;

namespace
{
// A tree of names: folder path => children; a child is a folder when it has an entry of its own.
// failures: path (a listing: "dir:" + path) => how many times its task fails before it succeeds (-1: always).
struct FakeTree
{
    std::map<std::string, std::vector<std::string>> folders;
    std::map<std::string, std::atomic<int>> failures;

    bool takeFailure(const std::string& path)
    {
        auto it = failures.find(path);
        if (it == failures.end())
            return false;
        int left = it->second.load();
        while (left != 0 && !it->second.compare_exchange_weak(left, left < 0 ? left : left - 1))
        {
        }
        return left != 0;
    }
};

std::string join(const std::string& folder, const std::string& name) { return folder.empty() ? name : folder + "/" + name; }

struct Tracking
{
    std::mutex lock;
    std::set<std::thread::id> workerThreads;
    std::set<std::string> workerNames;

    void noteWorker()
    {
        std::lock_guard guard(lock);
        workerThreads.insert(std::this_thread::get_id());
        workerNames.insert(kiv::getThreadName(gettid()).c_str());
    }
};

struct GetDir
{
    std::string folderPath;
    FakeTree* tree;
    Tracking* tracking;

    std::vector<std::string> operator()(const TravContext&) const
    {
        tracking->noteWorker();
        if (tree->takeFailure("dir:" + folderPath))
            throw kiv::FileError(L"Cannot read directory \"" + std::wstring(folderPath.begin(), folderPath.end()) + L"\".", L"injected");
        return tree->folders.at(folderPath);
    }
};

struct GetDetails
{
    std::string itemPath;
    FakeTree* tree;
    Tracking* tracking;

    bool operator()(const TravContext&) const // true: a folder
    {
        tracking->noteWorker();
        if (tree->takeFailure(itemPath))
            throw kiv::FileError(L"Cannot read file attributes of \"" + std::wstring(itemPath.begin(), itemPath.end()) + L"\".", L"injected");
        return tree->folders.contains(itemPath);
    }
};

// Records everything in plain members: concurrent calls would show up under ThreadSanitizer.
struct Recorder
{
    std::thread::id callerThread;
    std::vector<std::string> items; // "file a/b", "folder a"
    std::vector<std::string> errors; // "folder <path> #n", "item <path>:<name> #n"
    std::vector<std::thread::id> callThreads;
    HandleError answer = HandleError::retry;
    size_t maxRetries = 10;
};

class RecordingCallback : public AbstractFileSystem::TraverserCallback
{
public:
    RecordingCallback(std::string folderPath, Recorder& recorder) : folderPath_(std::move(folderPath)), recorder_(recorder) {}

    void onFile(const AbstractFileSystem::FileInfo& fi) override
    {
        note();
        recorder_.items.push_back("file " + join(folderPath_, fi.itemName.c_str()));
    }
    HandleLink onSymlink(const AbstractFileSystem::SymlinkInfo&) override
    {
        note();
        return HandleLink::skip;
    }
    std::shared_ptr<TraverserCallback> onFolder(const AbstractFileSystem::FolderInfo& fi) override
    {
        note();
        const std::string path = join(folderPath_, fi.itemName.c_str());
        recorder_.items.push_back("folder " + path);
        return std::make_shared<RecordingCallback>(path, recorder_);
    }
    HandleError reportFolderError(const ErrorInfo& errorInfo) override
    {
        note();
        recorder_.errors.push_back("folder " + folderPath_ + " #" + std::to_string(errorInfo.retryNumber));
        return answer(errorInfo);
    }
    HandleError reportItemError(const ErrorInfo& errorInfo, const PathString& itemName) override
    {
        note();
        recorder_.errors.push_back("item " + folderPath_ + ":" + itemName.c_str() + " #" + std::to_string(errorInfo.retryNumber));
        return answer(errorInfo);
    }

private:
    void note() { recorder_.callThreads.push_back(std::this_thread::get_id()); }
    HandleError answer(const ErrorInfo& errorInfo) const
    {
        EXPECT_NE(errorInfo.msg.find(L"injected"), std::wstring::npos);
        EXPECT_LE(errorInfo.failTime, std::chrono::steady_clock::now());
        return errorInfo.retryNumber < recorder_.maxRetries ? recorder_.answer : HandleError::ignore;
    }

    const std::string folderPath_;
    Recorder& recorder_;
};

using TreeScheduler = TaskScheduler<TravContext, GetDir, GetDetails>;

// The shape of a back end: a listing schedules one details task per child (at the front, last child
// first, so they run in listing order), details report the item and descend into folders.
struct TreeHandlers
{
    FakeTree* tree;
    Tracking* tracking;
    std::thread::id callerThread;
    std::vector<std::thread::id> handlerThreads;

    void onResult(TreeScheduler& scheduler, GetDir&& task, TravContext&& context, std::vector<std::string>&& children)
    {
        handlerThreads.push_back(std::this_thread::get_id());
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            scheduler.run(GetDetails{join(task.folderPath, *it), tree, tracking}, TravContext{it->c_str(), 0, context.callback}, true);
    }

    void onResult(TreeScheduler& scheduler, GetDetails&& task, TravContext&& context, bool&& isFolder)
    {
        handlerThreads.push_back(std::this_thread::get_id());
        const PathString name = context.errorItemName;
        if (!isFolder)
            context.callback->onFile({name, 0, 0, 0, false});
        else if (std::shared_ptr<AbstractFileSystem::TraverserCallback> sub = context.callback->onFolder({name, false}))
            scheduler.run(GetDir{task.itemPath, tree, tracking}, TravContext{"", 0, sub}, false);
    }
};

void traverse(FakeTree& tree, Tracking& tracking, Recorder& recorder, size_t threads, TreeHandlers* handlersOut = nullptr)
{
    TreeHandlers handlers{&tree, &tracking, std::this_thread::get_id(), {}};
    recorder.callerThread = std::this_thread::get_id();
    std::vector<std::pair<TreeScheduler::AnyTask, TravContext>> initial;
    initial.emplace_back(GetDir{"", &tree, &tracking}, TravContext{"", 0, std::make_shared<RecordingCallback>("", recorder)});
    TreeScheduler(std::move(initial), threads, "Test Traverser", handlers);
    if (handlersOut)
        handlersOut->handlerThreads = handlers.handlerThreads;
}

FakeTree makeWideTree()
{
    FakeTree tree;
    for (int i = 0; i < 6; ++i)
    {
        const std::string folder = "d" + std::to_string(i);
        tree.folders[""].push_back(folder);
        tree.folders[""].push_back("f" + std::to_string(i));
        for (int k = 0; k < 5; ++k)
        {
            tree.folders[folder].push_back("sub" + std::to_string(k));
            tree.folders[folder + "/sub" + std::to_string(k)] = {"x", "y"};
        }
    }
    return tree;
}
}

TEST(TaskScheduler, everyCallbackAndHandlerRunsOnTheCallingThread)
{
    FakeTree tree = makeWideTree();
    Tracking tracking;
    Recorder recorder;
    TreeHandlers handlers;
    traverse(tree, tracking, recorder, 4, &handlers);

    EXPECT_EQ(recorder.items.size(), 6u + 6u + 6u * 5u + 6u * 5u * 2u);
    EXPECT_TRUE(recorder.errors.empty());
    for (const std::thread::id& id : recorder.callThreads)
        ASSERT_EQ(id, recorder.callerThread);
    for (const std::thread::id& id : handlers.handlerThreads)
        ASSERT_EQ(id, recorder.callerThread);

    EXPECT_FALSE(tracking.workerThreads.contains(recorder.callerThread));
    EXPECT_LE(tracking.workerThreads.size(), 4u);
    for (const std::string& name : tracking.workerNames)
        EXPECT_TRUE(name == "Test Traverser[1/4]" || name == "Test Traverser[2/4]" || name == "Test Traverser[3/4]" ||
                    name == "Test Traverser[4/4]") << name;
}

TEST(TaskScheduler, emptyBaseFolderEndsAfterItsListing)
{
    FakeTree tree;
    tree.folders[""] = {};
    Tracking tracking;
    Recorder recorder;
    traverse(tree, tracking, recorder, 2);
    EXPECT_TRUE(recorder.items.empty());
    EXPECT_TRUE(recorder.callThreads.empty());
}

TEST(TaskScheduler, oneThreadRunsEveryTaskOnOneWorker)
{
    FakeTree tree = makeWideTree();
    Tracking tracking;
    Recorder recorder;
    traverse(tree, tracking, recorder, 1);
    EXPECT_EQ(recorder.items.size(), 6u + 6u + 6u * 5u + 6u * 5u * 2u);
    EXPECT_EQ(tracking.workerThreads.size(), 1u);
    EXPECT_EQ(tracking.workerNames, std::set<std::string>{"Test Traverser[1/1]"});
}

TEST(TaskScheduler, failedTasksAreRetriedOrIgnoredAsTheCallbackAnswers)
{
    struct Case
    {
        const char* failingPath;
        int failures;
        HandleError answer;
        std::vector<std::string> expectedErrors;
        bool itemListed;        // "file a/f" or "folder d" is reported
        const char* reported;
    };
    const Case cases[] = {
        // an item's details: item errors with its name and growing retry numbers
        {"a/f", 2, HandleError::retry, {"item a:f #0", "item a:f #1"}, true, "file a/f"},
        {"a/f", -1, HandleError::ignore, {"item a:f #0"}, false, "file a/f"},
        // a subfolder's listing: a folder error through the subfolder's own callback
        {"dir:a/d", 1, HandleError::retry, {"folder a/d #0"}, true, "file a/d/z"},
        {"dir:a/d", -1, HandleError::ignore, {"folder a/d #0"}, false, "file a/d/z"},
        // the base folder's listing
        {"dir:", 3, HandleError::retry, {"folder  #0", "folder  #1", "folder  #2"}, true, "file a/f"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.failingPath) + " " + std::to_string(c.failures));
        FakeTree tree;
        tree.folders[""] = {"a"};
        tree.folders["a"] = {"f", "d", "g"};
        tree.folders["a/d"] = {"z"};
        tree.failures[c.failingPath] = c.failures;
        Tracking tracking;
        Recorder recorder;
        recorder.answer = c.answer;
        traverse(tree, tracking, recorder, 3);

        EXPECT_EQ(recorder.errors, c.expectedErrors);
        const bool listed = std::find(recorder.items.begin(), recorder.items.end(), c.reported) != recorder.items.end();
        EXPECT_EQ(listed, c.itemListed);
        // the rest of the tree is there either way
        EXPECT_NE(std::find(recorder.items.begin(), recorder.items.end(), "file a/g"), recorder.items.end());
    }
}

namespace
{
struct Cancelled
{
};

// One task that sleeps until the workers are interrupted, one that ends the traversal once the first runs.
struct Sleeper
{
    std::latch* started;
    std::atomic<bool>* ended;

    int operator()(const TravContext&) const
    {
        struct MarkEnded
        {
            std::atomic<bool>* ended;
            ~MarkEnded() { ended->store(true); }
        } markEnded{ended};
        started->count_down();
        kiv::interruptibleSleep(std::chrono::hours(1));
        return 0;
    }
};

struct Trigger
{
    std::latch* sleeperStarted;
    bool throwNonFileError;

    int operator()(const TravContext&) const
    {
        sleeperStarted->wait();
        if (throwNonFileError)
            throw std::runtime_error("not a file error");
        return 1;
    }
};

using StopScheduler = TaskScheduler<TravContext, Sleeper, Trigger>;

struct StopHandlers
{
    void onResult(StopScheduler&, Sleeper&&, TravContext&&, int&&) {}
    void onResult(StopScheduler&, Trigger&&, TravContext&& context, int&&) { context.callback->onFile({"x", 0, 0, 0, false}); }
};

class CancellingCallback : public RecordingCallback
{
public:
    using RecordingCallback::RecordingCallback;
    void onFile(const AbstractFileSystem::FileInfo&) override { throw Cancelled(); }
};

void runStopCase(bool throwNonFileError, std::atomic<bool>& sleeperEnded)
{
    std::latch sleeperStarted(1);
    Recorder recorder;
    StopHandlers handlers;
    const TravContext context{"", 0, std::make_shared<CancellingCallback>("", recorder)};
    std::vector<std::pair<StopScheduler::AnyTask, TravContext>> initial;
    initial.emplace_back(Sleeper{&sleeperStarted, &sleeperEnded}, context);
    initial.emplace_back(Trigger{&sleeperStarted, throwNonFileError}, context);
    StopScheduler(std::move(initial), 2, "Test Traverser", handlers);
}
}

TEST(TaskScheduler, cancelFromCallbackJoinsWorkersBeforeReachingTheCaller)
{
    std::atomic<bool> sleeperEnded{false};
    EXPECT_THROW(
        {
            try
            {
                runStopCase(false, sleeperEnded);
            }
            catch (const Cancelled&)
            {
                EXPECT_TRUE(sleeperEnded.load()); // the worker was interrupted and joined before
                throw;
            }
        },
        Cancelled);
}

TEST(TaskScheduler, nonFileErrorEndsTraversalAndJoinsWorkers)
{
    std::atomic<bool> sleeperEnded{false};
    try
    {
        runStopCase(true, sleeperEnded);
        ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "not a file error");
        EXPECT_TRUE(sleeperEnded.load());
    }
}

namespace
{
// Execution order on the one worker: the listing, then a task that holds the worker until the listing's
// result handler has queued the children, then the children.
struct OrderLog
{
    std::mutex lock;
    std::vector<std::string> ran;
    void add(const std::string& name)
    {
        std::lock_guard guard(lock);
        ran.push_back(name);
    }
};

struct ListRoot
{
    OrderLog* log;
    std::vector<std::string> operator()(const TravContext&) const
    {
        log->add("list");
        return {"a", "b", "c"};
    }
};

struct HoldWorker
{
    OrderLog* log;
    std::latch* started;
    std::latch* childrenQueued;
    int operator()(const TravContext&) const
    {
        started->count_down();
        childrenQueued->wait();
        log->add("hold");
        return 0;
    }
};

struct ReadChild
{
    std::string name;
    OrderLog* log;
    int operator()(const TravContext&) const
    {
        log->add(name);
        return 0;
    }
};

using OrderScheduler = TaskScheduler<TravContext, ListRoot, HoldWorker, ReadChild>;

struct OrderHandlers
{
    OrderLog* log;
    std::latch* holdStarted;
    std::latch* childrenQueued;

    void onResult(OrderScheduler& scheduler, ListRoot&&, TravContext&& context, std::vector<std::string>&& children)
    {
        holdStarted->wait(); // the worker is busy: nothing is taken while the children are queued
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            scheduler.run(ReadChild{*it, log}, TravContext(context), true /*insertFront*/);
        scheduler.run(ReadChild{"queued last", log}, TravContext(context), false);
        childrenQueued->count_down();
    }
    void onResult(OrderScheduler&, HoldWorker&&, TravContext&&, int&&) {}
    void onResult(OrderScheduler&, ReadChild&&, TravContext&&, int&&) {}
};
}

TEST(TaskScheduler, frontInsertedTasksRunBeforeQueuedOnes)
{
    OrderLog log;
    std::latch holdStarted(1);
    std::latch childrenQueued(1);
    OrderHandlers handlers{&log, &holdStarted, &childrenQueued};
    Recorder recorder;
    const TravContext context{"", 0, std::make_shared<RecordingCallback>("", recorder)};
    std::vector<std::pair<OrderScheduler::AnyTask, TravContext>> initial;
    initial.emplace_back(ListRoot{&log}, context);
    initial.emplace_back(HoldWorker{&log, &holdStarted, &childrenQueued}, context);
    OrderScheduler(std::move(initial), 1, "Test Traverser", handlers);

    EXPECT_EQ(log.ran, (std::vector<std::string>{"list", "hold", "a", "b", "c", "queued last"}));
}
