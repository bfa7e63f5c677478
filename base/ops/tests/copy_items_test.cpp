/*
 * Runs copyToAlternateFolder on real items in a temporary pair of folders and checks the target
 * folder, the totals and the messages that a RecordingCallback collected. The TEST_P cases run
 * once per storage in allStorages; the others need one storage in particular, for hard links or
 * for injected failures. Each test puts the items on the device and builds matching tree rows by
 * hand, so the size given to fileAttr has to agree with the content written.
 */
#include "base/ops/copy_items.h"

#include "afs/device_factory.h"
#include "base/ops/tests/selected_items_fixture.h"
#include "kiv/file_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

namespace mrq::seltest
{
namespace
{
using CopyItemsTest = StorageTest;
INSTANTIATE_TEST_SUITE_P(Storages, CopyItemsTest, allStorages, storageName);

TEST_P(CopyItemsTest, keepingRelativePathsCreatesMissingFoldersWithoutAsking)
{
    // No row is selected for sub, so its folder has to be created on the way to f.txt.
    folders.putFile(L, "dir/sub/f.txt", "left file");
    folders.putSymlink(L, "dir/link", "sub", true);
    folders.putFile(R, "r.txt", "right");
    BaseFolderPair& base = folders.base();
    FolderPair& dir = base.addFolderLeftOnly("dir", {});
    FolderPair& sub = dir.addFolderLeftOnly("sub", {});
    FilePair& f = sub.addFileLeftOnly("f.txt", fileAttr(9));
    SymlinkPair& link = dir.addSymlinkLeftOnly("link", {});
    FilePair& r = base.addFileRightOnly("r.txt", fileAttr(5));
    // Its 100 bytes would show in the totals if the row were counted: 114 instead of 14.
    FilePair& notOnLeft = base.addFileRightOnly("x.txt", fileAttr(100));

    // The row of dir comes after items inside it, so its folder exists by the time it is handled;
    // that must not be an error.
    copyToAlternateFolder({&f, &link, &dir, &notOnLeft}, {&r}, folders.other(), true, false, callback);

    EXPECT_TRUE(callback.errors.empty());
    EXPECT_EQ(TwoFolders::content(folders.other("dir/sub/f.txt")), "left file");
    EXPECT_EQ(AFS::getItemType(folders.other("dir/link")), AFS::ItemType::symlink);
    EXPECT_EQ(AFS::getItemType(folders.other("dir")), AFS::ItemType::folder);
    EXPECT_EQ(TwoFolders::content(folders.other("r.txt")), "right");
    EXPECT_FALSE(TwoFolders::exists(folders.other("x.txt")));

    // the right-only x.txt picked on the left is left out before counting
    EXPECT_EQ(callback.total.items, 4);
    EXPECT_EQ(callback.total.bytes, 9 + 5);
    // Equal to the totals, so the folders created on the way were not counted as items.
    EXPECT_EQ(callback.processed.items, 4);
    EXPECT_EQ(callback.processed.bytes, 9 + 5);

    const auto q = [&](const PathString& relPath) { return kiv::quotePath(AFS::getDisplayPath(folders.other(relPath))); };
    // Left rows come in the order of selection, then the right ones. The folder dir/sub has no
    // status of its own, as it was not selected.
    EXPECT_EQ(callback.statuses, (std::vector<std::wstring>{L"Creating file " + q("dir/sub/f.txt"), L"Creating symbolic link " + q("dir/link"),
                                                            L"Creating folder " + q("dir"), L"Creating file " + q("r.txt")}));
    // the tree is only read
    EXPECT_EQ(base.files().size(), 2u);
    EXPECT_EQ(f.getItemName<L>(), "f.txt");
}

// Without relative paths both a/x.txt and b/x.txt have the target x.txt, so the second row meets
// the file that the first one has just made.
TEST_P(CopyItemsTest, sameNameFromTwoFoldersFailsOrReplacesAsAsked)
{
    for (const bool overwrite : {false, true})
    {
        // New folders for each round; otherwise the x.txt of the first round would already be in
        // the way in the second.
        TwoFolders local(GetParam());
        local.putFile(L, "a/x.txt", "from a");
        local.putFile(L, "b/x.txt", "from b");
        FilePair& xa = local.base().addFolderLeftOnly("a", {}).addFileLeftOnly("x.txt", fileAttr(6));
        FilePair& xb = local.base().addFolderLeftOnly("b", {}).addFileLeftOnly("x.txt", fileAttr(6));
        RecordingCallback cb;

        copyToAlternateFolder({&xa, &xb}, {}, local.other(), false, overwrite, cb);

        // Without overwriting, the first copy stays, the second row gives one error and one item
        // is processed. With it, the second copy replaces the first and both count.
        EXPECT_EQ(TwoFolders::content(local.other("x.txt")), overwrite ? "from b" : "from a");
        EXPECT_EQ(cb.errors.size(), overwrite ? 0u : 1u);
        EXPECT_EQ(cb.processed.items, overwrite ? 2 : 1);
    }
}

TEST_P(CopyItemsTest, folderRowCreatesOnlyTheFolderAndCanBeCopiedTwice)
{
    folders.putFile(L, "dir/content.txt", "c");
    FolderPair& dir = folders.base().addFolderLeftOnly("dir", {});
    dir.addFileLeftOnly("content.txt", fileAttr(1));

    copyToAlternateFolder({&dir}, {}, folders.other("deep/er"), true, false, callback);
    // The folder exists now and overwriteIfExists is false, yet a folder row has to succeed: that
    // flag protects files and links, not folders.
    copyToAlternateFolder({&dir}, {}, folders.other("deep/er"), true, false, callback);

    EXPECT_TRUE(callback.errors.empty());
    EXPECT_EQ(AFS::getItemType(folders.other("deep/er/dir")), AFS::ItemType::folder);
    EXPECT_FALSE(TwoFolders::exists(folders.other("deep/er/dir/content.txt")));
}

TEST_P(CopyItemsTest, existingLinkIsReplacedOnlyWhenAsked)
{
    folders.putFile(L, "target", "t");
    folders.putSymlink(L, "link", "target", false);
    SymlinkPair& link = folders.base().addSymlinkLeftOnly("link", {});
    // The obstacle is a file, not a link, so the replacement has to cope with a target of another
    // type.
    TwoFolders::putFile(folders.other("link"), "a file in the way");

    copyToAlternateFolder({&link}, {}, folders.other(), true, false, callback);
    EXPECT_EQ(callback.errors.size(), 1u);
    EXPECT_EQ(AFS::getItemType(folders.other("link")), AFS::ItemType::file);

    copyToAlternateFolder({&link}, {}, folders.other(), true, true, callback);
    // The callback keeps its errors over both calls, so a count still at 1 means that the second
    // call added none.
    EXPECT_EQ(callback.errors.size(), 1u);
    EXPECT_EQ(AFS::getItemType(folders.other("link")), AFS::ItemType::symlink);
}

// Copied into the folder it comes from: the target is the source itself, which the replacement
// must not delete first (a link, or a file on a device that writes without a temporary file, would
// be gone with nothing to copy from).
TEST_P(CopyItemsTest, itemCopiedOntoItselfStaysWhenReplacing)
{
    // With atomicWrites the in-memory device is written to without a temporary file, the case in
    // which deleting the target first would lose the only copy. The other options are read and
    // kept.
    if (folders.isMemory())
    {
        test::MemFsOptions options = test::MemFs::of(folders.root(L)).getOptions();
        options.capabilities.atomicWrites = true;
        test::MemFs::of(folders.root(L)).setOptions(options);
    }
    folders.putFile(L, "dir/f.txt", "only copy");
    folders.putSymlink(L, "dir/link", "f.txt", false);
    FolderPair& dir = folders.base().addFolderLeftOnly("dir", {});
    FilePair& f = dir.addFileLeftOnly("f.txt", fileAttr(9));
    SymlinkPair& link = dir.addSymlinkLeftOnly("link", {});

    // With relative paths kept and the left base folder as target, dir/f.txt and dir/link map
    // exactly onto themselves.
    copyToAlternateFolder({&f, &link}, {}, folders.root(L), true, true /*overwriteIfExists*/, callback);

    EXPECT_EQ(callback.errors.size(), 2u); // the existing target is reported, not passed off as a copy
    EXPECT_EQ(folders.content(L, "dir/f.txt"), "only copy");
    ASSERT_TRUE(folders.exists(L, "dir/link"));
    EXPECT_EQ(AFS::getItemType(folders.path(L, "dir/link")), AFS::ItemType::symlink);
}

// The target folder is a link to the source's own folder: the targets are the sources under other
// paths, and no item may be deleted to make room for itself.
TEST_P(CopyItemsTest, itemCopiedOntoItselfThroughAFolderLinkStaysWhenReplacing)
{
    if (folders.isMemory())
    {
        test::MemFsOptions options = test::MemFs::of(folders.root(L)).getOptions();
        options.capabilities.atomicWrites = true;
        test::MemFs::of(folders.root(L)).setOptions(options);
    }
    folders.putFile(L, "dir/f.txt", "only copy");
    folders.putSymlink(L, "dir/link", "dir/f.txt", false);
    // Through this link self/f.txt and dir/f.txt are one file under two paths, so comparing the
    // paths as text does not reveal that source and target are the same.
    folders.putSymlink(L, "self", "dir", true);
    FolderPair& dir = folders.base().addFolderLeftOnly("dir", {});
    FilePair& f = dir.addFileLeftOnly("f.txt", fileAttr(9));
    SymlinkPair& link = dir.addSymlinkLeftOnly("link", {});

    // Relative paths are dropped here, so the targets are self/f.txt and self/link; keeping them
    // would lead to self/dir instead.
    copyToAlternateFolder({&f, &link}, {}, folders.path(L, "self"), false, true /*overwriteIfExists*/, callback);

    EXPECT_EQ(callback.errors.size(), 2u);
    EXPECT_EQ(folders.content(L, "dir/f.txt"), "only copy");
    ASSERT_TRUE(folders.exists(L, "dir/link"));
    EXPECT_EQ(AFS::getItemType(folders.path(L, "dir/link")), AFS::ItemType::symlink);
    std::vector<PathString> names;
    AFS::traverseFolderFlat(folders.path(L, "dir"), [&](const AFS::FileInfo& fi) { names.push_back(fi.itemName); }, nullptr,
                            [&](const AFS::SymlinkInfo& si) { names.push_back(si.itemName); });
    // Sorted because the order in which a device lists its items is not part of what is tested.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<PathString>{"f.txt", "link"})); // no temporary file left either
}

// Another name of the source's file (a hard link) is a target of its own: it is replaced as asked,
// and the source keeps its content.
TEST(CopyItemsLocalTest, hardLinkOfTheSourceIsReplacedWhenAsked)
{
    // Local storage only, as ::link needs native paths.
    TwoFolders folders(Storage::local);
    RecordingCallback callback;
    folders.putFile(L, "f.txt", "source");
    // The hard link is made inside this folder, so the folder has to exist before the copy would
    // create it.
    AFS::createMissingFolders(folders.other());
    ASSERT_EQ(::link(getNativeItemPath(folders.path(L, "f.txt")).c_str(), getNativeItemPath(folders.other("f.txt")).c_str()), 0);
    FilePair& f = folders.base().addFileLeftOnly("f.txt", fileAttr(6));

    copyToAlternateFolder({&f}, {}, folders.other(), false, true /*overwriteIfExists*/, callback);

    // Unlike the two tests above, no error is expected: source and target are the same file but
    // separate directory entries, so a check by file identity alone would wrongly refuse the copy.
    EXPECT_TRUE(callback.errors.empty());
    EXPECT_EQ(TwoFolders::content(folders.other("f.txt")), "source");
    EXPECT_EQ(folders.content(L, "f.txt"), "source");
}

TEST(CopyItemsMemTest, targetPhraseGoesThroughTheDeviceFactory)
{
    TwoFolders folders(Storage::memory);
    RecordingCallback callback;
    // "mem:<volume>/<path>" phrases name the in-memory device while the test runs; "mem:!" fails
    const BackEnd before = registerBackEnd({DeviceKind::memory, {
        [](const PathString& phrase) { return phrase.starts_with("mem:"); },
        [](const PathString& phrase)
        {
            // Drops the four characters of "mem:".
            const PathString rest = phrase.substr(4);
            if (rest == "!")
                throw kiv::FileError(L"Cannot resolve the phrase.", L"Malformed.");
            const size_t slash = rest.find('/');
            // "mem:vol/out/x" gives the volume vol and the path out/x; without a slash, "mem:vol"
            // names the root of the volume.
            return slash == PathString::npos ? MemFs::makeRoot(rest.c_str())
                                             : MemFs::makePath(std::string(rest.substr(0, slash).c_str()), rest.substr(slash + 1));
        }}, {}, {}});
    folders.putFile(L, "f.txt", "data");
    FilePair& f = folders.base().addFileLeftOnly("f.txt", fileAttr(4));

    // The phrase is made from a path and resolved again, so both directions have to agree.
    copyToAlternateFolder({&f}, {}, AFS::getPathPhrase(folders.other("out")), true, false, callback);
    EXPECT_TRUE(callback.errors.empty());
    EXPECT_EQ(TwoFolders::content(folders.other("out/f.txt")), "data");

    copyToAlternateFolder({&f}, {}, PathString("mem:!"), true, false, callback);
    ASSERT_EQ(callback.errors.size(), 1u);
    EXPECT_EQ(callback.errors[0], L"Cannot resolve the phrase.\n\nMalformed.");
    // Still the one status of the first call: the second ended before it reached an item.
    EXPECT_TRUE(callback.statuses.size() == 1u);

    registerBackEnd(before);
}

TEST(CopyItemsMemTest, targetThatCannotBeDeletedShowsTheDeletionsError)
{
    TwoFolders folders(Storage::memory);
    folders.putFile(L, "x.txt", "new");
    FilePair& x = folders.base().addFileLeftOnly("x.txt", fileAttr(3));
    TwoFolders::putFile(folders.other("x.txt"), "old");
    // Makes the removal of the old target fail, while reading the source still works.
    MemFs::of(folders.other()).failOn("removeFilePlain", "x.txt");
    RecordingCallback callback;

    copyToAlternateFolder({&x}, {}, folders.other(), true, true, callback);

    ASSERT_EQ(callback.errors.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks how the
    // message begins and leaves its reason open.
    EXPECT_EQ(callback.errors[0].rfind(L"Cannot delete file " + kiv::quotePath(AFS::getDisplayPath(folders.other("x.txt"))), 0), 0u)
        << callback.errors[0];
    EXPECT_EQ(TwoFolders::content(folders.other("x.txt")), "old");
}

// The copy goes through a temporary beside the target; a time the device refuses is still the
// user's item's warning, under the name that exists after the run.
TEST(CopyItemsMemTest, timeThatCannotBeSetIsWarnedForTheTargetsName)
{
    TwoFolders folders(Storage::memory);
    folders.putFile(L, "a b-c.txt", "data");
    FilePair& f = folders.base().addFileLeftOnly("a b-c.txt", fileAttr(4));
    // Without an item name the failure also hits the temporary under which the copy is written.
    MemFs::of(folders.other()).failOn("setModTime");
    RecordingCallback callback;

    copyToAlternateFolder({&f}, {}, folders.other(), false, false, callback);

    EXPECT_TRUE(callback.errors.empty());
    EXPECT_EQ(TwoFolders::content(folders.other("a b-c.txt")), "data");
    // The warning has to name the target; the temporary's name would mean nothing to the user once
    // the run is over.
    EXPECT_EQ(callback.logTexts(PhaseCallback::MsgType::warning),
              std::vector<std::wstring>{L"Cannot write modification time of " + kiv::quotePath(AFS::getDisplayPath(folders.other("a b-c.txt"))) +
                                        L".\n\nInjected failure."});
}

TEST_P(CopyItemsTest, cancelDuringACopyEndsTheRunWithoutAHalfWrittenTarget)
{
    const std::string data(1'000'000, 'd');
    folders.putFile(L, "big", data);
    folders.putFile(L, "next", "n");
    FilePair& big = folders.base().addFileLeftOnly("big", fileAttr(data.size()));
    FilePair& next = folders.base().addFileLeftOnly("next", fileAttr(1));
    // Created beforehand so that the folder can be listed after the cancel, whatever the copy
    // itself did.
    AFS::createMissingFolders(folders.other());
    callback.onUiUpdate = [] { throw CancelProcess(); }; // at the first copied block

    EXPECT_THROW(copyToAlternateFolder({&big, &next}, {}, folders.other(), true, false, callback), CancelProcess);

    std::vector<PathString> left;
    AFS::traverseFolderFlat(folders.other(), [&](const AFS::FileInfo& fi) { left.push_back(fi.itemName); }, nullptr, nullptr);
    // Empty rules out a partial big, a temporary file and a copy of next. The streamed text is
    // evaluated only if the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(left.empty()) << left.front().c_str();
    // Cancelling passes through the retry handling without being offered as an error.
    EXPECT_TRUE(callback.errors.empty());
}

TEST(CopyItemsMemTest, failedReadIsRetriedWithConsistentTotals)
{
    TwoFolders folders(Storage::memory);
    folders.putFile(L, "x.txt", std::string(10'000, 'x'));
    FilePair& x = folders.base().addFileLeftOnly("x.txt", fileAttr(10'000));
    // The first failure leads to the missing target folder being created and the copy run again;
    // the second failure is the one that reaches the callback.
    MemFs::of(folders.root(L)).failOn("openInputStream", "x.txt", 2); // the run after creating the missing folder fails too
    RecordingCallback callback;
    callback.onError = [](const PhaseCallback::ErrorInfo& info)
    {
        // Retries the first error and ignores a repeated one, so that a lasting failure cannot
        // loop for ever.
        return info.retryNumber == 0 ? PhaseCallback::Response::retry : PhaseCallback::Response::ignore;
    };

    copyToAlternateFolder({&x}, {}, folders.other(), true, false, callback);

    // Two injected failures, but one question to the user.
    EXPECT_EQ(callback.errors.size(), 1u);
    EXPECT_EQ(TwoFolders::content(folders.other("x.txt")), std::string(10'000, 'x'));
    EXPECT_EQ(callback.processed.items, 1);
    // The failed attempts leave nothing behind in the count: 10,000 bytes are processed once, and
    // the totals stay as announced.
    EXPECT_EQ(callback.processed.bytes, 10'000);
    EXPECT_EQ(callback.total.items, 1);
    EXPECT_EQ(callback.total.bytes, 10'000);
}
}
}
