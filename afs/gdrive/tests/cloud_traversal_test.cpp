// ctest-labels: tsan net
#include "afs/gdrive/gdrive_paths.h"
#include "afs/gdrive/gdrive_traversal.h"
#include "afs/gdrive/tests/cloud_fake_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace mrq::test
{
namespace
{
using TraverserCallback = AFS::TraverserCallback;

const char* const folderType = "application/vnd.google-apps.folder";

// Records a whole traversal as lines "path kind ...", and the errors as "error path: text" lines; links
// are followed. Answers every error with the answer set for its path ("ignore" unless told).
struct Recorder : TraverserCallback
{
    // One object for a whole traversal, used by the recorders of all its folders. It has no lock:
    // the callbacks are expected on the thread that created it, and otherThread notes when that
    // does not hold.
    struct Shared
    {
        std::thread::id caller = std::this_thread::get_id();
        std::vector<std::string> lines;
        std::vector<std::string> errors;
        std::map<std::string, size_t> retriesWanted; // path -> how many times to answer retry
        bool otherThread = false;
    };

    Recorder(const std::shared_ptr<Shared>& shared, const std::string& path) : shared_(shared), path_(path) {}

    // The start folder has an empty path, so its children get no leading slash: A at the top, then
    // A/B below it.
    std::string child(const PathString& name) const { return path_.empty() ? std::string(name.view()) : path_ + "/" + std::string(name.view()); }
    void check() const
    {
        if (std::this_thread::get_id() != shared_->caller)
            shared_->otherThread = true;
    }

    void onFile(const AFS::FileInfo& fi) override
    {
        check();
        shared_->lines.push_back(child(fi.itemName) + " file " + std::to_string(fi.fileSize) + " " + std::to_string(fi.modTime) +
                                 (fi.isFollowedSymlink ? " followed " : " ") + std::to_string(fi.filePrint));
    }
    // Answering follow brings a second callback for the same name, to onFile or onFolder. A
    // followed link therefore leaves two lines, such as "toFile link" and "toFile file 3 ...
    // followed ...".
    HandleLink onSymlink(const AFS::SymlinkInfo& si) override
    {
        check();
        shared_->lines.push_back(child(si.itemName) + " link");
        return HandleLink::follow;
    }
    // Returns a new recorder for the content of this folder. Its path goes in front of all names
    // found there and also marks the errors of the folder itself.
    std::shared_ptr<TraverserCallback> onFolder(const AFS::FolderInfo& fi) override
    {
        check();
        shared_->lines.push_back(child(fi.itemName) + " folder" + (fi.isFollowedSymlink ? " followed" : ""));
        return std::make_shared<Recorder>(shared_, child(fi.itemName));
    }
    HandleError answer(const std::string& path, const ErrorInfo& ei)
    {
        check();
        shared_->errors.push_back(path + " #" + std::to_string(ei.retryNumber) + ": " + kiv::utfConvert<std::string>(ei.msg));
        // A path not in the map is added with a count of zero and so is ignored. The reference
        // matters, since the count has to go down in the map: a value of 2 gives retry, retry,
        // ignore, and three recorded errors.
        size_t& retries = shared_->retriesWanted[path];
        if (retries == 0)
            return HandleError::ignore;
        --retries;
        return HandleError::retry;
    }
    // An error of the folder is filed under the folder's own path, an error of one item under the
    // path of that item.
    HandleError reportFolderError(const ErrorInfo& ei) override { return answer(path_, ei); }
    HandleError reportItemError(const ErrorInfo& ei, const PathString& itemName) override { return answer(child(itemName), ei); }

    std::shared_ptr<Shared> shared_;
    std::string path_;
};

class CloudTraversalTest : public CloudAccountTest
{
protected:
    // Every start folder gets its own recorder, with the folder as prefix, and all write into one
    // Shared object, created here on the thread that then runs the traversal.
    std::shared_ptr<Recorder::Shared> traverse(const std::vector<std::string>& folders, size_t threads,
                                               const std::map<std::string, size_t>& retries = {})
    {
        auto shared = std::make_shared<Recorder::Shared>();
        shared->retriesWanted = retries;
        AFS::TraverserWorkload workload;
        for (const std::string& folder : folders)
            workload.emplace_back(AfsPath(PathString(folder)), std::make_shared<Recorder>(shared, folder));
        runGdriveTraversal(login_, workload, threads);
        // With several workers the order in which folders arrive can differ from run to run, so
        // the lines are sorted for comparison. Errors keep the order in which they were reported.
        std::sort(shared->lines.begin(), shared->lines.end());
        EXPECT_FALSE(shared->otherThread) << "a callback ran on a worker thread";
        return shared;
    }
    std::vector<std::string> listingsInLog()
    {
        std::vector<std::string> folders;
        for (const kiv::JsonValue& entry : service().log().items)
        {
            const std::string path = entry.getChildText("path").value_or("");
            // Cuts out the folder id between two encoded quotes. In "q=%27A%27+in+parents" the
            // closing quote is found at 6 and the opening one at 2; the id starts 3 characters
            // after that, at 5, and is 6 - 2 - 3 = 1 character long.
            if (const size_t end = path.find("%27+in+parents"); end != std::string::npos)
                folders.push_back(path.substr(path.rfind("%27", end - 1) + 3, end - path.rfind("%27", end - 1) - 3));
        }
        return folders;
    }

    const GdriveLogin login_{email, {}, 10};
};

TEST_F(CloudTraversalTest, TreeWithShortcutsIsReportedOnTheCallingThreadAndASecondTraversalAsksNothing)
{
    startAccount(R"({"items": {
        "A": {"name": "A", "mimeType": "application/vnd.google-apps.folder", "parents": ["root-1"]},
        "a": {"name": "a.txt", "mimeType": "text/plain", "parents": ["A"], "content": "xyz", "modifiedTime": "2024-05-06T07:08:09Z"},
        "B": {"name": "B", "mimeType": "application/vnd.google-apps.folder", "parents": ["A"]},
        "b": {"name": "b.bin", "mimeType": "text/plain", "parents": ["B"], "content": "12345"},
        "s": {"name": "toFile", "mimeType": "application/vnd.google-apps.shortcut", "parents": ["root-1"], "targetId": "a"},
        "t": {"name": "toB", "mimeType": "application/vnd.google-apps.shortcut", "parents": ["root-1"], "targetId": "B"}}})");
    const std::string printA = std::to_string(getGdriveFilePrint("a"));
    const std::string printB = std::to_string(getGdriveFilePrint("b"));
    // Listed in byte order, as traverse sorts: a space comes before a slash, so "A folder"
    // precedes "A/B folder". The file b.bin appears twice, under its own folder and under the
    // shortcut toB, with the same print both times.
    const std::vector<std::string> expected{"A folder",
                                            "A/B folder",
                                            "A/B/b.bin file 5 1714979289 " + printB,
                                            "A/a.txt file 3 1714979289 " + printA,
                                            "toB folder followed",
                                            "toB link",
                                            "toB/b.bin file 5 1714979289 " + printB,
                                            "toFile file 3 1714979289 followed " + printA,
                                            "toFile link"};
    const auto first = traverse({""}, 4);
    EXPECT_EQ(first->lines, expected);
    // The message after << is evaluated just when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(first->errors.empty()) << first->errors.front();

    service().clearLog();
    EXPECT_EQ(traverse({""}, 4)->lines, expected);
    // Starting deeper in the tree, even at a shortcut to a folder, must also work from what the
    // first traversal learned.
    EXPECT_EQ(traverse({"A/B", "toB"}, 2)->lines, (std::vector<std::string>{"A/B/b.bin file 5 1714979289 " + printB,
                                                                             "toB/b.bin file 5 1714979289 " + printB}));
    EXPECT_EQ(requestCount(), 0u);
    // An empty workload ends at once without a callback.
    EXPECT_TRUE(traverse({}, 1)->lines.empty());
}

TEST_F(CloudTraversalTest, FailuresGoToTheCallbackOfTheirFolder)
{
    // Holds four separate troubles: n2 has no name, up points back to the root above it, s2 points
    // to another shortcut, and f.txt is a file that is used as a start folder below.
    startAccount(R"({"items": {
        "N": {"name": "N", "mimeType": "application/vnd.google-apps.folder", "parents": ["root-1"]},
        "n1": {"name": "fine.txt", "mimeType": "text/plain", "parents": ["N"]},
        "n2": {"mimeType": "text/plain", "parents": ["N"]},
        "f": {"name": "f.txt", "mimeType": "text/plain", "parents": ["root-1"]},
        "L": {"name": "L", "mimeType": "application/vnd.google-apps.folder", "parents": ["root-1"]},
        "up": {"name": "up", "mimeType": "application/vnd.google-apps.shortcut", "parents": ["L"], "targetId": "root-1"},
        "s2": {"name": "s2", "mimeType": "application/vnd.google-apps.shortcut", "parents": ["L"], "targetId": "f-link"},
        "f-link": {"name": "f-link", "mimeType": "application/vnd.google-apps.shortcut", "parents": ["root-1"], "targetId": "f"}}})");

    // The count for L/s2 asks for two retries, so its error has to appear three times.
    const auto shared = traverse({"", "f.txt"}, 3, {{"L/s2", 2}});
    // Nothing of the folder with the nameless item, and no endless walk below "up".
    for (const std::string& line : shared->lines)
        EXPECT_FALSE(line.starts_with("N/") || line.starts_with("L/up/")) << line;

    // The callers pass the path with " #" after it, so the prefix matches this exact path and no
    // longer one that starts the same.
    auto errorsOf = [&](const std::string& prefix) {
        std::vector<std::string> found;
        for (const std::string& e : shared->errors)
            if (e.starts_with(prefix))
                found.push_back(e);
        return found;
    };
    // The nameless item makes the listing of N fail as a whole: there is one error for the folder,
    // and fine.txt is not reported either.
    const std::vector<std::string> nameless = errorsOf("N #");
    ASSERT_EQ(nameless.size(), 1u);
    EXPECT_NE(nameless[0].find("Cannot read directory \"gdrive:/anna@example.com/N\"."), std::string::npos) << nameless[0];

    EXPECT_EQ(errorsOf("f.txt #"), std::vector<std::string>{"f.txt #0: Cannot read directory \"gdrive:/anna@example.com/f.txt\".\n\n"
                                                            "\"f.txt\" is not a directory."});
    // Following this link would lead from the root to L, to up and to the root again without end,
    // so it is refused as an error of the item.
    EXPECT_EQ(errorsOf("L/up #"), std::vector<std::string>{"L/up #0: Cannot resolve symbolic link \"gdrive:/anna@example.com/L/up\".\n\n"
                                                           "Google Drive Shortcut points to one of its parent folders."});
    const std::string linkError = ": Cannot resolve symbolic link \"gdrive:/anna@example.com/L/s2\".\n\n"
                                  "Google Drive Shortcut points to another Shortcut.";
    // The retry number goes up with each attempt while the text stays the same, because the cause
    // does not go away.
    EXPECT_EQ(errorsOf("L/s2 #"), (std::vector<std::string>{"L/s2 #0" + linkError, "L/s2 #1" + linkError, "L/s2 #2" + linkError}));
    // One error each for N, f.txt and L/up and three for L/s2 make six, so nothing else was
    // reported, not even for f-link in the root.
    EXPECT_EQ(shared->errors.size(), 6u);
}

TEST_F(CloudTraversalTest, RetriesRunBeforeEverythingQueuedEarlier)
{
    startAccount(R"({"items": {
        "A": {"name": "A", "mimeType": "application/vnd.google-apps.folder", "parents": ["root-1"]},
        "B": {"name": "B", "mimeType": "application/vnd.google-apps.folder", "parents": ["root-1"]},
        "C": {"name": "C", "mimeType": "application/vnd.google-apps.folder", "parents": ["root-1"]}}})");
    // Makes the listing of A fail once. The answer to that error, given on the calling thread,
    // then puts A back into the queue.
    service().fault(R"({"contains": "%27A%27+in+parents", "status": 500, "body": "{\"error\": \"busy\"}"})");
    // The delay keeps the single worker busy with B long enough for the calling thread to answer
    // the error of A and queue its retry ahead of C.
    service().fault(R"({"contains": "%27B%27+in+parents", "delay": 0.3})");
    const auto shared = traverse({""}, 1, {{"A", 1}});
    // The one worker may take B before A's retry is queued, never C: C waits behind the retry.
    const std::vector<std::string> listings = listingsInLog();
    // The root, A twice, B and C make five listings.
    ASSERT_EQ(listings.size(), 5u);
    EXPECT_EQ(listings.back(), "C");
    EXPECT_EQ(std::count(listings.begin(), listings.end(), "A"), 2);
    ASSERT_EQ(shared->errors.size(), 1u);
    EXPECT_TRUE(shared->errors[0].starts_with("A #0: Cannot read directory")) << shared->errors[0];
    // A appears once although it was listed twice: its line comes from the listing of the root,
    // and the retry repeats just the reading of its content.
    EXPECT_EQ(shared->lines, (std::vector<std::string>{"A folder", "B folder", "C folder"}));
}
}
}
