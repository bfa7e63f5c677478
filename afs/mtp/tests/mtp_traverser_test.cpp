// ctest-labels: tsan
#include "afs/mtp/mtp.h"

#include "afs/mtp/tests/mtp_emulator_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/utf.h"

#include <algorithm>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace mrq::test
{
namespace
{
using kiv::test::TempFolder;
using kiv::test::writeFile;

// Records every report as one line: "file a.txt 3", "folder dir", "folder error ...", "item error x: ...".
struct Recorder : AFS::TraverserCallback
{
    // Recorders of nested folders share one list and extend the prefix: b.txt inside "dir" is
    // recorded as "dir/b.txt".
    Recorder(std::shared_ptr<std::vector<std::string>> lines, std::string prefix, bool enter = true) :
        lines_(std::move(lines)), prefix_(std::move(prefix)), enter_(enter) {}

    void onFile(const AFS::FileInfo& fi) override { add("file " + prefix_ + std::string(fi.itemName.view()) + ' ' + std::to_string(fi.fileSize)); }
    HandleLink onSymlink(const AFS::SymlinkInfo&) override { return HandleLink::skip; }
    std::shared_ptr<TraverserCallback> onFolder(const AFS::FolderInfo& fi) override
    {
        const std::string path = prefix_ + std::string(fi.itemName.view());
        add("folder " + path);
        // A null callback keeps the traversal out of the folder, which has been recorded all the
        // same.
        return enter_ ? std::make_shared<Recorder>(lines_, path + '/') : nullptr;
    }
    HandleError reportFolderError(const ErrorInfo& e) override
    {
        add("folder error " + kiv::utfConvert<std::string>(e.msg));
        // Ignoring at once means a failing folder leaves a single line.
        return HandleError::ignore;
    }
    HandleError reportItemError(const ErrorInfo& e, const PathString& itemName) override
    {
        add("item error " + std::string(itemName.view()) + ": " + kiv::utfConvert<std::string>(e.msg) + " #" + std::to_string(e.retryNumber));
        // Asks for one retry: number 0 is retried, number 1 ignored. An item error that persists
        // therefore leaves two lines, ending in "#0" and "#1".
        return e.retryNumber < 1 ? HandleError::retry : HandleError::ignore;
    }
    // Takes no lock, so callbacks that share the list must not run at the same time.
    void add(std::string line) { lines_->push_back(std::move(line)); }

    const std::shared_ptr<std::vector<std::string>> lines_;
    const std::string prefix_;
    const bool enter_;
};

class MtpTraverserTest : public testing::Test
{
protected:
    MtpTraverserTest()
    {
        for (const char* folder : {"Card", "Card/dir", "Card/dir/sub"})
            ::mkdir((tmp_ / folder).c_str(), 0755);
        writeFile(tmp_ / "Card/a.txt", "abc");
        writeFile(tmp_ / "Card/dir/b.txt", "b");
        writeFile(tmp_ / "Card/dir/sub/c.txt", "cc");
        device_ = emulator_->addDevice(tmp_.path(), {.friendlyName = "Phone"});
    }

    // Runs a whole traversal and returns the recorded lines sorted, because parallel operations
    // may report in varying order. Indexes in the tests refer to the sorted list: "file" lines
    // come first, then "folder", then "item error", and "folder dir" precedes "folder error".
    std::vector<std::string> traverse(const std::string& relPath, bool enter = true, size_t parallelOps = 3)
    {
        auto lines = std::make_shared<std::vector<std::string>>();
        const AbstractPath base = createMtpItemPath(PathString(("mtp:/Phone/" + relPath).c_str()));
        base.afsDevice.ref().traverseFolders({{base.afsPath, std::make_shared<Recorder>(lines, "", enter)}}, parallelOps);
        std::sort(lines->begin(), lines->end());
        return *lines;
    }

    TempFolder tmp_;
    ScopedMtpEmulator emulator_;
    std::shared_ptr<MtpEmulatedDevice> device_;
};

TEST_F(MtpTraverserTest, OnePropertyReadPerChildAndEachFolderListedOnce)
{
    EXPECT_EQ(traverse("Card"), (std::vector<std::string>{"file a.txt 3", "file dir/b.txt 1", "file dir/sub/c.txt 2", "folder dir", "folder dir/sub"}));
    // The base folder is found by its path (the root's listing and one read of "Card"); below it by id.
    EXPECT_EQ(device_->counts().childListings, 1u + 3u);
    // The three further listings are Card, dir and dir/sub. The five further reads are a.txt, dir,
    // dir/b.txt, dir/sub and dir/sub/c.txt, one for each line expected above.
    EXPECT_EQ(device_->counts().propertyReads, 1u + 5u);
    EXPECT_EQ(emulator_->deviceLists, 1u) << "one session for the whole traversal";
}

TEST_F(MtpTraverserTest, NamelessChildrenAreSkippedButAnEmptyNameFailsTheFolder)
{
    // Without any name property the child is dropped silently, and the folder still succeeds.
    device_->setQuirks("Card/a.txt", {.noName = true});
    EXPECT_EQ(traverse("Card", false), (std::vector<std::string>{"folder dir"}));

    // A name that is present but empty is an error of the folder, not of an item. The sibling
    // "dir" is still reported, which makes two lines.
    device_->setQuirks("Card/a.txt", {.emptyName = true});
    const std::vector<std::string> lines = traverse("Card", false);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "folder error Cannot read directory \"mtp:/Phone/Card\".\n\nFolder contains an item without name. [MtpDevice::readProperties]");
}

TEST_F(MtpTraverserTest, ChildWithoutDetailsIsReadAgainAndReportedAsItsOwnError)
{
    // The name can still be read, so the failure is pinned to a.txt and the folder itself
    // succeeds. The quirk stays in place, so the retry fails as well: "folder dir" plus two item
    // errors gives three lines.
    device_->setQuirks("Card/a.txt", {.noSize = true});
    const std::vector<std::string> lines = traverse("Card", false);
    ASSERT_EQ(lines.size(), 3u) << lines.size();
    EXPECT_EQ(lines[0], "folder dir");
    EXPECT_TRUE(lines[1].starts_with("item error a.txt: Cannot read file attributes of \"mtp:/Phone/Card/a.txt\".")) << lines[1];
    EXPECT_TRUE(lines[1].ends_with("#0"));
    EXPECT_TRUE(lines[2].ends_with("#1")) << "retried by the task of its own";
}

TEST_F(MtpTraverserTest, RefusedNamesAndFunctionalObjectsAreNeverReported)
{
    // ".." must not reach onFile as an item name. It becomes an item error whose text names the
    // parent folder, since no valid item path can be built from it; the retry adds the third line.
    device_->setQuirks("Card/a.txt", {.nameOverride = ".."});
    std::vector<std::string> lines = traverse("Card", false);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[1].starts_with("item error ..: Cannot read directory \"mtp:/Phone/Card\".")) << lines[1];

    ::mkdir((tmp_ / "Apps").c_str(), 0755);
    // A functional object at the first level is left out without any error, so listing the root
    // yields just the storage.
    device_->options().functionalObjects = {"Apps"};
    EXPECT_EQ(traverse("", false), std::vector<std::string>{"folder Card"});
}

TEST_F(MtpTraverserTest, MissingBaseFolderAndSingleThread)
{
    // The missing base is reported through the base folder's own callback, once, since the
    // recorder ignores folder errors.
    const std::vector<std::string> lines = traverse("Card/missing");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "folder error Cannot open directory \"mtp:/Phone/Card/missing\".\n\n\"missing\" does not exist.");
    // A single operation at a time must still get through all nested folders and give the same
    // five lines as the parallel run.
    EXPECT_EQ(traverse("Card", true, 1).size(), 5u);
}
}
}
