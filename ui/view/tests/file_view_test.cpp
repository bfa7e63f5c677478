/*
 * Exercises FileView, which lists the items of several folder pairs as rows. The constructor
 * builds the full sorted list, and updateView then picks the visible rows with a predicate; until
 * that call, row lookups find nothing. Rows refer to items that can be destroyed while the view
 * still lists them, so many checks are about absent items, which read as null. removeInvalidRows
 * drops such rows but also empties the visible list, so updateView has to follow it.
 */
#include "ui/view/file_view.h"

#include "ui/view/tests/file_view_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;
using namespace mrq::test;

namespace
{
const auto showAll = [](const FileSystemObject&) { return true; };

// Reads the left name through getObject without a null check, so it may be used only while no
// visible row belongs to a destroyed item.
std::vector<std::string> visibleNames(const FileView& view)
{
    std::vector<std::string> names;
    for (size_t row = 0; row < view.rowsOnView(); ++row)
        names.push_back(kiv::toStdString(view.getObject(row)->getItemName<SelectSide::left>()));
    return names;
}

// [first, last) of each visible group
std::vector<std::pair<uint64_t, uint64_t>> groupsOf(const FileView& view)
{
    std::vector<std::pair<uint64_t, uint64_t>> groups;
    for (size_t row = 0; row < view.rowsOnView(); ++row)
    {
        const FileView::GroupInfo info = view.getGroupInfo(row);
        // The rows of a group share the same bounds; taking just the row that equals the first
        // bound yields one entry per group.
        if (info.groupFirstRow == row)
            groups.emplace_back(info.groupFirstRow, info.groupLastRow);
    }
    return groups;
}
}

TEST(FileView, unsortedRowsReadAsTreePreOrderWithFolderGroups)
{
    const Tree tree = makeTree({{'d', "F"}, {'f', "a"}, {'f', "F/c"}, {'f', "b"}, {'l', "F/link"}, {'d', "F/G"}, {'f', "F/G/g"}, {'f', "F/d"}});
    FileView view(FolderComparison{tree.base});
    EXPECT_EQ(view.rowsTotal(), 8u);
    // Within a folder, files come first, then links, then subfolders, whatever the order in the
    // list above; a folder's row stands directly before its contents.
    EXPECT_EQ(namesOf(view.getSortedRows()), (std::vector<std::string>{"a", "b", "F", "c", "d", "link", "G", "g"}));

    view.updateView(showAll);
    EXPECT_EQ(view.rowsOnView(), 8u);
    // A folder row opens its own group instead of ending its parent's: a and b, then F, c, d and
    // link, then G and g.
    EXPECT_EQ(groupsOf(view), (std::vector<std::pair<uint64_t, uint64_t>>{{0, 2}, {2, 6}, {6, 8}}));

    const FileView::GroupInfo ofC = view.getGroupInfo(3);
    EXPECT_EQ(ofC.groupIdx, 1u);
    EXPECT_EQ(ofC.fsObj, &tree["F/c"]);
    EXPECT_EQ(ofC.folderGroupObj, &tree["F"]);
    EXPECT_EQ(view.getGroupInfo(2).folderGroupObj, &tree["F"]); // the folder row itself
    EXPECT_EQ(view.getGroupInfo(0).folderGroupObj, nullptr);   // directly in the base folder

    EXPECT_EQ(view.getRowOfObject(&tree["F/G/g"]), 7);
    EXPECT_EQ(view.getFirstRowInContainer(tree.base.get()), 0);
    // The answer is the first row inside the container, not the folder's own row: G is row 6, its
    // file g row 7. The static_cast is unchecked, so the path must name a folder.
    EXPECT_EQ(view.getFirstRowInContainer(static_cast<FolderPair*>(&tree["F/G"])), 7);
}

TEST(FileView, onlyPairsWithBothBaseFoldersOnTheNullDeviceAreLeftOut)
{
    // The last two arguments are the base folders of the left and right side; an empty one stands
    // for the null device.
    const Tree bothNull = makeTree({{'f', "x"}}, "", "");
    const Tree leftNull = makeTree({{'f', "l"}, {'d', "D"}}, "", "right");
    const Tree rightNull = makeTree({{'f', "r"}}, "left", "");
    const Tree empty = makeTree({});

    FileView view(FolderComparison{bothNull.base, leftNull.base, rightNull.base, empty.base});
    EXPECT_EQ(namesOf(view.getSortedRows()), (std::vector<std::string>{"l", "D", "r"}));
    ASSERT_EQ(view.getFolderPairs().size(), 3u); // an included pair without items keeps its entry
    EXPECT_EQ(view.getFolderPairs()[0].baseFolder, leftNull.base.get());
    EXPECT_EQ(view.getFolderPairs()[2].baseFolder, empty.base.get());

    FileView none(FolderComparison{bothNull.base});
    none.updateView(showAll);
    EXPECT_EQ(none.rowsTotal(), 0u);
    EXPECT_EQ(none.rowsOnView(), 0u);
    EXPECT_TRUE(none.getFolderPairs().empty());
    // With no visible rows even row 0 is out of range, and the result is an info of zeros and null
    // pointers.
    const FileView::GroupInfo info = none.getGroupInfo(0);
    EXPECT_EQ(info.groupFirstRow + info.groupLastRow + info.groupIdx + info.viewUpdateId, 0u);
    EXPECT_EQ(info.fsObj, nullptr);
    EXPECT_EQ(info.folderGroupObj, nullptr);
}

TEST(FileView, theTopLevelItemsStandForEveryRowOnlyWhileNoneIsHidden)
{
    // b exists on the left side only, so removing that side further down leaves it empty and lets
    // removeEmptyItems take it out.
    const Tree first = makeTree({{'d', "F"}, {'f', "F/c"}, {'f', "a"}, {'l', "link"}, {'f', "b", 'L'}});
    const Tree second = makeTree({{'f', "r"}});
    const Tree bothNull = makeTree({{'f', "x"}}, "", "");
    FileView view(FolderComparison{first.base, bothNull.base, second.base});
    // F/c is missing here because F stands for it; the pair on the null device adds nothing, and
    // the order follows the pairs.
    const std::vector<FileSystemObject*> topLevel{&first["a"], &first["b"], &first["link"], &first["F"], &second["r"]};

    view.updateView(showAll);
    EXPECT_EQ(view.getTopLevelItemsOfFullView(), topLevel);
    // Hiding one nested file is enough to get no list: F would otherwise stand for a row the user
    // cannot see.
    view.updateView([&](const FileSystemObject& item) { return &item != &first["F/c"]; });
    EXPECT_FALSE(view.getTopLevelItemsOfFullView());

    view.updateView(showAll);
    first["b"].removeSide<SelectSide::left>(); // gone since the view was built: not an item any more
    first.base->removeEmptyItems();
    // There was no updateView after the removal, so the list has to reflect the items that exist
    // now and not those present when the view was built.
    EXPECT_EQ(view.getTopLevelItemsOfFullView(), (std::vector<FileSystemObject*>{&first["a"], &first["link"], &first["F"], &second["r"]}));
}

TEST(FileView, beforeAnyFilterNothingIsVisible)
{
    const Tree tree = makeTree({{'f', "a"}, {'d', "F"}});
    const FileView view(FolderComparison{tree.base});
    EXPECT_EQ(view.rowsTotal(), 2u);
    EXPECT_EQ(view.rowsOnView(), 0u);
    // -1 means that there is no such row; the item itself is in the sorted list.
    EXPECT_EQ(view.getRowOfObject(&tree["a"]), -1);
    EXPECT_EQ(view.getFirstRowInContainer(tree.base.get()), -1);
    EXPECT_FALSE(view.getSortInfo());
    EXPECT_EQ(FileView().rowsTotal(), 0u);
}

TEST(FileView, hiddenFolderWithShownFile)
{
    const Tree tree = makeTree({{'f', "a"}, {'d', "F"}, {'d', "F/G"}, {'f', "F/G/x"}, {'d', "H"}});
    FileView view(FolderComparison{tree.base});
    FileSystemObject* hidden[] = {&tree["a"], &tree["F"], &tree["F/G"], &tree["H"]};
    // The predicate is asked about items one by one, so hiding F and F/G does not hide the file x
    // below them.
    view.updateView([&](const FileSystemObject& item) { return std::find(std::begin(hidden), std::end(hidden), &item) == std::end(hidden); });

    ASSERT_EQ(visibleNames(view), std::vector<std::string>{"x"});
    EXPECT_EQ(view.getRowOfObject(&tree["F"]), -1);
    // The search goes down through hidden subfolders: F has no visible row of its own, yet x, two
    // levels below, is found at row 0. H has no contents, hence -1.
    EXPECT_EQ(view.getFirstRowInContainer(static_cast<FolderPair*>(&tree["F"])), 0);
    EXPECT_EQ(view.getFirstRowInContainer(static_cast<FolderPair*>(&tree["F/G"])), 0);
    EXPECT_EQ(view.getFirstRowInContainer(static_cast<FolderPair*>(&tree["H"])), -1);
    // A group keeps its folder even when that folder's row is hidden.
    EXPECT_EQ(view.getGroupInfo(0).folderGroupObj, &tree["F/G"]);
    EXPECT_EQ(groupsOf(view), (std::vector<std::pair<uint64_t, uint64_t>>{{0, 1}}));

    view.updateView([](const FileSystemObject&) { return false; });
    EXPECT_EQ(view.getFirstRowInContainer(tree.base.get()), -1);
}

TEST(FileView, destroyedItemReadsAsAbsentUntilItsRowIsRemoved)
{
    const Tree tree = makeTree({{'f', "a"}, {'d', "F"}, {'f', "F/b"}, {'f', "F/c"}});
    FileView view(FolderComparison{tree.base});
    view.updateView(showAll);
    const uint64_t idBefore = view.getGroupInfo(0).viewUpdateId;
    FileSystemObject* const c = &tree["F/c"];

    destroyItem(tree["F/b"]);
    EXPECT_EQ(view.rowsOnView(), 4u); // visible until the next rebuild
    EXPECT_EQ(view.getObject(2), nullptr);
    // The position data of the row survives the destroyed item, while both pointers are null, the
    // folder's too, although F still exists.
    const FileView::GroupInfo info = view.getGroupInfo(2);
    EXPECT_EQ(info.groupIdx, 1u);
    EXPECT_EQ(info.groupFirstRow, 1u);
    EXPECT_EQ(info.groupLastRow, 4u);
    EXPECT_EQ(info.viewUpdateId, idBefore);
    EXPECT_EQ(info.fsObj, nullptr);
    EXPECT_EQ(info.folderGroupObj, nullptr);
    // The result follows the requested order and repeats duplicates; row 2 (destroyed) and row 99
    // (out of range) are skipped without leaving a gap.
    EXPECT_EQ(view.getObjectsOfRows({3, 2, 99, 0, 3}), (std::vector<FileSystemObject*>{c, &tree["a"], c}));
    std::vector<FileSystemObject*> ofRange{&tree["a"]}; // appended to what is there
    // A range end beyond the last row is cut off, and the destroyed row 2 is skipped here as well.
    view.appendObjectsOfRowRange(1, 99, ofRange);
    EXPECT_EQ(ofRange, (std::vector<FileSystemObject*>{&tree["a"], &tree["F"], c}));

    view.updateView(showAll);
    EXPECT_EQ(visibleNames(view), (std::vector<std::string>{"a", "F", "c"}));
    EXPECT_EQ(view.rowsTotal(), 4u); // still listed, as an absent row

    // The remaining rows move up in the sorted list, so the visible rows are dropped with it: even
    // c, still alive, has no row until the next updateView.
    view.removeInvalidRows();
    EXPECT_EQ(view.rowsOnView(), 0u);
    EXPECT_EQ(view.getRowOfObject(c), -1);
    EXPECT_EQ(namesOf(view.getSortedRows()), (std::vector<std::string>{"a", "F", "c"}));

    view.removeInvalidRows(); // nothing destroyed: same order, visible rows still empty
    EXPECT_EQ(namesOf(view.getSortedRows()), (std::vector<std::string>{"a", "F", "c"}));
}

TEST(FileView, everyRebuildOfEveryViewGetsItsOwnUpdateId)
{
    const Tree tree = makeTree({{'f', "a"}});
    FileView first(FolderComparison{tree.base});
    FileView second(FolderComparison{tree.base});
    std::vector<uint64_t> ids;
    // The two views are rebuilt in turn, so a counter kept per view would produce the same numbers
    // in both and fail.
    for (int i = 0; i < 3; ++i)
        for (FileView* view : {&first, &second})
        {
            view->updateView(showAll);
            ids.push_back(view->getGroupInfo(0).viewUpdateId);
        }
    // adjacent_find compares neighbours only, so equal ids must first be sorted next to each
    // other. Sorting also puts the smallest id in front for the check against 0, the id reported
    // for rows out of range.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    EXPECT_NE(ids.front(), 0u);
}

TEST(FileView, outOfRangeRowsGiveNothing)
{
    const Tree tree = makeTree({{'f', "a"}});
    FileView view(FolderComparison{tree.base});
    view.updateView(showAll);
    EXPECT_EQ(view.getObject(1), nullptr);
    EXPECT_EQ(view.getGroupInfo(1).viewUpdateId, 0u);
    EXPECT_EQ(view.getGroupInfo(1).fsObj, nullptr);
    // static_cast<size_t>(-1) is the largest possible index; a bounds check that adds 1 to it
    // would wrap around to 0 and let it pass.
    EXPECT_EQ(view.getObjectsOfRows({1, 0, static_cast<size_t>(-1)}), std::vector<FileSystemObject*>{&tree["a"]});
    EXPECT_EQ(view.getRowOfObject(nullptr), -1);
}
