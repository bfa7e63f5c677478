// ctest-labels: tsan
// An item edited after the comparison (before its turn, or while its own new data is copied) is left
// as the user made it: the item fails with "The file was changed after the comparison", and the run
// goes on with the others.
#include "base/sync/tests/local_run_testutil.h"
#include "base/sync/tests/sync_testutil.h"

#include "kiv/tests/sandbox_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

using namespace mrq;
using namespace mrq::test;

namespace
{
const std::wstring CHANGED = L"The file was changed after the comparison: ";

std::wstring changedText(const MemVolume& volume, const PathString& relPath)
{
    return CHANGED + kiv::quotePath(kiv::utfConvert<std::wstring>(volume.display(relPath)));
}

std::vector<std::wstring> errorTexts(const RecordingCallback& callback)
{
    std::vector<std::wstring> out;
    for (const PhaseCallback::ErrorInfo& e : callback.errors)
        out.push_back(e.msg);
    return out;
}

// What the other writer does to "a" on the right volume.
struct Edit
{
    const char* name;
    std::function<void(const MemFs& device)> apply;
};

const Edit EDITS[] = {
    {"other size", [](const MemFs& d) { d.addFile("a", "edited by the user", 1000); }},
    {"other time", [](const MemFs& d) { d.addFile("a", "old", 1234); }},
    {"other file of equal size and time", [](const MemFs& d) { d.addFile("a", "old", 1000); }},
    {"a folder now", [](const MemFs& d) { d.remove("a"); d.addFolder("a"); }},
};
}

// Overwritten or deleted on the right: whatever the other writer did, "a" stays as it left it, and
// "b" of the same run is synchronised.
TEST(ChangedAfterComparison, TargetIsLeftAsTheUserMadeIt)
{
    enum class Op { overwrite, overwriteInOneStep, remove };
    for (const Op op : {Op::overwrite, Op::overwriteInOneStep, Op::remove})
        for (const Edit& edit : EDITS)
        {
            SCOPED_TRACE(std::string(op == Op::remove ? "delete" : op == Op::overwrite ? "overwrite" : "overwrite in one step") + ", " + edit.name);
            MemFsOptions options;
            options.capabilities.replacingFileRename = op == Op::overwriteInOneStep;
            SyncFixture f(DeletionPolicy::permanent, VersioningStyle::replace, CompareVariant::timeAndSize, options);
            // the comparison saw the identity too
            f.right.device.addFile("a", "old", 1000);
            const FileAttributes seenRight = fileAttr(1000, 3, f.right.device.getNode("a")->filePrint);
            if (op != Op::remove)
                f.left.device.addFile("a", "new content", 2000);
            FilePair& a = op == Op::remove ? f.base->addFileRightOnly("a", seenRight)
                                           : f.base->addFile("a", fileAttr(2000, 11), "a", seenRight);
            if (op != Op::remove)
                a.setContentResult(ContentResult::leftNewer);
            a.setSyncDir(SyncDirection::right);
            f.fileLeftOnly("b", "b data");
            const SyncOperation plannedOp = a.getSyncOperation();
            edit.apply(f.right.device);
            const std::optional<MemFs::Node> edited = f.right.device.getNode("a");

            f.run();

            EXPECT_EQ(errorTexts(f.callback), std::vector<std::wstring>{changedText(f.right, "a")});
            const std::optional<MemFs::Node> now = f.right.device.getNode("a");
            ASSERT_TRUE(now);
            EXPECT_EQ(now->type, edited->type);
            EXPECT_EQ(now->content, edited->content);
            EXPECT_EQ(now->filePrint, edited->filePrint);
            EXPECT_EQ(a.getSyncOperation(), plannedOp);
            EXPECT_EQ(f.right.device.getContent("b"), "b data");
            EXPECT_EQ(f.right.device.listAll().size(), 2u) << "no temporary left";
        }
}

// The edit comes while the new data is still being copied: the old content is checked at the last
// moment, just before it gives way.
TEST(ChangedAfterComparison, EditDuringTheItemsOwnCopyIsSeen)
{
    for (const bool oneStep : {false, true})
    {
        SCOPED_TRACE(oneStep ? "in one step" : "through the deletion");
        MemFsOptions options;
        options.capabilities.replacingFileRename = oneStep;
        SyncFixture f(DeletionPolicy::permanent, VersioningStyle::replace, CompareVariant::timeAndSize, options);
        f.fileBoth("a", "new content", "a", "old");
        bool edited = false;
        f.right.device.setHook([&](const std::string& operation, const AfsPath&)
        {
            if (operation == "tryWrite" && !std::exchange(edited, true))
                f.right.device.addFile("a", "edited meanwhile", 1000);
        });

        f.run();

        EXPECT_TRUE(edited);
        EXPECT_EQ(errorTexts(f.callback), std::vector<std::wstring>{changedText(f.right, "a")});
        EXPECT_EQ(f.right.device.getContent("a"), "edited meanwhile");
        EXPECT_EQ(f.right.device.listAll(), std::vector<PathString>{"a"});
    }
}

// A file already gone is no loss: its deletion succeeds. A target of an overwrite that is gone is not
// put back: the user removed it.
TEST(ChangedAfterComparison, MissingTargets)
{
    {
        SyncFixture f;
        FilePair& a = f.fileRightOnly("a", "old");
        f.right.device.remove("a");
        f.run();
        EXPECT_TRUE(f.callback.errors.empty());
        EXPECT_TRUE(a.isEmpty());
    }
    {
        SyncFixture f;
        f.fileBoth("a", "new content", "a", "old");
        f.right.device.remove("a");
        f.run();
        EXPECT_EQ(errorTexts(f.callback), std::vector<std::wstring>{changedText(f.right, "a")});
        EXPECT_FALSE(f.right.device.exists("a"));
    }
}

// A source changed before its copy starts is not copied: the plan was made for other data.
TEST(ChangedAfterComparison, SourceChangedBeforeItsCopy)
{
    for (const bool create : {true, false})
    {
        SCOPED_TRACE(create ? "create" : "overwrite");
        SyncFixture f;
        create ? f.fileLeftOnly("a", "data") : f.fileBoth("a", "data", "a", "old");
        f.left.device.addFile("a", "changed data", create ? 1000 : 2000);
        f.run();
        EXPECT_EQ(errorTexts(f.callback), std::vector<std::wstring>{changedText(f.left, "a")});
        EXPECT_EQ(f.right.device.exists("a") ? f.right.device.getContent("a") : "", create ? "" : "old");
    }
}

// The file a detected move would take away was edited: no move, and the file stays; its new place
// gets a copy of the source, and the one error is that of the file's deletion.
TEST(ChangedAfterComparison, FileOfAMoveIsNotMovedAway)
{
    SyncFixture f;
    FilePair& from = f.fileRightOnly("old name", "data"); // deleted on the right
    FilePair& to = f.fileLeftOnly("new name", "data");
    to.setMovePartner(&from);
    ASSERT_EQ(to.getSyncOperation(), SyncOperation::moveRightTo);
    f.right.device.addFile("old name", "edited", 1000);

    f.run();

    EXPECT_EQ(errorTexts(f.callback), std::vector<std::wstring>{changedText(f.right, "old name")});
    EXPECT_EQ(f.right.device.getContent("old name"), "edited");
    EXPECT_EQ(f.right.device.getContent("new name"), "data");
}

// Links and folders: a link to be replaced or deleted that is another link now, and a folder to be
// deleted that is a file now, stay.
TEST(ChangedAfterComparison, LinksAndFolders)
{
    {
        SyncFixture f;
        f.right.device.addSymlink("l", "t", false);
        SymlinkPair& l = f.base->addSymlinkRightOnly("l", LinkAttributes{0});
        l.setSyncDir(SyncDirection::right);
        f.right.device.setHook([&](const std::string& operation, const AfsPath&)
        {
            if (operation == "getItemStateIfExists" && f.right.device.getNode("l")->modTime == 0)
            {
                f.right.device.remove("l");
                f.right.device.addFile("l", "a file now", 5);
            }
        });
        f.run();
        EXPECT_EQ(errorTexts(f.callback), std::vector<std::wstring>{changedText(f.right, "l")});
        EXPECT_EQ(f.right.device.getContent("l"), "a file now");
    }
    {
        SyncFixture f;
        f.right.device.addFolder("d");
        FolderPair& d = f.base->addFolderRightOnly("d", FolderAttributes{false});
        d.setSyncDir(SyncDirection::right);
        f.right.device.remove("d");
        f.right.device.addFile("d", "a file now", 5);
        f.run();
        EXPECT_EQ(errorTexts(f.callback), std::vector<std::wstring>{changedText(f.right, "d")});
        EXPECT_EQ(f.right.device.getContent("d"), "a file now");
    }
}

// The same on local folders, compared as the program compares them: a file edited between the
// comparison and the mirror keeps the edit.
TEST(ChangedAfterComparison, LocalMirrorKeepsAnEditMadeAfterTheComparison)
{
    kiv::test::TempFolder left;
    kiv::test::TempFolder right;
    writeFileAt(left / "x", "new", 1'600'001'000);
    writeFileAt(right / "x", "old", 1'600'000'000);
    writeFileAt(left / "y", "y new", 1'600'001'000);
    writeFileAt(right / "z", "to delete", 1'600'000'000);

    LocalRun run(left.path(), right.path(), getDefaultDirections(SyncVariant::mirror));
    FolderComparison cmp = run.compare();
    writeFileAt(right / "x", "edited by the user", 1'600'000'500);
    writeFileAt(right / "z", "edited too", 1'600'000'500);
    run.synchronize(cmp);

    ASSERT_EQ(run.callback.rec.errors.size(), 2u);
    for (const char* name : {"x", "z"})
        EXPECT_TRUE(std::ranges::any_of(run.callback.rec.errors, [&](const PhaseCallback::ErrorInfo& e)
        {
            return e.msg == CHANGED + kiv::quotePath(kiv::utfConvert<std::wstring>(right / name));
        })) << name;
    EXPECT_EQ(kiv::test::readFile(right / "x"), "edited by the user");
    EXPECT_EQ(kiv::test::readFile(right / "z"), "edited too");
    EXPECT_EQ(kiv::test::readFile(right / "y"), "y new");
}
