/*
 * Checks how renameItems changes names on the storage and in the tree of row pairs, and which
 * problems it reports in which way. The call takes the rows of each side with a list of new names
 * in the same order. A new name that is unusable, or already taken on that side of the tree, is
 * refused up front as a fatal error, while a failure on the device goes through the callback's
 * error answer and can be retried. The tree takes over the new name when the device rename has
 * succeeded, so a later rename starts from the current name.
 */
#include "base/ops/rename_items.h"

#include "base/structures.h"
#include "base/ops/tests/selected_items_fixture.h"

#include <gtest/gtest.h>

namespace mrq::seltest
{
namespace
{

class RenameItemsTest : public StorageTest
{
protected:
    FolderPairDirections mirror() { return directions(SyncVariant::mirror); }
    // Renames one item on the left and leaves both right-hand lists empty; the outcome is recorded
    // in the fixture's callback.
    void renameLeft(FileSystemObject& item, const PathString& newName, const FolderPairDirections& cfg)
    {
        const std::vector<PathString> names = {newName};
        renameItems({&item}, names, {}, {}, cfg, callback);
    }
};
INSTANTIATE_TEST_SUITE_P(Storages, RenameItemsTest, allStorages, storageName);

TEST_P(RenameItemsTest, renamesOnBothSidesAndUpdatesNamesAndPaths)
{
    BaseFolderPair& base = folders.base();
    FilePair& a = folders.fileLeftOnly(base, "a.txt", "a");
    FilePair& r = folders.fileRightOnly(base, "r.txt", "r");
    FolderPair& dir = base.addFolder("dir", {}, "dir", {});
    FolderPair& sub = dir.addFolder("sub", {}, "sub", {});
    FilePair& x = folders.equalFile(sub, "x", "x");

    // Names and rows match by position: a becomes b.txt and dir becomes DIR, while r becomes s.txt
    // on the right.
    const std::vector<PathString> namesLeft = {"b.txt", "DIR"};
    const std::vector<PathString> namesRight = {"s.txt"};
    renameItems({&a, &dir}, namesLeft, {&r}, namesRight, mirror(), callback);

    EXPECT_TRUE(callback.errors.empty());
    EXPECT_TRUE(callback.fatalErrors.empty());
    EXPECT_TRUE(folders.exists(L, "b.txt"));
    EXPECT_FALSE(folders.exists(L, "a.txt"));
    EXPECT_TRUE(folders.exists(R, "s.txt"));
    EXPECT_TRUE(folders.exists(L, "DIR/sub/x"));
    // The row dir was selected on the left alone, so the right folder keeps its lower-case name.
    EXPECT_TRUE(folders.exists(R, "dir/sub/x"));

    EXPECT_EQ(a.getItemName<L>(), "b.txt");
    EXPECT_EQ(r.getItemName<R>(), "s.txt");
    EXPECT_EQ(dir.getItemName<L>(), "DIR");
    EXPECT_EQ(dir.getItemName<R>(), "dir");
    // the children keep their names and directions; their left paths run through the new name
    EXPECT_EQ(sub.getRelativePath<L>(), "DIR/sub");
    EXPECT_EQ(x.getRelativePath<L>(), "DIR/sub/x");
    EXPECT_EQ(x.getRelativePath<R>(), "dir/sub/x");
    // Renaming a parent changes the paths of its children but is no change to the children
    // themselves, so x stays without a direction.
    EXPECT_EQ(x.getSyncDir(), SyncDirection::none);
    // "dir" was equal: it now differs in name and gets the mirror's direction for a newer left side
    EXPECT_EQ(dir.getCategory(), CompareCategory::differentNames);
    EXPECT_EQ(dir.getSyncDir(), SyncDirection::right);

    // Left renames run before right ones, and the text quotes the path as it was before the
    // rename.
    EXPECT_EQ(callback.statuses, (std::vector<std::wstring>{L"Renaming file " + folders.quoted(L, "a.txt") + L" to \"b.txt\"",
                                                            L"Renaming folder " + folders.quoted(L, "dir") + L" to \"DIR\"",
                                                            L"Renaming file " + folders.quoted(R, "r.txt") + L" to \"s.txt\""}));
    // One item for each selected row. The items sub and x are not counted, although their left
    // paths changed too.
    EXPECT_EQ(callback.processed.items, 3);
    EXPECT_EQ(callback.total.items, 3);
}

TEST_P(RenameItemsTest, equalPairRenamedAndBackGetsConfiguredDirectionThenNone)
{
    struct Case
    {
        SyncVariant variant;
        SyncDirection afterRename;
    };
    // Both variants carry a left-hand rename over to the right side.
    for (const Case& c : {Case{SyncVariant::mirror, SyncDirection::right}, Case{SyncVariant::twoWay, SyncDirection::right}})
    {
        TwoFolders local(GetParam());
        local.putFile(L, "f.txt", "1");
        local.putFile(R, "f.txt", "1");
        FilePair& f = addEqualFile(local.base(), "f.txt", 1);
        const FolderPairDirections cfg = {{&local.base(), getDefaultDirections(c.variant)}};

        const std::vector<PathString> renamed = {"g.txt"};
        renameItems({&f}, renamed, {}, {}, cfg, callback);
        // The contents still match, so the changed name alone moves the row out of the equal
        // category.
        EXPECT_EQ(f.getCategory(), CompareCategory::differentNames);
        EXPECT_EQ(f.getSyncDir(), c.afterRename);

        const std::vector<PathString> back = {"f.txt"};
        // This works only if the first call stored g.txt in the row, because the device has to be
        // asked to rename the file under its current name.
        renameItems({&f}, back, {}, {}, cfg, callback);
        EXPECT_EQ(f.getCategory(), CompareCategory::equal);
        // With the names equal again there is nothing to synchronize, so the direction set by the
        // first rename must not linger.
        EXPECT_EQ(f.getSyncDir(), SyncDirection::none);
        EXPECT_TRUE(local.exists(L, "f.txt"));
        EXPECT_FALSE(local.exists(L, "g.txt"));
    }
}

TEST_P(RenameItemsTest, sameNameDoesNothingButOtherCaseRenames)
{
    folders.putFile(L, "a.txt", "a");
    FilePair& a = folders.base().addFileLeftOnly("a.txt", fileAttr(1));

    renameLeft(a, "a.txt", mirror());
    EXPECT_EQ(callback.total.items, 0);
    // A status is still shown for the unchanged name, though no item is announced.
    EXPECT_EQ(callback.statuses.size(), 1u);

    // A change of case alone is a real rename, and the row must not be treated as a clash with
    // itself.
    renameLeft(a, "A.txt", mirror());
    EXPECT_TRUE(callback.errors.empty());
    EXPECT_EQ(a.getItemName<L>(), "A.txt");
    EXPECT_TRUE(folders.exists(L, "A.txt"));
    EXPECT_FALSE(folders.exists(L, "a.txt"));
}

TEST_P(RenameItemsTest, nameUsedInTheTreeIsAFatalErrorOnlyOnTheSameSide)
{
    folders.putFile(L, "a.txt", "a");
    folders.putFile(L, "b.txt", "b");
    folders.putFile(L, "c.txt", "c");
    folders.putFile(R, "d.txt", "d");
    FilePair& a = folders.base().addFileLeftOnly("a.txt", fileAttr(1));
    // This row is not selected. It is in the tree so that the new name for a is already taken on
    // the left.
    folders.base().addFileLeftOnly("b.txt", fileAttr(1));
    FilePair& c = folders.base().addFileLeftOnly("c.txt", fileAttr(1));
    folders.base().addFileRightOnly("d.txt", fileAttr(1));

    // By position, a asks for b.txt, which is taken on the left, and c asks for d.txt, which is
    // free there.
    const std::vector<PathString> names = {"b.txt", "d.txt"};
    renameItems({&a, &c}, names, {}, {}, mirror(), callback);

    ASSERT_EQ(callback.fatalErrors.size(), 1u);
    EXPECT_EQ(callback.fatalErrors[0], L"Cannot rename " + folders.quoted(L, "a.txt") + L" to \"b.txt\".\n\nThe name \"b.txt\" is already used by another item.");
    EXPECT_TRUE(callback.errors.empty());
    EXPECT_EQ(a.getItemName<L>(), "a.txt");
    EXPECT_EQ(folders.content(L, "b.txt"), "b");
    // d.txt exists only on the right: the left rename goes ahead
    EXPECT_EQ(c.getItemName<L>(), "d.txt");
    EXPECT_TRUE(folders.exists(L, "d.txt"));
    EXPECT_EQ(callback.processed.items, 1);
    // The refused rename of a is never announced, so one of the two selected rows makes up the
    // whole total, and the progress still completes.
    EXPECT_EQ(callback.total.items, 1);
}

TEST_P(RenameItemsTest, invalidNewNameTouchesNothing)
{
    folders.putFile(L, "a.txt", "a");
    // The folder exists so that renaming to sub/a.txt would work as a move if the separator were
    // let through.
    folders.putFolder(L, "sub");
    FilePair& a = folders.base().addFileLeftOnly("a.txt", fileAttr(1));

    // Covers an empty name, the two special folder names, names with a separator and a name with
    // an embedded null byte. The last is built with an explicit length of 3, as a plain literal
    // would end at x.
    for (const PathString& badName : {PathString(""), PathString("."), PathString(".."), PathString("sub/a.txt"), PathString("../a.txt"),
                                      PathString(std::string_view("x\0y", 3))})
    {
        RecordingCallback cb;
        const std::vector<PathString> names = {badName};
        renameItems({&a}, names, {}, {}, mirror(), cb);

        ASSERT_EQ(cb.fatalErrors.size(), 1u) << badName.c_str();
        // Searching backwards from position 0 tests whether the message starts with this text; the
        // reason after the blank line is left open.
        EXPECT_EQ(cb.fatalErrors[0].rfind(L"Cannot rename " + folders.quoted(L, "a.txt") + L" to " + kiv::quotePath(badName) + L".\n\n", 0), 0u);
        EXPECT_TRUE(cb.errors.empty());
        EXPECT_EQ(a.getItemName<L>(), "a.txt");
        EXPECT_EQ(cb.total.items, 0);
    }
    EXPECT_TRUE(folders.exists(L, "a.txt"));
    EXPECT_FALSE(folders.exists(L, "sub/a.txt"));
    // A name cut off at its null byte would have produced this file.
    EXPECT_FALSE(folders.exists(L, "x"));
}

TEST_P(RenameItemsTest, targetOnTheDeviceButNotInTheTreeIsARetryableErrorThatKeepsTheModel)
{
    folders.putFile(L, "a.txt", "a");
    // The file is on the device but has no row, so the check within the tree cannot find the clash
    // and the device has to refuse the rename.
    folders.putFile(L, "taken.txt", "t");
    FilePair& a = folders.base().addFileLeftOnly("a.txt", fileAttr(1));
    // Set by hand so that the check below can tell an untouched direction from a reset one.
    a.setSyncDir(SyncDirection::right);

    renameLeft(a, "taken.txt", mirror());

    ASSERT_EQ(callback.errors.size(), 1u);
    EXPECT_EQ(a.getItemName<L>(), "a.txt");
    EXPECT_EQ(a.getSyncDir(), SyncDirection::right);
    EXPECT_EQ(folders.content(L, "a.txt"), "a");
    // The existing target must not be overwritten by the attempt.
    EXPECT_EQ(folders.content(L, "taken.txt"), "t");
}

TEST_P(RenameItemsTest, decomposedNameIsComparedComposedButKeptAsPassed)
{
    // Both strings show the same name but differ in bytes: 5 here against 6 in the decomposed
    // form. A plain byte comparison would take them for two names.
    const PathString composed = "caf\xC3\xA9";   // é as one code point
    const PathString decomposed = "cafe\xCC\x81"; // e + combining acute
    folders.putFile(L, composed, "c");
    folders.putFile(L, "other", "o");
    FilePair& cafe = folders.base().addFileLeftOnly(composed, fileAttr(1));
    FilePair& other = folders.base().addFileLeftOnly("other", fileAttr(1));

    renameLeft(cafe, decomposed, mirror()); // the same name: nothing to do
    EXPECT_EQ(cafe.getItemName<L>(), composed);
    renameLeft(other, decomposed, mirror()); // taken by café
    // The single fatal error comes from other; the rename of cafe to its own name in the other
    // form raised none.
    EXPECT_EQ(callback.fatalErrors.size(), 1u);

    // Frees the name, so that the rename refused above can now succeed.
    renameLeft(cafe, "x", mirror());
    renameLeft(other, decomposed, mirror());
    // Composing serves the comparison alone; the row keeps the bytes that were passed in.
    EXPECT_EQ(other.getItemName<L>(), decomposed);
    EXPECT_TRUE(folders.exists(L, decomposed));
}

TEST_P(RenameItemsTest, rowMissingOnItsSideRenamesNothing)
{
    folders.putFile(L, "r.txt", "not in the tree"); // e.g. excluded by a filter
    folders.putFile(R, "r.txt", "r");
    FilePair& r = folders.base().addFileRightOnly("r.txt", fileAttr(1));

    // The row is selected on the left, where it is empty. The left file of the same name does not
    // belong to the row, so it must not be renamed by its path.
    renameLeft(r, "s.txt", mirror());

    EXPECT_TRUE(callback.errors.empty());
    EXPECT_TRUE(r.isEmpty<L>());
    EXPECT_TRUE(folders.exists(L, "r.txt"));
    EXPECT_FALSE(folders.exists(L, "s.txt"));
    EXPECT_EQ(callback.total.items, 0);
}

TEST(RenameItemsMemTest, failedRenameIsRetried)
{
    TwoFolders folders(Storage::memory);
    folders.putFile(L, "a", "a");
    FilePair& a = folders.base().addFileLeftOnly("a", fileAttr(1));
    MemFs::of(folders.root(L)).failOn("moveAndRenameItem", "a", 1);
    RecordingCallback callback;
    callback.onError = [](const PhaseCallback::ErrorInfo& info)
    {
        // Retries after the first failure and gives up on a later one, so a rename that kept
        // failing would end the test instead of looping forever.
        return info.retryNumber == 0 ? PhaseCallback::Response::retry : PhaseCallback::Response::ignore;
    };

    const std::vector<PathString> names = {"b"};
    // The list of directions is empty here: the rename itself does not depend on having settings
    // for the folder pair.
    renameItems({&a}, names, {}, {}, {}, callback);

    EXPECT_EQ(callback.errors.size(), 1u);
    EXPECT_EQ(a.getItemName<L>(), "b");
    EXPECT_TRUE(folders.exists(L, "b"));
    // The failed attempt adds nothing to the progress; the item counts once, when the retry
    // succeeds.
    EXPECT_EQ(callback.processed.items, 1);
    EXPECT_EQ(callback.total.items, 1);
}
}
}
