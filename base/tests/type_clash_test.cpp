// Which pairs of a name's file and folder (or link) become conflicts: those where an item is to be
// created while the other one stays on that side, by the operations the run would carry out.
#include "base/type_clash.h"

#include "base/tests/model_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

using namespace mrq;
using namespace mrq::test;

namespace
{
std::string conflictOf(const FileSystemObject& item) { return std::string(item.getSyncDirConflict()); }
}

// A mirror deletes the folder in the way, unless something in it is kept: an excluded file.
TEST(TypeClash, AFolderKeptForAnExcludedChildStaysInTheWayOfTheCopy)
{
    std::shared_ptr<BaseFolderPair> base = makeBaseFolderPair();
    FilePair& file = base->addFileLeftOnly("x", fileAttr(1, 10));
    FolderPair& folder = base->addFolderRightOnly("x", {});
    FilePair& kept = folder.addFileRightOnly("kept", fileAttr(1, 20));
    FilePair& dropped = folder.addFileRightOnly("dropped", fileAttr(1, 30));
    for (FileSystemObject* item : std::initializer_list<FileSystemObject*>{&file, &folder, &kept, &dropped})
        item->setSyncDir(SyncDirection::right);
    kept.setActive(false);

    setTypeClashConflicts(*base);
    EXPECT_EQ(conflictOf(file), conflictOf(folder));
    EXPECT_EQ(conflictOf(file), "The name \"x\" is used by a file on the left side and by a folder on the right side.");
    EXPECT_EQ(file.getSyncOperation(), SyncOperation::unresolvedConflict);
    EXPECT_EQ(dropped.getSyncOperation(), SyncOperation::deleteRight) << "what is inside the folder in the way is not the conflict";

    std::shared_ptr<BaseFolderPair> mirrored = makeBaseFolderPair();
    FilePair& file2 = mirrored->addFileLeftOnly("x", fileAttr(1, 10));
    FolderPair& folder2 = mirrored->addFolderRightOnly("x", {});
    FilePair& inside2 = folder2.addFileRightOnly("dropped", fileAttr(1, 30));
    for (FileSystemObject* item : std::initializer_list<FileSystemObject*>{&file2, &folder2, &inside2})
        item->setSyncDir(SyncDirection::right);
    setTypeClashConflicts(*mirrored);
    EXPECT_EQ(file2.getSyncOperation(), SyncOperation::createNewRight) << "the folder is deleted first: no conflict";
    EXPECT_EQ(folder2.getSyncOperation(), SyncOperation::deleteRight);
}

// Only the item to be created becomes a conflict when the one in the way exists on both sides; names
// match without regard to case, and a link clashes as a folder does.
TEST(TypeClash, AnItemOnBothSidesKeepsItsOperationAndLinksClashToo)
{
    std::shared_ptr<BaseFolderPair> base = makeBaseFolderPair();
    FolderPair& both = base->addFolder("A", {}, "a", {});
    both.setSyncDir(SyncDirection::right);
    FilePair& file = base->addFileLeftOnly("a", fileAttr(1, 10));
    file.setSyncDir(SyncDirection::right);
    SymlinkPair& link = base->addSymlinkRightOnly("L", {});
    link.setSyncDir(SyncDirection::left);
    FilePair& other = base->addFileLeftOnly("l", fileAttr(1, 10));
    other.setSyncDir(SyncDirection::none); // the update variant keeps a left-only file where it is

    setTypeClashConflicts(*base);
    EXPECT_EQ(conflictOf(file), "The name \"a\" is used by a file on the left side and by a folder on the right side.");
    EXPECT_EQ(both.getSyncOperation(), SyncOperation::renameRight);
    EXPECT_FALSE(both.hasSyncDirConflict());
    EXPECT_EQ(conflictOf(link), "The name \"L\" is used by a file on the left side and by a symbolic link on the right side.");
    EXPECT_EQ(conflictOf(other), "The name \"l\" is used by a file on the left side and by a symbolic link on the right side.");
}

// A file that moves away in the first pass frees its name for a folder created later.
TEST(TypeClash, AFileMovedAwayFreesItsName)
{
    std::shared_ptr<BaseFolderPair> base = makeBaseFolderPair();
    FolderPair& sub = base->addFolder("sub", {}, "sub", {});
    FilePair& from = base->addFileRightOnly("x", fileAttr(1, 10));
    FilePair& to = sub.addFileLeftOnly("x", fileAttr(1, 10));
    from.setMovePartner(&to);
    from.setSyncDir(SyncDirection::right);
    to.setSyncDir(SyncDirection::right);
    FolderPair& folder = base->addFolderLeftOnly("x", {});
    folder.setSyncDir(SyncDirection::right);
    ASSERT_EQ(from.getSyncOperation(), SyncOperation::moveRightFrom);

    setTypeClashConflicts(*base);
    EXPECT_EQ(folder.getSyncOperation(), SyncOperation::createNewRight);
    EXPECT_EQ(from.getSyncOperation(), SyncOperation::moveRightFrom);
    EXPECT_EQ(to.getSyncOperation(), SyncOperation::moveRightTo);
}

// A level that holds folders only is passed over, not what lies below it.
TEST(TypeClash, AClashDeepInFoldersOnBothSidesIsFound)
{
    std::shared_ptr<BaseFolderPair> base = makeBaseFolderPair();
    FolderPair& outer = base->addFolder("outer", {}, "outer", {});
    FolderPair& inner = outer.addFolder("inner", {}, "inner", {});
    FilePair& file = inner.addFileLeftOnly("x", fileAttr(1, 10));
    file.setSyncDir(SyncDirection::right);
    FolderPair& folder = inner.addFolderRightOnly("x", {});
    folder.setSyncDir(SyncDirection::left);
    FilePair& inside = folder.addFileRightOnly("in", fileAttr(1, 10));
    inside.setSyncDir(SyncDirection::left);

    setTypeClashConflicts(*base);
    for (const FileSystemObject* item : std::initializer_list<const FileSystemObject*>{&file, &folder, &inside})
        EXPECT_EQ(conflictOf(*item), "The name \"x\" is used by a file on the left side and by a folder on the right side.");
    EXPECT_EQ(folder.getSyncOperation(), SyncOperation::unresolvedConflict) << "no child makes the folder on the left";
}
