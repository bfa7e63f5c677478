// ctest-labels: tsan
#include "afs/native/native.h"

#include "afs/native/tests/native_paths.h"
#include "kiv/file_error.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/utf.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace mrq::test
{
namespace
{
using kiv::test::TempFolder;
using kiv::test::writeFile;

// Records everything as "path: what" lines; every link is followed, errors get the planned answer.
// fromReadingTask: the callback lets the traverser call it on its workers.
struct Recorder : AFS::TraverserCallback
{
    // One Log is shared by the Recorders of a whole traversal. The mutex guards lines and
    // retriesLeft; the flags and the counter are atomic because they are written without it.
    // Broken rules are only noted here, and traverse checks them once the traversal is over.
    struct Log
    {
        std::mutex lock;
        std::vector<std::string> lines;
        std::map<std::string, int> retriesLeft; // per item or folder path; missing: ignore at once
        // Taken when the Log is made, which traverse does on the same thread that then calls
        // traverseFolders.
        std::thread::id thread = std::this_thread::get_id();
        std::atomic<bool> wrongThread{false};
        std::atomic<bool> overlappingCalls{false};
        std::atomic<size_t> listingsReported{0};
        std::atomic<bool> callAfterListing{false};
    };

    Recorder(std::shared_ptr<Log> log, std::string prefix, bool fromReadingTask) :
        log_(std::move(log)), prefix_(std::move(prefix)), fromReadingTask_(fromReadingTask)
    {
    }

    // Builds lines such as "sub/c: file 3 #" and the inode. A file reached through a link says
    // "followed file", so the link and its target can be told apart under one name.
    void onFile(const AFS::FileInfo& fi) override
    {
        addItem(std::string(fi.itemName.view()) + (fi.isFollowedSymlink ? ": followed file " : ": file ") + std::to_string(fi.fileSize) + " #" +
                std::to_string(fi.filePrint));
    }
    // Notes the link first and then asks to follow it, so its target comes as a second call,
    // onFile or onFolder, or as an item error if it cannot be resolved.
    HandleLink onSymlink(const AFS::SymlinkInfo& si) override
    {
        addItem(std::string(si.itemName.view()) + ": link");
        return HandleLink::follow;
    }
    // Each folder gets a Recorder of its own with a longer prefix, "sub/" for sub in the base
    // folder. The state for overlapping calls is therefore kept per folder, and different folders
    // may be reported at the same time.
    std::shared_ptr<TraverserCallback> onFolder(const AFS::FolderInfo& fi) override
    {
        addItem(std::string(fi.itemName.view()) + (fi.isFollowedSymlink ? ": followed folder" : ": folder"));
        return std::make_shared<Recorder>(log_, prefix_ + std::string(fi.itemName.view()) + '/', fromReadingTask_);
    }
    HandleError reportFolderError(const ErrorInfo& e) override { return answer(prefix_, e); }
    HandleError reportItemError(const ErrorInfo& e, const PathString& itemName) override
    {
        return answer(prefix_ + std::string(itemName.view()), e);
    }
    bool callableFromReadingTask() const override { return fromReadingTask_; }
    // Expected at most once per folder and after its items: exchange returns true on a second
    // report, and addItem checks the same flag.
    void onListingReported() override
    {
        if (listed_.exchange(true))
            log_->callAfterListing = true;
        ++log_->listingsReported;
    }

    HandleError answer(const std::string& path, const ErrorInfo& e)
    {
        // Must come before the lock below, because add takes the same mutex, which is not
        // recursive.
        add(": error " + std::to_string(e.retryNumber) + ' ' + kiv::utfConvert<std::string>(e.msg), path);
        std::lock_guard guard(log_->lock);
        // A path without an entry is created with 0 and is ignored at once. With 1 planned, the
        // first error finds 1 and is retried, the second finds 0 and is ignored, which gives the
        // lines "error 0" and "error 1".
        int& retries = log_->retriesLeft[path];
        return retries-- > 0 ? HandleError::retry : HandleError::ignore;
    }
    // Items come on the calling thread, or with fromReadingTask on a worker.
    void addItem(const std::string& line)
    {
        // Wrong in two cases: an item on the calling thread although workers were allowed, or on
        // another thread although they were not. The comparison is true in just these two.
        if ((std::this_thread::get_id() == log_->thread) == fromReadingTask_)
            log_->wrongThread = true;
        if (listed_)
            log_->callAfterListing = true;
        add(line);
    }
    // Errors come here directly and not through addItem, so they are not held to the rules on
    // threads and finished listings. A given path replaces the prefix; for the base folder both
    // are empty and the line is the same.
    void add(const std::string& line, const std::string& path = "")
    {
        // exchange returns the previous value, so true means that another call for this same
        // folder is still inside add.
        if (inCall_.exchange(true))
            log_->overlappingCalls = true;
        {
            std::lock_guard guard(log_->lock);
            log_->lines.push_back(path.empty() ? prefix_ + line : path + line);
        }
        std::this_thread::yield(); // gives a second call of this folder the chance to overlap
        inCall_ = false;
    }

    std::shared_ptr<Log> log_;
    const std::string prefix_;
    const bool fromReadingTask_;
    std::atomic<bool> inCall_{false};
    std::atomic<bool> listed_{false};
};

// listings: the folders whose listing the traverser reported as complete
std::vector<std::string> traverse(const std::string& folder, size_t threads, std::map<std::string, int> retries = {}, bool fromReadingTask = false,
                                  size_t* listings = nullptr)
{
    auto log = std::make_shared<Recorder::Log>();
    log->retriesLeft = std::move(retries);
    const AbstractPath root = nativePath(folder);
    // The Log is read without its mutex below, which relies on the traversal making no more
    // callbacks once this call has returned.
    root.afsDevice.ref().traverseFolders({{root.afsPath, std::make_shared<Recorder>(log, "", fromReadingTask)}}, threads);
    EXPECT_FALSE(log->wrongThread);
    EXPECT_FALSE(log->overlappingCalls);
    EXPECT_FALSE(log->callAfterListing);
    if (!fromReadingTask)
    {
        EXPECT_EQ(log->listingsReported, 0u);
    }
    if (listings)
        *listings = log->listingsReported;
    // The order in which folders are read depends on the threads, so lines are compared sorted.
    // Expected lists must be in byte order too: "sub/c" comes before "sub: folder" because '/'
    // sorts before ':'.
    std::sort(log->lines.begin(), log->lines.end());
    return log->lines;
}

// Uses lstat, so a link gives its own inode and not that of its target. A failed call gives 0.
uint64_t inodeOf(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}
}

TEST(NativeTraverser, LinksBackslashNamesAndInodes)
{
    TempFolder folder;
    writeFile(folder / "a\\b.txt", "12");
    ASSERT_EQ(::mkdir((folder / "sub").c_str(), 0755), 0);
    writeFile(folder / "sub/c", "123");
    ASSERT_EQ(::symlink("a\\b.txt", (folder / "toFile").c_str()), 0);
    ASSERT_EQ(::symlink("sub", (folder / "toFolder").c_str()), 0);
    ASSERT_EQ(::symlink("missing", (folder / "dangling").c_str()), 0);

    const std::string fileId = std::to_string(inodeOf(folder / "a\\b.txt"));
    const std::string cId = std::to_string(inodeOf(folder / "sub/c"));
    const std::string danglingError = "dangling: error 0 Cannot resolve symbolic link \"" + (folder / "dangling") +
                                      "\".\n\nENOENT: No such file or directory [stat]";
    // The content of sub appears twice, as sub/c and as toFolder/c with one inode, since a
    // followed link is read as a folder of its own. The dangling link has one retry planned and
    // therefore fails twice, with the retry number as the only difference.
    const std::vector<std::string> expected = {
        "a\\b.txt: file 2 #" + fileId,
        danglingError,
        "dangling: error 1" + danglingError.substr(danglingError.find(" Cannot")),
        "dangling: link",
        "sub/c: file 3 #" + cId,
        "sub: folder",
        "toFile: followed file 2 #" + fileId,
        "toFile: link",
        "toFolder/c: file 3 #" + cId,
        "toFolder: followed folder",
        "toFolder: link",
    };
    for (const bool fromReadingTask : {false, true})
        for (const size_t threads : {1, 4})
        {
            size_t listings = 0;
            EXPECT_EQ(traverse(folder.path(), threads, {{"dangling", 1}}, fromReadingTask, &listings), expected)
                << threads << " threads" << (fromReadingTask ? ", called from the reading task" : "");
            if (fromReadingTask)
            {
                EXPECT_EQ(listings, 3u) << "the base folder, sub and toFolder";
            }
        }
}

// A followed link whose target is a folder above it repeats the tree for ever: it is an item error,
// and the rest is read.
TEST(NativeTraverser, LinkToAFolderAboveItIsEndlessRecursion)
{
    const auto loopError = [](const std::string& linkPath, const std::string& linkRel)
    {
        // Only "error 0" is expected: these traversals plan no retries, so the Recorder ignores
        // the first error.
        return linkRel + ": error 0 Cannot read directory \"" + linkPath + "\".\n\nEndless recursion.";
    };
    for (const bool fromReadingTask : {false, true})
    {
        SCOPED_TRACE(fromReadingTask ? "called from the reading task" : "called on the calling thread");
        {
            SCOPED_TRACE("one link to the base folder");
            TempFolder folder;
            ASSERT_EQ(::mkdir((folder / "sub").c_str(), 0755), 0);
            writeFile(folder / "sub/f", "1");
            ASSERT_EQ(::symlink("..", (folder / "sub/loop").c_str()), 0);
            // Seen from sub, ".." is the base folder, which is already being read on the way to
            // this link. The link is still noted, but an error takes the place of a "followed
            // folder" line.
            EXPECT_EQ(traverse(folder.path(), 2, {}, fromReadingTask), (std::vector<std::string>{
                "sub/f: file 1 #" + std::to_string(inodeOf(folder / "sub/f")), loopError(folder / "sub/loop", "sub/loop"), "sub/loop: link", "sub: folder"}));
        }
        {
            SCOPED_TRACE("two links to \".\"");
            TempFolder folder;
            ASSERT_EQ(::symlink(".", (folder / "a").c_str()), 0);
            ASSERT_EQ(::symlink(".", (folder / "b").c_str()), 0);
            EXPECT_EQ(traverse(folder.path(), 4, {}, fromReadingTask), (std::vector<std::string>{loopError(folder / "a", "a"), "a: link", loopError(folder / "b", "b"), "b: link"}));
        }
        {
            SCOPED_TRACE("a link to the base folder's parent");
            TempFolder folder;
            ASSERT_EQ(::mkdir((folder / "base").c_str(), 0755), 0);
            ASSERT_EQ(::mkdir((folder / "base/sub").c_str(), 0755), 0);
            // From base/sub, "../.." is the temporary folder above the base, so the link is
            // followed once. Inside it base and sub are ordinary folders and are listed again, and
            // the next up finds its target among the folders above it.
            ASSERT_EQ(::symlink("../..", (folder / "base/sub/up").c_str()), 0);
            // Above the base folder nothing was read yet: one round, then the link meets its own target.
            EXPECT_EQ(traverse(folder / "base", 2, {}, fromReadingTask), (std::vector<std::string>{
                "sub/up/base/sub/up: error 0 Cannot read directory \"" + (folder / "base/sub/up/base/sub/up") + "\".\n\nEndless recursion.",
                "sub/up/base/sub/up: link", "sub/up/base/sub: folder", "sub/up/base: folder", "sub/up: followed folder", "sub/up: link", "sub: folder"}));
        }
    }
}

// A callback's exception on a worker ends the traversal as it is: it is no failure of the folder's listing.
TEST(NativeTraverser, ExceptionOfACallbackOnTheReadingTaskReachesTheCaller)
{
    struct Throwing : AFS::TraverserCallback
    {
        // Throws the type that this test file also sees from file operations, so a traverser that
        // handled callbacks and listing alike would take it for a reading error.
        void onFile(const AFS::FileInfo&) override { throw kiv::FileError(L"stop here"); }
        HandleLink onSymlink(const AFS::SymlinkInfo&) override { return HandleLink::skip; }
        std::shared_ptr<TraverserCallback> onFolder(const AFS::FolderInfo&) override { return nullptr; }
        HandleError reportFolderError(const ErrorInfo&) override
        {
            ++errorsReported;
            return HandleError::ignore;
        }
        HandleError reportItemError(const ErrorInfo&, const PathString&) override
        {
            ++errorsReported;
            return HandleError::ignore;
        }
        bool callableFromReadingTask() const override { return true; }
        std::atomic<int> errorsReported{0};
    };
    TempFolder folder;
    writeFile(folder / "a", "1");
    const AbstractPath root = nativePath(folder.path());
    const auto callback = std::make_shared<Throwing>();
    try
    {
        // The exception starts on a worker and has to cross over to this thread with its text
        // unchanged.
        root.afsDevice.ref().traverseFolders({{root.afsPath, callback}}, 2);
        ADD_FAILURE() << "no exception";
    }
    catch (const kiv::FileError& e)
    {
        EXPECT_EQ(e.toString(), L"stop here");
    }
    // Zero shows that the exception was not also turned into an error report, which would have
    // been answered with ignore and lost.
    EXPECT_EQ(callback->errorsReported, 0);
}

TEST(NativeTraverser, UnreadableFolderIsReportedAndTheRestIsRead)
{
    TempFolder folder;
    writeFile(folder / "a.txt", "1");
    ASSERT_EQ(::mkdir((folder / "locked").c_str(), 0755), 0);
    writeFile(folder / "locked/secret", "2");
    // Done after the file was written, since a folder without permissions would refuse it to an
    // ordinary user.
    ASSERT_EQ(::chmod((folder / "locked").c_str(), 0), 0);
    ASSERT_EQ(::mkdir((folder / "open").c_str(), 0755), 0);
    writeFile(folder / "open/b.txt", "3");
    // Listable but not searchable: the names come, their attributes cannot be read.
    ASSERT_EQ(::mkdir((folder / "namesOnly").c_str(), 0755), 0);
    writeFile(folder / "namesOnly/f", "4");
    ASSERT_EQ(::chmod((folder / "namesOnly").c_str(), 0444), 0);

    for (const bool fromReadingTask : {false, true})
    {
        // Root passes over permission bits, so the folders are closed only to another user. The
        // comparison happens in the child, which returns the lines it got as text when they
        // differ.
        EXPECT_CHILD_PASSES(kiv::test::runAsNobody([&]() -> std::string {
            std::vector<std::string> lines = traverse(folder.path(), 3, {}, fromReadingTask);
            for (std::string& line : lines)
                line = line.substr(0, line.find(" #"));
            // The two folders fail at different steps: locked cannot be opened, so one error
            // stands for the whole folder, while namesOnly is listed and fails at the lstat of its
            // file. The trailing slash in "locked/" marks a folder error, as the path is then the
            // prefix itself.
            const std::vector<std::string> expected = {
                "a.txt: file 1",
                "locked/: error 0 Cannot open directory \"" + (folder / "locked") + "\".\n\nEACCES: Permission denied [open]",
                "locked: folder",
                "namesOnly/f: error 0 Cannot read file attributes of \"" + (folder / "namesOnly/f") + "\".\n\nEACCES: Permission denied [lstat]",
                "namesOnly: folder",
                "open/b.txt: file 1",
                "open: folder",
            };
            if (lines != expected)
            {
                std::string text;
                for (const std::string& line : lines)
                    text += line + '|';
                return "listed: " + text;
            }
            return "";
        }));
    }
    ::chmod((folder / "locked").c_str(), 0755);
    ::chmod((folder / "namesOnly").c_str(), 0755);
}
}
