/*
 * Checks what deleteFiles and deleteItemReportingErrors leave on the storage, in the tree of row
 * pairs, and in the recording callback. A typical test puts items on the storage, adds matching
 * rows to the tree, makes one call and then compares these three views. The parameterized tests
 * repeat over the storages of allStorages, the MemFs tests add injected failures and a switchable
 * recycle bin, and two tests work on local files directly. A row that loses both sides is
 * destroyed by deleteFiles, so a test may go on using a row reference only where the row is
 * expected to survive.
 */
#include "base/ops/delete_items.h"

#include "base/structures.h"
#include "base/ops/tests/selected_items_fixture.h"

#include <gtest/gtest.h>

namespace mrq::seltest
{
namespace
{

class DeleteItemsTest : public StorageTest
{
protected:
    // deleteFiles can clear this flag through the argument, so it has to be a variable and not a
    // literal. gtest builds a new fixture for each test, so a cleared flag does not reach the next
    // one.
    bool warnRecyclerMissing = true;
};
// Without this line the TEST_P bodies would have no parameter to run with; storageName turns the
// parameter into the readable end of the test name.
INSTANTIATE_TEST_SUITE_P(Storages, DeleteItemsTest, allStorages, storageName);

TEST_P(DeleteItemsTest, deletesFilesFoldersAndLinksPermanentlyAndUpdatesTheTree)
{
    BaseFolderPair& base = folders.base();
    FilePair& a = folders.equalFile(base, "a.txt", "aa");
    FolderPair& sub = base.addFolderLeftOnly("sub", {});
    folders.fileLeftOnly(sub, "x.txt", "x");
    folders.fileLeftOnly(sub.addFolderLeftOnly("inner", {}), "y.txt", "y");
    folders.putSymlink(L, "link", "a.txt", false);
    SymlinkPair& link = base.addSymlinkLeftOnly("link", {});
    FilePair& b = folders.fileRightOnly(base, "b.txt", "b");
    // The row for sub is destroyed by the call, so the reference sub must not be read afterwards.
    // This handle can still be asked whether its row is gone.
    const ItemRef subAlive(sub);

    // The first list selects left sides and the second right sides. The row a exists on both sides
    // but stands in the first list alone, so its right file has to stay.
    deleteFiles({&a, &sub, &link}, {&b}, directions(SyncVariant::mirror), false, warnRecyclerMissing, callback);

    EXPECT_FALSE(folders.exists(L, "a.txt"));
    EXPECT_TRUE(folders.exists(R, "a.txt"));
    EXPECT_FALSE(folders.exists(L, "sub"));
    EXPECT_FALSE(folders.exists(L, "link"));
    EXPECT_FALSE(folders.exists(R, "b.txt"));
    EXPECT_TRUE(callback.errors.empty());

    // a.txt lives on as a right-only file with the mirror's direction; everything else is gone
    ASSERT_EQ(base.files().size(), 1u);
    // The surviving row is the same object, not a replacement, which is why a may still be read in
    // the checks below.
    EXPECT_EQ(base.files()[0], &a);
    EXPECT_TRUE(a.isEmpty<L>());
    EXPECT_EQ(a.getItemName<R>(), "a.txt");
    EXPECT_EQ(a.getCategory(), CompareCategory::rightOnly);
    EXPECT_EQ(a.getSyncDir(), SyncDirection::right);
    EXPECT_TRUE(base.subfolders().empty());
    EXPECT_TRUE(base.symlinks().empty());
    EXPECT_TRUE(subAlive.expired());

    // the folder shows and counts each item the device deleted: x.txt, y.txt, inner, sub
    EXPECT_EQ(callback.total.items, 4 + 3);
    // Four selected rows (a.txt, sub, link, b.txt) plus the three items found inside sub (x.txt,
    // inner, y.txt) make seven; sub itself is already among the four.
    EXPECT_EQ(callback.processed.items, 7);
    // Deleting copies no data, so progress is announced in items and not in bytes.
    EXPECT_EQ(callback.total.bytes, 0);
    // The order is part of the check: left selections come before right ones, a folder's files
    // before its subfolders, and a folder after its contents, because a permanent delete needs the
    // folder to be empty.
    const std::vector<std::wstring> expectedStatuses = {
        L"Deleting file " + folders.quoted(L, "a.txt"),
        L"Deleting file " + folders.quoted(L, "sub/x.txt"),
        L"Deleting file " + folders.quoted(L, "sub/inner/y.txt"),
        L"Deleting folder " + folders.quoted(L, "sub/inner"),
        L"Deleting folder " + folders.quoted(L, "sub"),
        L"Deleting symbolic link " + folders.quoted(L, "link"),
        L"Deleting file " + folders.quoted(R, "b.txt"),
    };
    EXPECT_EQ(callback.statuses, expectedStatuses);
    // Each status text is also written to the log as an info message, in the same order.
    EXPECT_EQ(callback.logTexts(PhaseCallback::MsgType::info), expectedStatuses);
}

TEST_P(DeleteItemsTest, fileThroughFollowedLinkDeletesOnlyTheLink)
{
    folders.putFile(L, "real.txt", "data");
    folders.putSymlink(L, "link.txt", "real.txt", false);
    folders.putFolder(L, "realDir/content");
    folders.putSymlink(L, "dirLink", "realDir", true);

    // Both rows are added as a file and a folder, not as symlink pairs, which is how links look in
    // the tree once they have been followed. The deletion must still act on the link itself.
    FilePair& file = folders.base().addFileLeftOnly("link.txt", {1, 4, 0, true});
    FolderPair& folder = folders.base().addFolderLeftOnly("dirLink", {true});
    // Below a followed link the tree shows the target's contents. If the deletion descended
    // through dirLink, it would remove realDir/content, so the row goes away while the real folder
    // stays.
    folder.addFolderLeftOnly("content", {});

    deleteFiles({&file, &folder}, {}, directions(SyncVariant::mirror), false, warnRecyclerMissing, callback);

    EXPECT_TRUE(callback.errors.empty());
    EXPECT_FALSE(folders.exists(L, "link.txt"));
    EXPECT_FALSE(folders.exists(L, "dirLink"));
    EXPECT_EQ(folders.content(L, "real.txt"), "data");
    EXPECT_TRUE(folders.exists(L, "realDir/content"));
    EXPECT_TRUE(folders.base().files().empty());
    EXPECT_TRUE(folders.base().subfolders().empty());
}

// The order within a selection matters. Once dir is deleted, its file f has nothing left to
// delete, whereas g comes before dir2 and is deleted in its own right.
TEST_P(DeleteItemsTest, folderThenItsFileSkipsTheFileButFileThenFolderDeletesBoth)
{
    BaseFolderPair& base = folders.base();
    FolderPair& dir = base.addFolderLeftOnly("dir", {});
    FilePair& f = folders.fileLeftOnly(dir, "f.txt", "f");
    FolderPair& dir2 = base.addFolderLeftOnly("dir2", {});
    FilePair& g = folders.fileLeftOnly(dir2, "g.txt", "g");

    deleteFiles({&dir, &f, &g, &dir2}, {}, directions(SyncVariant::mirror), false, warnRecyclerMissing, callback);

    EXPECT_TRUE(callback.errors.empty());
    EXPECT_FALSE(folders.exists(L, "dir"));
    EXPECT_FALSE(folders.exists(L, "dir2"));
    EXPECT_TRUE(base.subfolders().empty());
    // dir: f.txt and dir; f.txt skipped (-1); g.txt; dir2 alone
    EXPECT_EQ(callback.processed.items, 2 + 1 + 1);
    // Four rows are selected. The file inside dir raises the total to 5, and skipping f takes it
    // back to 4, which matches the 2 + 1 + 1 processed items. Without that correction the progress
    // would stop short of its total.
    EXPECT_EQ(callback.total.items, callback.processed.items);
}

TEST_P(DeleteItemsTest, missingFileIsNoError)
{
    // The row is added to the tree without a file behind it. What the deletion is meant to achieve
    // already holds, so the row is dropped and no error is raised.
    FilePair& ghost = folders.base().addFileLeftOnly("gone.txt", fileAttr(1));

    deleteFiles({&ghost}, {}, directions(SyncVariant::mirror), false, warnRecyclerMissing, callback);

    EXPECT_TRUE(callback.errors.empty());
    EXPECT_TRUE(folders.base().files().empty());
}

TEST_P(DeleteItemsTest, directionAfterDeletionFollowsThePairsSettings)
{
    struct Case
    {
        SyncVariant variant;
        SelectSide deletedSide;
        SyncDirection expected;
    };
    // Under twoWay the direction points away from the side where the deletion happened, so the
    // same row ends with right or left depending on deletedSide. Under update a deletion on the
    // right leaves the row without a direction.
    for (const Case& c : {Case{SyncVariant::mirror, L, SyncDirection::right}, Case{SyncVariant::twoWay, L, SyncDirection::right},
                          Case{SyncVariant::twoWay, R, SyncDirection::left}, Case{SyncVariant::update, R, SyncDirection::none}})
    {
        // A new folder pair for each case keeps the files and rows of one case out of the next.
        // The callback is shared, but its records are not examined here.
        TwoFolders local(GetParam());
        local.putFile(L, "f", "1");
        local.putFile(R, "f", "1");
        FilePair& f = addEqualFile(local.base(), "f", 1);
        const std::vector<FileSystemObject*> rows = {&f};
        // The settings are listed together with the base folder they belong to, so this local pair
        // needs an entry of its own.
        const FolderPairDirections cfg = {{&local.base(), getDefaultDirections(c.variant)}};

        if (c.deletedSide == L)
            deleteFiles(rows, {}, cfg, false, warnRecyclerMissing, callback);
        else
            deleteFiles({}, rows, cfg, false, warnRecyclerMissing, callback);

        EXPECT_FALSE(local.exists(c.deletedSide, "f"));
        ASSERT_EQ(local.base().files().size(), 1u);
        // The loop shares one expectation, so the label tells which variant failed.
        EXPECT_EQ(f.getSyncDir(), c.expected) << getSyncVariantLabel(c.variant);
    }
}

TEST_P(DeleteItemsTest, rowSelectedOnBothSidesEndsRemoved)
{
    FilePair& both = folders.equalFile(folders.base(), "both.txt", "1");

    // The same row is in both lists. After the left deletion it lives on as a right-only row, so
    // the right deletion can still use it; then both sides are empty and the row is removed.
    deleteFiles({&both}, {&both}, directions(SyncVariant::twoWay), false, warnRecyclerMissing, callback);

    EXPECT_FALSE(folders.exists(L, "both.txt"));
    EXPECT_FALSE(folders.exists(R, "both.txt"));
    EXPECT_TRUE(folders.base().files().empty());
}

// ---- the in-memory device: failures and the recycle bin

class DeleteItemsMemTest : public testing::Test
{
protected:
    // Reaches the in-memory device behind the left root, so a test can change its options or read
    // its recycle bin directly.
    const MemFs& left() const { return MemFs::of(folders.root(L)); }
    FolderPairDirections mirror() { return {{&folders.base(), getDefaultDirections(SyncVariant::mirror)}}; }

    TwoFolders folders{Storage::memory};
    RecordingCallback callback;
    bool warnRecyclerMissing = true;
};

TEST_F(DeleteItemsMemTest, failedDeletionLeavesTheModelUntilARetrySucceeds)
{
    for (const PhaseCallback::Response answer : {PhaseCallback::Response::ignore, PhaseCallback::Response::retry})
    {
        TwoFolders local(Storage::memory);
        local.putFile(L, "a.txt", "aa");
        local.putFile(R, "a.txt", "aa");
        FilePair& a = addEqualFile(local.base(), "a.txt", 2);
        // This direction is deliberately not the one mirror gives after a left deletion, which is
        // right. If the ignored failure recomputed it, the check for left below would notice.
        a.setSyncDir(SyncDirection::left);
        // The failure is limited to one call: the first attempt to remove a.txt fails, and a retry
        // gets through to the real removal.
        MemFs::of(local.root(L)).failOn("removeFilePlain", "a.txt", 1);
        RecordingCallback cb;
        cb.onError = [&](const PhaseCallback::ErrorInfo&) { return answer; };

        deleteFiles({&a}, {}, {{&local.base(), getDefaultDirections(SyncVariant::mirror)}}, false, warnRecyclerMissing, cb);

        ASSERT_EQ(cb.errors.size(), 1u);
        EXPECT_NE(cb.errors[0].find(L"Injected failure."), std::wstring::npos);
        ASSERT_EQ(local.base().files().size(), 1u);
        if (answer == PhaseCallback::Response::ignore)
        {
            EXPECT_TRUE(local.exists(L, "a.txt"));
            EXPECT_EQ(a.getItemName<L>(), "a.txt");
            EXPECT_EQ(a.getCategory(), CompareCategory::equal);
            EXPECT_EQ(a.getSyncDir(), SyncDirection::left);
            // An ignored failure does not count as processed, so the progress ends at 0 of 1.
            EXPECT_EQ(cb.processed.items, 0);
            EXPECT_EQ(cb.total.items, 1); // the failed item stays announced
        }
        else
        {
            EXPECT_FALSE(local.exists(L, "a.txt"));
            EXPECT_TRUE(a.isEmpty<L>());
            // A successful retry ends like an undisturbed deletion: the left side is empty, the
            // direction comes from the mirror settings, and the item is counted once despite two
            // attempts.
            EXPECT_EQ(a.getSyncDir(), SyncDirection::right);
            EXPECT_EQ(cb.processed.items, 1);
            EXPECT_EQ(cb.total.items, 1);
        }
    }
}

TEST_F(DeleteItemsMemTest, recycleBinTakesFolderAsOneItem)
{
    FolderPair& dir = folders.base().addFolderLeftOnly("dir", {});
    folders.fileLeftOnly(dir, "a", "1");
    folders.fileLeftOnly(dir, "b", "2");
    FilePair& f = folders.fileLeftOnly(folders.base(), "f", "3");

    deleteFiles({&dir, &f}, {}, mirror(), true, warnRecyclerMissing, callback);

    // The folder enters the bin whole, so a and b are not listed separately.
    EXPECT_EQ(left().getRecycled(), (std::vector<PathString>{"dir", "f"}));
    EXPECT_FALSE(folders.exists(L, "dir"));
    const auto q = [&](const PathString& relPath) { return folders.quoted(L, relPath); };
    EXPECT_EQ(callback.statuses, (std::vector<std::wstring>{L"Moving folder " + q("dir") + L" to the Trash",
                                                            L"Moving file " + q("f") + L" to the Trash"}));
    // One item for dir and one for f. A permanent deletion of the same selection would count four,
    // as a and b would be deleted one by one.
    EXPECT_EQ(callback.total.items, 2);
    EXPECT_EQ(callback.processed.items, 2);
    EXPECT_TRUE(callback.warnings.empty());
}

TEST_F(DeleteItemsMemTest, missingRecycleBinWarnsOnceAndDeletesEveryItemPermanently)
{
    test::MemFsOptions withoutBin;
    withoutBin.capabilities.recycleBin = false;
    // The bin has to be switched off before deleteFiles runs, since the call is what finds it
    // unavailable.
    left().setOptions(withoutBin);
    folders.putFile(L, "a", "1");
    folders.putFile(L, "dir/b", "2");
    folders.putSymlink(L, "link", "a", false);
    FilePair& a = folders.base().addFileLeftOnly("a", fileAttr(1));
    FolderPair& dir = folders.base().addFolderLeftOnly("dir", {});
    dir.addFileLeftOnly("b", fileAttr(1));
    SymlinkPair& link = folders.base().addSymlinkLeftOnly("link", {});
    // Makes the callback answer the warning by switching it off for later, which is what clears
    // warnRecyclerMissing.
    callback.switchOffWarning = true;

    deleteFiles({&a, &dir, &link}, {}, mirror(), true, warnRecyclerMissing, callback);

    EXPECT_TRUE(callback.errors.empty());
    // Three items miss the bin, but the question is put once and its answer holds for the rest of
    // the call.
    ASSERT_EQ(callback.warnings.size(), 1u);
    EXPECT_NE(callback.warnings[0].find(L"\n\nIgnore and delete permanently each time the Trash is unavailable?"), std::wstring::npos);
    EXPECT_FALSE(warnRecyclerMissing);

    const auto q = [&](const PathString& relPath) { return folders.quoted(L, relPath); };
    // The fallback is logged as a warning for each selected item. The file b inside dir gets no
    // such line of its own.
    EXPECT_EQ(callback.logTexts(PhaseCallback::MsgType::warning),
              (std::vector<std::wstring>{L"Deleting file " + q("a") + L" [Trash unavailable]",
                                         L"Deleting folder " + q("dir") + L" [Trash unavailable]",
                                         L"Deleting symbolic link " + q("link") + L" [Trash unavailable]"}));
    EXPECT_TRUE(left().listAll().empty());
    EXPECT_TRUE(folders.base().files().empty());
    EXPECT_TRUE(folders.base().subfolders().empty());
    EXPECT_TRUE(folders.base().symlinks().empty());
}

TEST_F(DeleteItemsMemTest, cancelKeepsRowsDoneAndRemovesTheirLeftovers)
{
    folders.putFile(L, "first", "1");
    folders.putFile(L, "second", "2");
    FilePair& first = folders.base().addFileLeftOnly("first", fileAttr(1));
    FilePair& second = folders.base().addFileLeftOnly("second", fileAttr(1));
    // The status text contains the quoted path, so the exception is thrown when second is
    // announced. That happens before the device is asked to delete it, which is why the file is
    // still there afterwards.
    callback.onStatus = [&](const std::wstring& status)
    {
        if (status.find(L"second") != std::wstring::npos)
            throw CancelProcess();
    };

    // The cancellation must reach the caller, but the tree is tidied on the way out. Otherwise
    // first would stay behind as a row with both sides empty.
    EXPECT_THROW(deleteFiles({&first, &second}, {}, mirror(), false, warnRecyclerMissing, callback), CancelProcess);

    EXPECT_FALSE(folders.exists(L, "first"));
    EXPECT_TRUE(folders.exists(L, "second"));
    ASSERT_EQ(folders.base().files().size(), 1u);
    EXPECT_EQ(folders.base().files()[0], &second);
    EXPECT_EQ(second.getItemName<L>(), "second");
}

TEST(DeleteItemsLocalTest, recycleBinIsTheHomeTrash)
{
    TwoFolders folders(Storage::local);
    // The home trash lies below XDG_DATA_HOME, so this keeps the deleted files inside the test's
    // own folder and out of the user's trash. It has to be set before deleteFiles looks for the
    // trash.
    const ScopedEnv dataHome("XDG_DATA_HOME", folders.localFolder() + "/share");
    folders.putFile(L, "f.txt", "f");
    folders.putFile(L, "dir/inner", "i");
    FilePair& f = folders.base().addFileLeftOnly("f.txt", fileAttr(1));
    FolderPair& dir = folders.base().addFolderLeftOnly("dir", {});
    dir.addFileLeftOnly("inner", fileAttr(1));
    RecordingCallback callback;
    bool warnRecyclerMissing = true;

    deleteFiles({&f, &dir}, {}, {{&folders.base(), getDefaultDirections(SyncVariant::mirror)}}, true, warnRecyclerMissing, callback);

    EXPECT_TRUE(callback.errors.empty());
    EXPECT_TRUE(callback.warnings.empty());
    EXPECT_FALSE(folders.exists(L, "f.txt"));
    EXPECT_FALSE(folders.exists(L, "dir"));
    EXPECT_EQ(kiv::test::readFile(folders.localFolder() + "/share/Trash/files/f.txt"), "f");
    // The folder was moved as a whole, so inner is found at its old place below dir.
    EXPECT_EQ(kiv::test::readFile(folders.localFolder() + "/share/Trash/files/dir/inner"), "i");
    EXPECT_TRUE(folders.base().files().empty());
    EXPECT_TRUE(folders.base().subfolders().empty());
}

// ---- one local file by its path

TEST(DeleteItemReportingErrors, deletesFilesAndReportsWhatItCouldNot)
{
    kiv::test::TempFolder temp;
    kiv::test::writeFile(temp / "one.mwr_gui", "x");
    kiv::test::writeFile(temp / "%HOME%", "x"); // a path, not a phrase: no macro is expanded
    // Stands in as the parent of a_file/below, so that lookup meets a file where it needs a
    // folder. The file itself must survive.
    kiv::test::writeFile(temp / "a_file", "x");
    const std::vector<PathString> paths = {PathString(temp / "one.mwr_gui"), PathString(temp / "%HOME%"), PathString(temp / "missing"),
                                           PathString(temp / "a_file/below")};

    RecordingCallback callback;
    // The caller announces the four items here; the calls below then report their progress against
    // that total.
    callback.initNewPhase(static_cast<int>(paths.size()), 0, ProcessPhase::none);
    // Both flags are declared outside the loop, so the four calls work with the same two
    // variables.
    bool reportOnce = false;
    bool warnRecyclerMissing = true;
    std::vector<PathString> deleted;
    std::vector<std::wstring> results;
    for (const PathString& path : paths)
        results.push_back(deleteItemReportingErrors(path, false, reportOnce, warnRecyclerMissing, deleted, callback));

    // a file that is already gone counts as deleted; a path through a file cannot be decided
    EXPECT_EQ(deleted, (std::vector<PathString>{paths[0], paths[1], paths[2]}));
    // A result is empty on success and otherwise holds the reported error text. If no error was
    // recorded, the placeholder makes the comparison fail instead of reading an element of an
    // empty vector.
    EXPECT_EQ(results, (std::vector<std::wstring>{L"", L"", L"", callback.errors.empty() ? L"?" : callback.errors[0]}));
    EXPECT_EQ(callback.errors.size(), 1u);
    EXPECT_FALSE(kiv::test::exists(temp / "one.mwr_gui"));
    EXPECT_FALSE(kiv::test::exists(temp / "%HOME%"));
    EXPECT_TRUE(kiv::test::exists(temp / "a_file"));
    EXPECT_EQ(callback.statuses[0], L"Deleting file " + kiv::quotePath(paths[0]));
    // The path that was already gone counts as processed and the failed one does not, which leaves
    // 3 of 4.
    EXPECT_EQ(callback.processed.items, 3);
    EXPECT_EQ(callback.total.items, 4);
}
}
}
