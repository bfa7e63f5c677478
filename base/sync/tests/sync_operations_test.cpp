/*
 * Carries out planned operations on in-memory volumes and compares three results: what the right
 * volume holds, what the tree of item pairs says, and what the callback received as log lines,
 * errors and progress. Each test first prepares storage and a matching tree through SyncFixture,
 * sets directions, and then calls run(). Injected device failures, and changes made to storage
 * behind the tree's back, lead into the error and fallback paths. Where progress is compared with
 * totals, the totals have to be set before the run, because the run changes both them and the
 * tree.
 */
#include "base/sync/tests/sync_testutil.h"

#include "base/sync/sync_statistics.h"

#include <gtest/gtest.h>

using namespace mrq;
using namespace mrq::test;
using Strings = std::vector<std::string>;
using MsgType = PhaseCallback::MsgType;

namespace
{
// Widens character by character, which is correct for plain ASCII only. The expected log lines in
// the table below keep to that.
std::wstring wide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

// One row per operation: the tree and storage it starts from, what the right side holds afterwards,
// the first info line and what the model says then.
struct OperationCase
{
    const char* name;
    // Prepares storage and tree and returns the item whose state is checked after the run. The
    // reference points into the fixture's tree, so it is only good as long as that fixture.
    std::function<FileSystemObject&(SyncFixture&)> setUp;
    Strings rightAfter;
    // "%R" is a placeholder for the right volume's path, filled in for each row because every row
    // gets its own fixture.
    std::string firstLog;
    SyncOperation opAfter;
};
}

TEST(SyncOperations, EveryRowOnStorageModelAndLog)
{
    const OperationCase cases[] = {
        {"create file", [](SyncFixture& f) -> FileSystemObject& { return f.fileLeftOnly("a", "new"); },
         {"a=new"}, "Creating file \"mem:%R/a\"", SyncOperation::equal},
        {"delete file", [](SyncFixture& f) -> FileSystemObject& { return f.fileRightOnly("a", "old"); },
         {}, "Deleting file \"mem:%R/a\"", SyncOperation::equal},
        {"overwrite file", [](SyncFixture& f) -> FileSystemObject& { return f.fileBoth("a", "newer", "a", "old"); },
         {"a=newer"}, "Updating file \"mem:%R/a\"", SyncOperation::equal},
        {"overwrite takes the source's case", [](SyncFixture& f) -> FileSystemObject& { return f.fileBoth("A", "newer", "a", "old"); },
         {"A=newer"}, "Updating file \"mem:%R/a\"", SyncOperation::equal},
        {"rename file", [](SyncFixture& f) -> FileSystemObject& { return f.fileBoth("B", "same", "b", "same"); },
         {"B=same"}, "Renaming file \"mem:%R/b\" to \"B\"", SyncOperation::equal},
        {"create folder", [](SyncFixture& f) -> FileSystemObject& {
             f.left.device.addFolder("d");
             FolderPair& folder = f.base->addFolderLeftOnly("d", {});
             folder.setSyncDir(SyncDirection::right);
             // Only the folder's line is compared, and it has to be the first: the child can be
             // written once its parent exists on the right.
             f.fileLeftOnly("x", "1", &folder);
             return folder; },
         {"d/", "d/x=1"}, "Creating folder \"mem:%R/d\"", SyncOperation::equal},
        {"delete folder", [](SyncFixture& f) -> FileSystemObject& {
             f.right.device.addFolder("d");
             FolderPair& folder = f.base->addFolderRightOnly("d", {});
             folder.setSyncDir(SyncDirection::right);
             // The child is planned for deletion as well, yet the first line logged has to be the
             // folder's own, and nothing may be left on the right.
             f.fileRightOnly("x", "1", &folder);
             return folder; },
         {}, "Deleting folder \"mem:%R/d\"", SyncOperation::equal},
        {"rename folder", [](SyncFixture& f) -> FileSystemObject& {
             f.left.device.addFolder("D");
             f.right.device.addFolder("d");
             FolderPair& folder = f.base->addFolder("D", {}, "d", {});
             folder.setSyncDir(SyncDirection::right);
             return folder; },
         {"D/"}, "Renaming folder \"mem:%R/d\" to \"D\"", SyncOperation::equal},
        {"create link", [](SyncFixture& f) -> FileSystemObject& {
             // "t" exists on both volumes but is not in the tree. It only serves as the link's
             // target and has to come through the run untouched.
             f.left.device.addFile("t", "x");
             f.right.device.addFile("t", "x");
             f.left.device.addSymlink("l", "t", false);
             SymlinkPair& link = f.base->addSymlinkLeftOnly("l", {1000});
             link.setSyncDir(SyncDirection::right);
             return link; },
         {"l->t", "t=x"}, "Creating symbolic link \"mem:%R/l\"", SyncOperation::equal},
        {"delete link", [](SyncFixture& f) -> FileSystemObject& {
             f.right.device.addSymlink("l", "t", false);
             SymlinkPair& link = f.base->addSymlinkRightOnly("l", {0}); // the time the volume gives links
             link.setSyncDir(SyncDirection::right);
             return link; },
         {}, "Deleting symbolic link \"mem:%R/l\"", SyncOperation::equal},
        {"update link", [](SyncFixture& f) -> FileSystemObject& {
             // Neither target exists as a file; updating concerns the text stored in the link,
             // which changes from "old" to "new".
             f.left.device.addSymlink("l", "new", false);
             f.right.device.addSymlink("l", "old", false);
             // The right time is 0, in line with the time the volume gives its links, so the link
             // on storage still looks as it did when the tree was built.
             SymlinkPair& link = f.base->addSymlink("l", {2000}, "l", {0});
             link.setContentResult(ContentResult::leftNewer);
             link.setSyncDir(SyncDirection::right);
             return link; },
         {"l->new"}, "Updating symbolic link \"mem:%R/l\"", SyncOperation::equal},
    };

    for (const OperationCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SyncFixture f;
        FileSystemObject& item = c.setUp(f);
        // Has to be counted before the run. Afterwards the items are equal or gone, and the same
        // statistics would no longer give the planned number.
        const int work = SyncStatistics(*f.base).getUpdateCount();
        f.callback.total.items = work;
        f.run();

        EXPECT_EQ(describe(f.right), c.rightAfter);
        std::wstring expectedLog = wide(c.firstLog);
        // Drops the first four characters, "mem:", because the table's text already has them in
        // front of the placeholder.
        const std::wstring rightRoot = AFS::getDisplayPath(f.right.root).substr(4);
        expectedLog.replace(expectedLog.find(L"%R"), 2, rightRoot);
        ASSERT_FALSE(f.logs().empty());
        EXPECT_EQ(f.logs().front(), expectedLog);
        // A deletion leaves the item with neither side, so there is no operation left to compare;
        // the other rows must end up equal.
        if (!item.isEmpty())
        {
            EXPECT_EQ(item.getSyncOperation(), c.opAfter);
        }
        EXPECT_TRUE(f.callback.errors.empty());
        EXPECT_EQ(f.callback.processed.items, f.callback.total.items) << "every planned item counted once";
    }
}

TEST(SyncOperations, VanishedSourceIsCountedAndLeavesTheModel)
{
    SyncFixture f;
    FilePair& file = f.fileLeftOnly("a", "new");
    // Removed from storage after the tree was built, so the planned copy finds no source. That
    // counts as done and not as an error: the item is logged, emptied and added to the progress.
    f.left.device.remove("a");
    f.callback.total.items = 1;
    f.run();

    EXPECT_TRUE(f.callback.errors.empty());
    EXPECT_TRUE(f.logged(L"Source item \"" + AFS::getDisplayPath(f.left.at("a")) + L"\" is not existing"));
    EXPECT_TRUE(file.isEmpty());
    EXPECT_EQ(f.callback.processed.items, 1);
}

TEST(SyncOperations, VanishedSourceFolderTakesItsSubtreeOutOfTheTotals)
{
    SyncFixture f;
    f.left.device.addFolder("d");
    FolderPair& folder = f.base->addFolderLeftOnly("d", {});
    folder.setSyncDir(SyncDirection::right);
    f.fileLeftOnly("x", "12345", &folder);
    f.fileLeftOnly("y", "1", &folder);
    f.left.device.remove("d");
    // One folder and two files make 3 items, and 5 + 1 characters make 6 bytes. When the folder
    // turns out to be gone, its two files and their 6 bytes leave the total, and the folder itself
    // counts as processed, so both figures end at {1, 0}.
    f.callback.total = {3, 6};
    f.run();

    EXPECT_TRUE(f.callback.errors.empty());
    EXPECT_TRUE(describe(f.right).empty());
    EXPECT_EQ(f.callback.processed, (ProgressStats{1, 0}));
    EXPECT_EQ(f.callback.total, (ProgressStats{1, 0}));
}

TEST(SyncOperations, ChildOfAnUncreatedFolderIsSkippedUncounted)
{
    SyncFixture f;
    f.left.device.addFolder("d");
    FolderPair& folder = f.base->addFolderLeftOnly("d", {});
    folder.setSyncDir(SyncDirection::right);
    f.fileLeftOnly("x", "1", &folder);
    // The folder's creation fails and the error is ignored. The file inside must then not be
    // attempted, which would show as a second error, and neither of the two may count as
    // processed.
    f.right.device.failOn("createFolderPlain");
    f.run();

    ASSERT_EQ(f.callback.errors.size(), 1u);
    EXPECT_TRUE(describe(f.right).empty());
    EXPECT_EQ(f.callback.processed.items, 0);
    EXPECT_EQ(folder.files()[0]->getSyncOperation(), SyncOperation::createNewRight) << "an ignored item keeps its operation";
}

TEST(SyncOperations, FolderCreatedMeanwhileCountsAsCreated)
{
    SyncFixture f;
    f.left.device.addFolder("d");
    FolderPair& folder = f.base->addFolderLeftOnly("d", {});
    folder.setSyncDir(SyncDirection::right);
    // Added after the tree was built, so creating "d" meets a folder that already exists. The aim
    // is reached, hence no error, one processed item and an equal pair.
    f.right.device.addFolder("d");
    f.run();

    EXPECT_TRUE(f.callback.errors.empty());
    EXPECT_EQ(folder.getSyncOperation(), SyncOperation::equal);
    EXPECT_EQ(f.callback.processed.items, 1);
}

TEST(SyncOperations, RefusedModTimeWarnsOnlyWhenComparingByTime)
{
    // A copy whose time could not be set is still a finished copy, so the file ends up equal under
    // both variants. With comparison by content the time does not decide the result, and the
    // message is only an info line.
    for (const auto& [cmpVar, type] : {std::pair{CompareVariant::timeAndSize, MsgType::warning}, std::pair{CompareVariant::content, MsgType::info}})
    {
        SyncFixture f(DeletionPolicy::permanent, VersioningStyle::replace, cmpVar);
        FilePair& file = f.fileLeftOnly("a", "new");
        f.right.device.failOn("setModTime");
        f.run();

        EXPECT_TRUE(f.callback.errors.empty());
        EXPECT_EQ(file.getSyncOperation(), SyncOperation::equal);
        const std::vector<std::wstring> lines = f.logs(type);
        // Other lines may share the type, such as the one announcing the copy, so it is enough
        // that one of them has the device's text.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::wstring& l) { return l.find(L"Injected failure.") != std::wstring::npos; }));
    }
}

TEST(SyncOperations, CopyErrorOfAnExistingSourceIsOfferedForRetry)
{
    SyncFixture f;
    FilePair& file = f.fileLeftOnly("a", "new");
    // The failure is injected a single time and the callback answers one error with a retry, so
    // the second attempt succeeds: one recorded error and a complete file.
    f.right.device.failOn("finalize", {}, 1);
    f.callback.retryErrors(1);
    f.run();

    ASSERT_EQ(f.callback.errors.size(), 1u);
    EXPECT_EQ(describe(f.right), Strings{"a=new"});
    EXPECT_EQ(file.getSyncOperation(), SyncOperation::equal);
}

TEST(SyncOperations, MoveKeepsTheFileAndNeverReplacesATakenName)
{
    for (const bool nameTaken : {false, true})
    {
        SCOPED_TRACE(nameTaken);
        SyncFixture f;
        // moved on the left from "old" to "new": the right side follows
        f.left.device.addFile("new", "data", 1000);
        f.right.device.addFile("old", "data", 1000);
        f.right.device.getNode("old");
        FilePair& dest = f.base->addFileLeftOnly("new", fileAttr(1000, 4, 7));
        // Takes the file print from the volume, so that the tree describes the stored file
        // exactly. The print 7 on the left item need not match it, since the two are joined
        // explicitly below.
        FilePair& from = f.base->addFileRightOnly("old", fileAttr(1000, 4, f.right.device.getNode("old")->filePrint));
        dest.setSyncDir(SyncDirection::right);
        from.setSyncDir(SyncDirection::right);
        // This link turns a copy and a deletion into a move. The assertion after it makes sure
        // that the run really starts from a move, without which the rest would prove nothing.
        dest.setMovePartner(&from);
        ASSERT_EQ(dest.getSyncOperation(), SyncOperation::moveRightTo);
        // The print identifies the stored file. Finding the same value under the new name shows
        // that the file was renamed, whereas equal content alone could also come from a copy.
        const uint64_t printBefore = f.right.device.getNode("old")->filePrint;
        if (nameTaken)
            f.right.device.addFile("new", "someone else's", 3000);
        f.run();

        if (!nameTaken)
        {
            EXPECT_EQ(describe(f.right), Strings{"new=data"});
            EXPECT_EQ(f.right.device.getNode("new")->filePrint, printBefore) << "moved, not copied";
            EXPECT_EQ(f.callback.processed.items, 1);
        }
        else
        {
            // the move fails, the user ignores, the fallback copy cannot replace either: nothing is lost
            EXPECT_EQ(f.right.device.getContent("new"), "someone else's");
            EXPECT_FALSE(f.callback.errors.empty());
        }
    }
}

TEST(SyncOperations, MoveFallbacksLogTheirReasonAndAddTheCopy)
{
    struct Case
    {
        const char* name;
        // Each row places the move's destination somewhere else in the tree and hands it back
        // through the pointer. The source "old" is the same for every row and is added by the
        // loop.
        std::function<void(SyncFixture&, FilePair*&)> setUp;
        std::wstring reasonTail;
    };
    const Case cases[] = {
        {"parent missing", [](SyncFixture& f, FilePair*& dest)
         {
             f.left.device.addFolder("d");
             FolderPair& folder = f.base->addFolderLeftOnly("d", {});
             folder.setSyncDir(SyncDirection::right);
             f.right.device.failOn("createFolderPlain"); // ignored: the folder stays uncreated
             f.left.device.addFile("d/new", "data", 1000);
             dest = &folder.addFileLeftOnly("new", fileAttr(1000, 4, 7));
         }, L"Parent folder \"%R/d\" is not existing."},
        {"name used", [](SyncFixture& f, FilePair*& dest)
         {
             f.left.device.addFile("new", "data", 1000);
             dest = &f.base->addFileLeftOnly("new", fileAttr(1000, 4, 7));
             // The taken name differs in case only and belongs to a folder. This time the tree
             // knows about it, and "new" still counts as already used.
             f.right.device.addFolder("NEW");
             f.base->addFolderRightOnly("NEW", {});
         }, L"The name \"new\" is already used by another item."},
        {"no moves", [](SyncFixture& f, FilePair*& dest)
         {
             MemFsOptions options;
             options.capabilities.moves = false;
             f.right.device.setOptions(options);
             f.failSafeFileCopy = false; // a temporary file could not be renamed into place either
             f.left.device.addFile("new", "data", 1000);
             dest = &f.base->addFileLeftOnly("new", fileAttr(1000, 4, 7));
         }, L"\n\nOperation not supported by device."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SyncFixture f;
        FilePair* dest = nullptr;
        c.setUp(f, dest);
        f.right.device.addFile("old", "data", 1000);
        FilePair& from = f.base->addFileRightOnly("old", fileAttr(1000, 4, f.right.device.getNode("old")->filePrint));
        dest->setSyncDir(SyncDirection::right);
        from.setSyncDir(SyncDirection::right);
        dest->setMovePartner(&from);
        // Taken after the partners are joined, so the plan counts a move here and not a copy with
        // a deletion.
        const SyncStatistics planned(*f.base);
        f.callback.total = {planned.getUpdateCount(), planned.getBytesToProcess()};
        f.run();

        {
            std::wstring tail = c.reasonTail;
            if (const size_t pos = tail.find(L"%R"); pos != std::wstring::npos)
                tail.replace(pos, 2, AFS::getDisplayPath(f.right.root));
            // The reason is one line among several, and only its end is compared, which leaves the
            // wording in front of it open.
            const std::vector<std::wstring> lines = f.logs();
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::wstring& l) { return l.ends_with(tail); }))
                << "reason logged";

        }
        // As a move the file was one item. Replaced by a copy and a deletion it is two, which adds
        // 1, and the copy brings in the 4 bytes of "data".
        EXPECT_EQ(f.callback.total, (ProgressStats{planned.getUpdateCount() + 1, planned.getBytesToProcess() + 4}))
            << "one item more and the file's bytes";

        EXPECT_FALSE(f.right.device.exists("old")) << "the old place is deleted as an ordinary deletion";
    }
}
