/*
 * Checks how items of the folder tree change in place: one side removed, an item renamed, a pair
 * marked as synced, and selection, direction or conflict set for a whole tree. Each test builds
 * its own pair with makeBaseFolderPair, keeps references to the items it adds, calls the update
 * and reads the state back through those references. They must stay valid while further items are
 * added and sides are removed.
 */
#include "base/model_update.h"
#include "base/tests/model_testutil.h"

#include <gtest/gtest.h>

namespace mrq
{
namespace
{
using namespace test;

TEST(ModelUpdate, RemovingOneSide)
{
    auto base = makeBaseFolderPair();
    // The left print is 9, so the 0 expected after the removal shows that the attribute was
    // cleared and not merely never set.
    FilePair& both = base->addFile("a", fileAttr(5, 50, 9), "a", fileAttr(6, 60));
    both.setContentResult(ContentResult::rightNewer);
    both.setSyncDir(SyncDirection::left);
    both.removeLeftSide();
    EXPECT_TRUE(both.isEmpty<L>());
    EXPECT_EQ(both.getStoredItemName<R>(), "a");
    EXPECT_EQ(both.getSyncDir(), SyncDirection::left);
    EXPECT_EQ(both.getFilePrint<L>(), 0u);
    // A content result describes two files, so rightNewer must not outlive one of them.
    EXPECT_EQ(both.getContentResult(), ContentResult::notCompared);
    EXPECT_EQ(both.getCategory(), CompareCategory::rightOnly);

    FilePair& leftOnly = base->addFileLeftOnly("b", fileAttr(1, 1));
    leftOnly.setSyncDirConflict("?");
    // With its sole side gone the pair is empty. Unlike the pair above, which still had a file on
    // the right and kept its direction, it holds neither direction nor conflict text afterwards.
    leftOnly.removeLeftSide();
    EXPECT_TRUE(leftOnly.isEmpty());
    EXPECT_EQ(leftOnly.getSyncDir(), SyncDirection::none);
    EXPECT_TRUE(leftOnly.getSyncDirConflict().empty());
    EXPECT_TRUE(leftOnly.getStoredItemName<L>().sharesBufferWith(leftOnly.getStoredItemName<R>()));
}

TEST(ModelUpdate, RemovingTheLeftSideOfAFolderReachesEveryNestedItem)
{
    auto base = makeBaseFolderPair();
    FolderPair& folder = base->addFolder("d", {true}, "d", {});
    FilePair& inBoth = folder.addFile("f", fileAttr(1, 10), "f", fileAttr(1, 10));
    // The file has no right side, so removing the left one empties it, whereas f keeps its right
    // half. That difference decides which move partner survives.
    FilePair& inLeft = folder.addFolder("sub", {}, "sub", {}).addFileLeftOnly("g", fileAttr(2, 20));
    SymlinkPair& link = folder.addSymlink("l", {7}, "l", {7});
    FilePair& partnerA = base->addFileRightOnly("x", fileAttr(1, 10));
    FilePair& partnerB = base->addFileRightOnly("y", fileAttr(2, 20));
    inBoth.setMovePartner(&partnerA);
    inLeft.setMovePartner(&partnerB);

    folder.removeLeftSideRecursively();
    EXPECT_TRUE(folder.isEmpty<L>());
    EXPECT_FALSE(folder.isFollowedSymlink<L>());
    EXPECT_TRUE(inBoth.isEmpty<L>());
    EXPECT_EQ(inBoth.getFileSize<L>(), 0u);
    EXPECT_EQ(inBoth.getMovePartner(), &partnerA); // still exists on the right
    EXPECT_TRUE(inLeft.isEmpty());
    EXPECT_EQ(partnerB.getMovePartner(), nullptr); // the file became empty
    EXPECT_EQ(link.getLastWriteTime<L>(), 0);
    EXPECT_EQ(link.getCategory(), CompareCategory::rightOnly);
    EXPECT_EQ(folder.files().size(), 1u); // the lists keep their length until removeEmptyItems
}

TEST(ModelUpdate, RenamingAFolderRefreshesTheRelativePathsBelowIt)
{
    auto base = makeBaseFolderPair();
    FolderPair& folder = base->addFolder("A", {}, "A", {});
    FolderPair& sub = folder.addFolder("s", {}, "s", {});
    FilePair& file = sub.addFile("f", fileAttr(1, 1), "f", fileAttr(1, 1));

    // Only the left name changes: left paths are rebuilt down to the file, right paths keep A, and
    // the differing spelling changes the folder's category.
    folder.setItemNameLeft("B");
    EXPECT_EQ(folder.getRelativePath<L>(), "B");
    EXPECT_EQ(folder.getRelativePath<R>(), "A");
    EXPECT_EQ(sub.getRelativePath<L>(), "B/s");
    EXPECT_EQ(sub.getRelativePath<R>(), "A/s");
    EXPECT_EQ(file.getRelativePath<L>(), "B/s/f");
    EXPECT_EQ(folder.getCategory(), CompareCategory::differentNames);

    folder.setItemNameLeft("A");
    // Equal text is not enough here. Once both names agree again, the two sides must go back to
    // one shared string buffer, for the names and for the container paths below.
    EXPECT_TRUE(folder.getStoredItemName<L>().sharesBufferWith(folder.getStoredItemName<R>()));
    EXPECT_TRUE(folder.getContainerRelPath<L>().sharesBufferWith(folder.getContainerRelPath<R>()));
    EXPECT_TRUE(sub.getContainerRelPath<L>().sharesBufferWith(sub.getContainerRelPath<R>()));
    EXPECT_EQ(file.getRelativePath<L>(), "A/s/f");

    // a one-sided folder spells its missing side with the new name as well
    FolderPair& leftOnly = base->addFolderLeftOnly("old", {});
    FolderPair& inner = leftOnly.addFolderLeftOnly("in", {});
    leftOnly.setItemNameLeft("new");
    EXPECT_EQ(leftOnly.getRelativePath<R>(), "new");
    EXPECT_EQ(inner.getRelativePath<R>(), "new/in");

    // removing the left side of a differently named folder: the left path follows the right name
    FolderPair& differ = base->addFolder("x", {}, "y", {});
    FolderPair& below = differ.addFolder("z", {}, "z", {});
    // Before this call the left paths are x and x/z. With no left item the right spelling stands
    // in, for the folder and for what lies below it.
    differ.removeLeftSideRecursively();
    EXPECT_EQ(differ.getRelativePath<L>(), "y");
    EXPECT_EQ(below.getRelativePath<L>(), "y/z");
}

TEST(ModelUpdate, MarkSyncedToRightGivesBothSidesTheLeftFile)
{
    auto base = makeBaseFolderPair();
    FilePair& file = base->addFile("left.txt", fileAttr(10, 5, 1), "right.txt", fileAttr(20, 7, 2));
    file.setContentResult(ContentResult::different);
    file.markCategoryConflict("note");
    file.setSyncDirConflict("?");
    FilePair& partner = base->addFileRightOnly("p", fileAttr(1, 1));
    file.setMovePartner(&partner);

    // Times and prints come in pairs with the target first: 30 and 40 go to the right file, 31 and
    // 41 to the left. The size 99 replaces both 5 and 7.
    file.markSyncedToRight(99, 30, 31, 40, 41, true, false);
    EXPECT_EQ(file.getStoredItemName<R>(), "left.txt");
    EXPECT_TRUE(file.getStoredItemName<L>().sharesBufferWith(file.getStoredItemName<R>()));
    EXPECT_EQ(file.getFileSize<L>(), 99u);
    EXPECT_EQ(file.getFileSize<R>(), 99u);
    EXPECT_EQ(file.getLastWriteTime<R>(), 30);
    EXPECT_EQ(file.getLastWriteTime<L>(), 31);
    EXPECT_EQ(file.getFilePrint<R>(), 40u);
    EXPECT_EQ(file.getFilePrint<L>(), 41u);
    EXPECT_TRUE(file.isFollowedSymlink<R>());
    EXPECT_EQ(file.getCategory(), CompareCategory::equal);
    EXPECT_TRUE(file.getCategoryNote().empty());
    EXPECT_TRUE(file.getSyncDirConflict().empty());
    EXPECT_EQ(file.getMovePartner(), nullptr);
    EXPECT_EQ(partner.getMovePartner(), nullptr);

    FilePair& rightOnly = base->addFileRightOnly("r", fileAttr(3, 3));
    // The target is now the missing left side, which takes its name from the right.
    rightOnly.markSyncedToLeft(3, 4, 3, 0, 0, false, false);
    EXPECT_EQ(rightOnly.getStoredItemName<L>(), "r");
}

TEST(ModelUpdate, SelectionByTimeRange)
{
    auto base = makeBaseFolderPair();
    FilePair& inRange = base->addFileLeftOnly("a", fileAttr(100, 1));
    FilePair& outside = base->addFileRightOnly("b", fileAttr(99, 1));
    FilePair& leftDecides = base->addFile("c", fileAttr(100, 1), "c", fileAttr(500, 1));
    SymlinkPair& link = base->addSymlink("l", {100}, "l", {100});
    FolderPair& folder = base->addFolder("d", {}, "d", {});
    FilePair& nested = folder.addFileRightOnly("e", fileAttr(100, 1));
    link.setActive(false);

    // Both ends belong to the range, so 100 to 100 selects the time 100 and rejects 99. The pair
    // with 100 on the left and 500 on the right counts as inside.
    setActiveByTimeRange(*base, 100, 100);
    EXPECT_TRUE(inRange.isActive());
    EXPECT_FALSE(outside.isActive());
    EXPECT_TRUE(leftDecides.isActive());
    EXPECT_TRUE(link.isActive());
    // The folder itself is switched off, yet the file in it is judged by its own time.
    EXPECT_FALSE(folder.isActive());
    EXPECT_TRUE(nested.isActive());
}

TEST(ModelUpdate, BulkSettersSkipEqualItems)
{
    auto base = makeBaseFolderPair();
    FolderPair& folder = base->addFolder("d", {}, "d", {});
    FilePair& equal = folder.addFile("e", fileAttr(1, 1), "e", fileAttr(1, 1));
    equal.setContentResult(ContentResult::equal);
    FilePair& differ = folder.addFileLeftOnly("x", fileAttr(1, 1));
    differ.setSyncDirConflict("old");

    setSyncDirectionRecursive(SyncDirection::right, *base);
    EXPECT_EQ(folder.getSyncDir(), SyncDirection::none); // equal folder
    EXPECT_EQ(equal.getSyncDir(), SyncDirection::none);
    EXPECT_EQ(differ.getSyncDir(), SyncDirection::right);
    EXPECT_TRUE(differ.getSyncDirConflict().empty());

    // The direction set above makes the last check meaningful: storing a conflict must put it back
    // to none.
    setConflictRecursive("c", *base);
    EXPECT_TRUE(equal.getSyncDirConflict().empty());
    EXPECT_EQ(differ.getSyncDirConflict(), "c");
    EXPECT_EQ(differ.getSyncDir(), SyncDirection::none);

    // The active flag applies to equal items too, unlike direction and conflict.
    setActiveStatusRecursive(false, *base);
    EXPECT_FALSE(folder.isActive());
    EXPECT_FALSE(equal.isActive());
}
}
}
