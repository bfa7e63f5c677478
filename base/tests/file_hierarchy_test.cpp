/*
 * Checks the tree of file, folder and link pairs that the comparison fills and the sync reads. An
 * item's category follows from its two names, its content result and a possible note; its paths
 * follow from the names of the folders above it. The base pair owns the whole tree, so a reference
 * from an add call is good only until the item is removed or the base goes, and ItemRef is the way
 * to notice that. The tests also cover what one item may change elsewhere: cached operations of
 * its parents and the link of its move partner.
 */
#include "base/file_hierarchy.h"
#include "base/tests/model_testutil.h"

#include <gtest/gtest.h>

namespace mrq
{
namespace
{
using namespace test;

TEST(FileHierarchy, CategoriesOfFilesFromNamesAndContentResult)
{
    auto base = makeBaseFolderPair();
    // An empty name means that the side is missing, whatever attributes are passed for it.
    struct Case
    {
        const char* left;
        const char* right;
        ContentResult result;
        CompareCategory expected;
    };
    // A missing side decides before the content result does, and spelling matters only once the
    // result is equal. A pair present on both sides but not compared is a conflict, because
    // nothing is known about it. With both names empty the item counts as equal unless its result
    // is conflict.
    const Case cases[] = {
        {"a", "a", ContentResult::equal, CompareCategory::equal},
        {"a", "A", ContentResult::equal, CompareCategory::differentNames},
        {"\xC3\xA9", "e\xCC\x81", ContentResult::equal, CompareCategory::equal}, // only the normal form differs
        {"a", "a", ContentResult::notCompared, CompareCategory::conflict},
        {"a", "a", ContentResult::leftNewer, CompareCategory::leftNewer},
        {"a", "a", ContentResult::rightNewer, CompareCategory::rightNewer},
        {"a", "a", ContentResult::invalidDate, CompareCategory::invalidDate},
        {"a", "a", ContentResult::different, CompareCategory::differentContent},
        {"a", "", ContentResult::notCompared, CompareCategory::leftOnly},
        {"", "a", ContentResult::notCompared, CompareCategory::rightOnly},
        {"", "", ContentResult::notCompared, CompareCategory::equal},
        {"", "", ContentResult::conflict, CompareCategory::conflict},
    };
    for (const Case& c : cases)
    {
        // All rows go into the same base, which accepts several children of the same name.
        FilePair& file = base->addFile(c.left, fileAttr(1, 1), c.right, fileAttr(1, 1));
        file.setContentResult(c.result);
        EXPECT_EQ(file.getCategory(), c.expected) << '"' << c.left << "\" / \"" << c.right << '"';
    }

    FilePair& marked = base->addFile("m", fileAttr(1, 1), "m", fileAttr(1, 1));
    // One call sets the category and keeps the text that explains it.
    marked.markCategoryConflict("note");
    EXPECT_EQ(marked.getCategory(), CompareCategory::conflict);
    EXPECT_EQ(marked.getCategoryNote(), "note");

    FilePair& bad = base->addFile("x", fileAttr(1, 1), "x", fileAttr(1, 1));
    // The value 7 is none of the known results. getCategory must throw here, since any category it
    // returned would lead to a wrong sync.
    bad.setContentResult(static_cast<ContentResult>(7));
    EXPECT_THROW(bad.getCategory(), std::logic_error);
}

TEST(FileHierarchy, CategoriesOfFolders)
{
    auto base = makeBaseFolderPair();
    // Folders have no content result, so the names alone give the category until a note overrides
    // it.
    EXPECT_EQ(base->addFolder("a", {}, "a", {}).getCategory(), CompareCategory::equal);
    EXPECT_EQ(base->addFolder("a", {}, "A", {}).getCategory(), CompareCategory::differentNames);
    EXPECT_EQ(base->addFolderLeftOnly("a", {}).getCategory(), CompareCategory::leftOnly);
    EXPECT_EQ(base->addFolderRightOnly("a", {}).getCategory(), CompareCategory::rightOnly);
    FolderPair& noted = base->addFolder("a", {}, "a", {});
    noted.markCategoryConflict("why");
    EXPECT_EQ(noted.getCategory(), CompareCategory::conflict);
}

TEST(FileHierarchy, EqualNamesAndRelativePathsShareOneBuffer)
{
    auto base = makeBaseFolderPair();
    // The right name is built as a PathString of its own, so a shared buffer proves that adding
    // the folder compares the texts and keeps just one of them.
    FolderPair& same = base->addFolder("sub", {}, PathString("sub"), {});
    EXPECT_TRUE(same.getStoredItemName<L>().sharesBufferWith(same.getStoredItemName<R>()));
    EXPECT_TRUE(same.getContainerRelPath<L>().sharesBufferWith(same.getContainerRelPath<R>()));

    // The path of a nested folder can be shared only if its own names and the paths of its parent
    // are the same on both sides.
    FolderPair& inner = same.addFolder("in", {}, "in", {});
    EXPECT_EQ(inner.getRelativePath<L>(), "sub/in");
    EXPECT_TRUE(inner.getContainerRelPath<L>().sharesBufferWith(inner.getContainerRelPath<R>()));

    // spelled differently: separate paths here and in every folder below
    FolderPair& differ = base->addFolder("Dir", {}, "dir", {});
    EXPECT_FALSE(differ.getContainerRelPath<L>().sharesBufferWith(differ.getContainerRelPath<R>()));
    // Sharing is decided separately for name and path: both sides are called "x", but the paths
    // differ through the parent, "Dir/x" and "dir/x".
    FolderPair& below = differ.addFolder("x", {}, "x", {});
    EXPECT_TRUE(below.getStoredItemName<L>().sharesBufferWith(below.getStoredItemName<R>()));
    EXPECT_FALSE(below.getContainerRelPath<L>().sharesBufferWith(below.getContainerRelPath<R>()));
    EXPECT_EQ(below.getRelativePath<L>(), "Dir/x");
    EXPECT_EQ(below.getRelativePath<R>(), "dir/x");

    FilePair& file = same.addFile("f", fileAttr(1, 1), PathString("f"), fileAttr(1, 1));
    EXPECT_TRUE(file.getStoredItemName<L>().sharesBufferWith(file.getStoredItemName<R>()));

    // the empty strings of one-sided items share the one global empty buffer
    FilePair& oneSided = base->addFileLeftOnly("only", fileAttr(1, 1));
    EXPECT_TRUE(oneSided.getStoredItemName<R>().usesSharedEmptyBuffer());
    EXPECT_TRUE(oneSided.getSyncDirConflict().usesSharedEmptyBuffer());
}

TEST(FileHierarchy, OneSidedItemAnswersItsNameAndPathsOnBothSides)
{
    auto base = makeBaseFolderPair();
    // The two spellings show that each side builds its path from its own folder name, even for a
    // file that is missing there.
    FolderPair& folder = base->addFolder("A", {}, "a", {});
    FilePair& file = folder.addFileLeftOnly("new.txt", fileAttr(5, 10));
    // getItemName falls back to the name of the other side, so the right side can tell what a new
    // file will be called. getStoredItemName would give an empty string here.
    EXPECT_EQ(file.getItemName<R>(), "new.txt");
    EXPECT_EQ(file.getRelativePath<L>(), "A/new.txt");
    EXPECT_EQ(file.getRelativePath<R>(), "a/new.txt");
    EXPECT_EQ(AbstractFileSystem::getDisplayPath(file.getAbstractPath<R>()), L"mem:right/a/new.txt");
    EXPECT_EQ(&file.base(), base.get());
    EXPECT_EQ(&folder.getBase(), base.get());
}

TEST(FileHierarchy, SwappingSidesTwiceRestoresEveryField)
{
    auto base = makeBaseFolderPair();
    FolderPair& folder = base->addFolder("L", {true}, "R", {false});
    // Time, size and print differ between the sides, so mixed up values cannot go unnoticed.
    FilePair& file = folder.addFile("a", fileAttr(10, 100, 7), "b", fileAttr(20, 200, 8));
    file.setContentResult(ContentResult::leftNewer);
    file.setSyncDir(SyncDirection::right);
    SymlinkPair& link = folder.addSymlink("k", {3}, "k", {4});
    link.setContentResult(ContentResult::rightNewer);
    link.setSyncDirConflict("no idea");
    // The partner lies outside the folder, so the link has to survive a swap that reaches both
    // items on different levels.
    FilePair& partner = base->addFileRightOnly("p", fileAttr(1, 1));
    file.setMovePartner(&partner);

    // The checks after one swap are needed too, because something that no swap touches would look
    // just as right after two.
    base->swapSides();
    // The content result is relative to the sides and must turn with them: leftNewer becomes
    // rightNewer.
    EXPECT_EQ(file.getCategory(), CompareCategory::rightNewer);
    EXPECT_EQ(link.getCategory(), CompareCategory::leftNewer);
    EXPECT_EQ(file.getStoredItemName<L>(), "b");
    EXPECT_EQ(file.getLastWriteTime<L>(), 20);
    EXPECT_EQ(file.getSyncDir(), SyncDirection::right); // directions are recomputed by the caller
    EXPECT_EQ(link.getSyncDirConflict(), "no idea");
    EXPECT_EQ(folder.getRelativePath<L>(), "R");
    // The flag given to the left side of the folder has moved to the right together with its name.
    EXPECT_TRUE(folder.isFollowedSymlink<R>());
    EXPECT_EQ(AbstractFileSystem::getDisplayPath(base->getAbstractPath<L>()), L"mem:right");

    base->swapSides();
    EXPECT_EQ(file.getCategory(), CompareCategory::leftNewer);
    EXPECT_EQ(file.getRelativePath<L>(), "L/a");
    EXPECT_EQ(file.getRelativePath<R>(), "R/b");
    // Reading the attributes as one value checks that time, size and print of a side came back
    // together.
    FileAttributes left = file.getAttributes<L>();
    EXPECT_EQ(left.modTime, 10);
    EXPECT_EQ(left.fileSize, 100u);
    EXPECT_EQ(left.filePrint, 7u);
    EXPECT_EQ(file.getFileSize<R>(), 200u);
    EXPECT_EQ(file.getMovePartner(), &partner);
    EXPECT_EQ(link.getLastWriteTime<L>(), 3);
    EXPECT_TRUE(folder.isFollowedSymlink<L>());
    EXPECT_FALSE(folder.isFollowedSymlink<R>());
    EXPECT_EQ(AbstractFileSystem::getDisplayPath(base->getAbstractPath<L>()), L"mem:left");
}

TEST(FileHierarchy, AddingAChildEmptiesTheCachedOperationsUpToTheRoot)
{
    auto base = makeBaseFolderPair();
    FolderPair& outer = base->addFolderRightOnly("o", {});
    FolderPair& inner = outer.addFolderRightOnly("i", {});
    outer.setActive(false);
    inner.setActive(false);
    // Asking for the operation stores it in the folder, which sets up the stale value that the new
    // child has to clear.
    EXPECT_EQ(outer.getSyncOperation(), SyncOperation::doNothing); // cached now
    EXPECT_EQ(inner.getSyncOperation(), SyncOperation::doNothing);

    FilePair& file = inner.addFileRightOnly("f", fileAttr(1, 1));
    // A file that exists only on the right and goes left has to be created there.
    file.setSyncDir(SyncDirection::left);
    // Both folders are still inactive, yet the file needs them on the left, so they must be
    // created as well. A cache that was not cleared would keep answering doNothing, and the file
    // would have no folder to go into.
    EXPECT_EQ(inner.getSyncOperation(), SyncOperation::createNewLeft);
    EXPECT_EQ(outer.getSyncOperation(), SyncOperation::createNewLeft);
}

TEST(FileHierarchy, RemovingEmptyItemsExpiresEveryWeakReference)
{
    auto base = makeBaseFolderPair();
    FilePair& kept = base->addFile("k", fileAttr(1, 1), "k", fileAttr(1, 1));
    // Without a name on either side the item is empty, and the note set below must not save it.
    FilePair& gone = base->addFile("", fileAttr(0, 0), "", fileAttr(0, 0));
    gone.markCategoryConflict("still removed");
    FolderPair& emptyFolder = base->addFolder("", {}, "", {});
    FilePair& child = emptyFolder.addFileLeftOnly("c", fileAttr(1, 1)); // goes with its folder
    // Links an item that stays to one that will go, to check that a destroyed item is also taken
    // out of its partner.
    kept.setMovePartner(&child);

    // After the removal the references gone and child no longer point to living items, so only
    // these weak references may be asked about them.
    const ItemRef weakGone(gone);
    const ItemRef weakChild(child);
    base->removeEmptyItems();

    EXPECT_TRUE(weakGone.expired());
    EXPECT_TRUE(weakChild.expired());
    EXPECT_EQ(kept.getMovePartner(), nullptr);
    ASSERT_EQ(base->files().size(), 1u);
    // The same address as before: removing its neighbours must not move an item that stays, as
    // others hold references to it.
    EXPECT_EQ(base->files()[0], &kept);
    EXPECT_TRUE(base->subfolders().empty());
}

TEST(FileHierarchy, AnItemReferenceReadsAsGoneOnceItsBaseIsGone)
{
    auto base = makeBaseFolderPair();
    FolderPair& folder = base->addFolder("f", {}, "f", {});
    FilePair& file = folder.addFile("a", fileAttr(1, 1), "a", fileAttr(1, 1));
    const ItemRef ref(file);
    ASSERT_EQ(ref.get(), &file);
    {
        // The block ends this strong reference before the base is reset, so that the base is the
        // only owner left.
        const std::shared_ptr<FileSystemObject> held = ref.lock();
        EXPECT_EQ(held.get(), &file);
    }
    base.reset();
    EXPECT_TRUE(ref.expired());
    EXPECT_EQ(ref.lock(), nullptr);
    EXPECT_TRUE(ItemRef().expired()); // no item
}

TEST(FileHierarchy, VisitorsReachEveryItemInOrder)
{
    auto base = makeBaseFolderPair();
    FolderPair& folder = base->addFolder("d", {}, "d", {});
    // The expected order is a folder before its contents, then its files, its links and last its
    // subfolders, each with everything below it.
    folder.addFile("f1", fileAttr(1, 1), "f1", fileAttr(1, 1));
    folder.addSymlink("l1", {}, "l1", {});
    folder.addFolder("d2", {}, "d2", {}).addFile("f2", fileAttr(1, 1), "f2", fileAttr(1, 1));

    std::vector<std::string> seen;
    // Takes the common base type, so one lambda can serve as the visitor for folders, files and
    // links.
    auto name = [&](const FileSystemObject& item) { seen.emplace_back(item.getItemName<L>().c_str()); };
    visitFSObjectRecursively(folder, name, name, name);
    EXPECT_EQ(seen, (std::vector<std::string>{"d", "f1", "l1", "d2", "f2"}));

    const FileSystemObject& constItem = folder;
    int folders = 0;
    // The item is passed as a FileSystemObject, so the right visitor has to be picked by its real
    // type, and const must be kept on the way.
    visitFSObject(constItem, [&](const FolderPair&) { ++folders; }, [](const FilePair&) {}, [](const SymlinkPair&) {});
    EXPECT_EQ(folders, 1);
}

TEST(FileHierarchy, MovePartnersLinkBothWaysAndRelinkingUnlinksTheOldOnes)
{
    auto base = makeBaseFolderPair();
    FilePair& a = base->addFileLeftOnly("a", fileAttr(1, 1));
    FilePair& b = base->addFileRightOnly("b", fileAttr(1, 1));
    FilePair& c = base->addFileRightOnly("c", fileAttr(1, 1));
    a.setMovePartner(&b);
    EXPECT_EQ(b.getMovePartner(), &a);
    // The old partner b must forget a in the same step. Otherwise b would still point to an item
    // that now belongs to c.
    a.setMovePartner(&c);
    EXPECT_EQ(b.getMovePartner(), nullptr);
    EXPECT_EQ(c.getMovePartner(), &a);
    // The link can be cut from either end, here from the one that did not set it.
    c.setMovePartner(nullptr);
    EXPECT_EQ(a.getMovePartner(), nullptr);
}

// Few items carry a second spelling, a conflict text, a note or a move partner; one of them going
// leaves the others as they were.
TEST(FileHierarchy, RarelySetStateOfOneItemStaysApart)
{
    auto base = makeBaseFolderPair();
    FilePair& file = base->addFile("Report.txt", fileAttr(1, 1), "report.TXT", fileAttr(1, 1));
    FilePair& partner = base->addFileRightOnly("p", fileAttr(1, 1));
    file.setSyncDirConflict("no direction");
    file.markCategoryConflict("a note");
    file.setMovePartner(&partner);

    // Setting a direction settles the conflict, so only that text goes; the note and the second
    // spelling must stay.
    file.setSyncDir(SyncDirection::left);
    EXPECT_EQ(file.getSyncDirConflict(), "");
    EXPECT_EQ(file.getCategoryNote(), "a note");
    EXPECT_EQ(file.getStoredItemName<R>(), "report.TXT");

    // Both sides now have the same text again, so the separate right name is given up for the
    // shared buffer. The partner must survive that.
    file.setItemNameRight("Report.txt");
    EXPECT_TRUE(file.getStoredItemName<L>().sharesBufferWith(file.getStoredItemName<R>()));
    EXPECT_EQ(file.getMovePartner(), &partner);

    // The names share one buffer at this point. The new left name must not show through on the
    // right, which keeps "Report.txt".
    file.setItemNameLeft("report.txt");
    file.setMovePartner(nullptr);
    EXPECT_EQ(partner.getMovePartner(), nullptr);
    EXPECT_EQ(file.getStoredItemName<L>(), "report.txt");
    EXPECT_EQ(file.getStoredItemName<R>(), "Report.txt");
    EXPECT_EQ(file.getCategoryNote(), "a note");

    // Only the stored name of the left becomes empty; asked for the item's name, the left side now
    // answers with that of the right.
    file.removeLeftSide();
    EXPECT_TRUE(file.getStoredItemName<L>().empty());
    EXPECT_EQ(file.getItemName<L>(), "Report.txt");
    // With both sides gone there is no name left to fall back on, and the item counts as empty.
    file.removeRightSide();
    EXPECT_TRUE(file.isEmpty());
    EXPECT_EQ(file.getItemName<R>(), "");
}
}
}
