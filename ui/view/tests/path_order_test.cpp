/*
 * Sorts views over small in-memory trees by path and compares the row names with written-out
 * lists, for relative and full paths and for both directions. One helper sorts a view and reads
 * the names back from its rows, where a row whose item is gone shows as "-". Other tests call the
 * comparison objects directly, which get their folder pairs at construction, to check ties, rows
 * from a pair they were not given, and allocations.
 */
#include "ui/view/file_view.h"
#include "ui/view/sorting.h"

#include "kiv/allocation.h"
#include "ui/view/tests/file_view_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;
using namespace mrq::test;

namespace
{
using Names = std::vector<std::string>;

// Base-folder files, folders with files and subfolders, two sibling folders whose names are equal in
// the natural order, and a folder and a file that exist on the right only.
Tree makePathTree()
{
    // Each folder comes before its contents, and the list is not in sorted order, so a sort that
    // did nothing would fail.
    return makeTree({{'d', "F"}, {'f', "z"}, {'d', "F/G"}, {'f', "F/G/x"}, {'f', "F/b"}, {'l', "F/a"}, {'d', "F/H"},
                     {'d', "Dup"}, {'f', "Dup/1"}, {'d', "dup"}, {'f', "dup/2"}, {'d', "E"}, {'f', "E/e"}, {'f', "a"},
                     {'d', "R", 'R'}, {'f', "R/r", 'R'}, {'f', "E/d", 'R'}});
}

// The names from the rows, each folder's group of equal-named siblings Dup/dup written in address order.
Names dupOrder(const Tree& tree)
{
    // The two names tie, so the folder address decides, and that can differ between runs. Each
    // folder still keeps its own file right behind it. The address order is the same for ascending
    // and descending sorts.
    return &tree["Dup"] < &tree["dup"] ? Names{"Dup", "1", "dup", "2"} : Names{"dup", "2", "Dup", "1"};
}

// Lets an expected list take in the Dup/dup part, whose order is known only at run time.
Names concat(std::initializer_list<Names> parts)
{
    Names all;
    for (const Names& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The rows after the sort, by their names on the sorted side.
Names sortedNames(FileView& view, ItemPathFormat format, bool onLeft, bool ascending)
{
    // Sorts the view in place, so a later call on the same view starts from the rows as the
    // earlier one left them.
    view.sortRows(ColumnTypeRim::path, format, onLeft, ascending);
    return namesOf(view.getSortedRows(), onLeft ? SelectSide::left : SelectSide::right);
}
}

TEST(RelativePathOrder, aTreePerFolderPairInBothDirections)
{
    const Tree tree = makePathTree();
    const Tree second = makeTree({{'f', "p"}, {'f', "gone"}});
    FileView view(FolderComparison{tree.base, second.base});
    // Destroyed after the view was built, so the view keeps a row whose item has expired. That row
    // comes last in both directions.
    destroyItem(second["gone"]);

    // Files of a folder come before its subfolders: a and z lead, and F is followed by a and b,
    // then by G with its x, then by H. The file d in E exists on the right only but still sorts by
    // its name on the left.
    EXPECT_EQ(sortedNames(view, ItemPathFormat::relativePath, true, true),
              concat({{"a", "z"}, dupOrder(tree), {"E", "d", "e", "F", "a", "b", "G", "x", "H", "R", "r", "p", "-"}}));
    // Descending reverses the pairs, the files among themselves and the sibling folders. A folder
    // still precedes its contents and files still precede subfolders: F, b, a, H, G, x.
    EXPECT_EQ(sortedNames(view, ItemPathFormat::relativePath, true, false),
              concat({{"p", "z", "a", "R", "r", "F", "b", "a", "H", "G", "x", "E", "e", "d"}, dupOrder(tree), {"-"}}));
    // the right side has the same names: the same order
    EXPECT_EQ(sortedNames(view, ItemPathFormat::relativePath, false, true),
              concat({{"a", "z"}, dupOrder(tree), {"E", "d", "e", "F", "a", "b", "G", "x", "H", "R", "r", "p", "-"}}));
}

TEST(RelativePathOrder, emptyAndSingleRowViewsStayAsTheyAre)
{
    const Tree empty = makeTree({});
    FileView none(FolderComparison{empty.base});
    EXPECT_TRUE(sortedNames(none, ItemPathFormat::relativePath, true, true).empty());
    const Tree one = makeTree({{'f', "only"}});
    FileView single(FolderComparison{one.base});
    EXPECT_EQ(sortedNames(single, ItemPathFormat::fullPath, false, false), Names{"only"});
}

TEST(RelativePathOrder, fileAndLinkOfOneNameAreEqual)
{
    const Tree tree = makeTree({{'f', "same"}, {'l', "same"}});
    FileView view(FolderComparison{tree.base});
    // Neither row being less than the other is what equality means to a sort, so the item type
    // must not break the tie.
    const LessRelativeFolder<SelectSide::left, true> less(view.getFolderPairs());
    const FileView::RowRef file = view.getSortedRows()[0];
    const FileView::RowRef link = view.getSortedRows()[1];
    EXPECT_FALSE(less(file, link));
    EXPECT_FALSE(less(link, file));
}

TEST(FullPathOrder, folderPairsByTheirBaseFolderDisplayPath)
{
    const Tree zeta = makeTree({{'f', "z1"}, {'d', "Z"}}, "zeta", "b");
    const Tree alpha = makeTree({{'f', "a1"}}, "alpha", "c");
    const Tree none = makeTree({{'f', "n1"}}, "", "a"); // no left folder: the empty display path
    FileView view(FolderComparison{zeta.base, alpha.base, none.base});

    // The empty display path sorts before "alpha" and "zeta".
    EXPECT_EQ(sortedNames(view, ItemPathFormat::fullPath, true, true), (Names{"n1", "a1", "z1", "Z"}));
    // The pairs are reversed, yet z1 stays before Z because a file precedes a folder in this
    // direction too.
    EXPECT_EQ(sortedNames(view, ItemPathFormat::fullPath, true, false), (Names{"z1", "Z", "a1", "n1"}));
    EXPECT_EQ(sortedNames(view, ItemPathFormat::fullPath, false, true), (Names{"n1", "z1", "Z", "a1"})); // mem:a, mem:b, mem:c
    // By relative path the pairs follow their order in the comparison, zeta first, whatever order
    // the previous sort left behind.
    EXPECT_EQ(sortedNames(view, ItemPathFormat::relativePath, true, true), (Names{"z1", "Z", "a1", "n1"}));
}

TEST(FullPathOrder, pairsWithOneDisplayPathKeepTheirRowsApart)
{
    // Either pair may come first, but an order by name alone would give a, b, c, d and mix the
    // two.
    const Tree first = makeTree({{'f', "b"}, {'f', "d"}}, "same", "x");
    const Tree second = makeTree({{'f', "a"}, {'f', "c"}}, "same", "y");
    FileView view(FolderComparison{first.base, second.base});
    const Names names = sortedNames(view, ItemPathFormat::fullPath, true, true);
    EXPECT_TRUE(names == (Names{"b", "d", "a", "c"}) || names == (Names{"a", "c", "b", "d"})) << testing::PrintToString(names);
}

TEST(PathOrder, rowsWithoutRankGoBeforeExpiredRowsOnly)
{
    const Tree ranked = makeTree({{'f', "b"}});
    const Tree unranked = makeTree({{'f', "a"}, {'f', "gone"}});
    FileView rankedView(FolderComparison{ranked.base});
    FileView all(FolderComparison{ranked.base, unranked.base});
    destroyItem(unranked["gone"]);
    // Built from the view of the first pair only, so rows of the second pair have no rank in it.
    // The descending comparison is used, and the expired row still has to go last.
    const LessRelativeFolder<SelectSide::left, false> less(rankedView.getFolderPairs());
    const std::vector<FileView::RowRef>& rows = all.getSortedRows(); // b, a, gone
    EXPECT_TRUE(less(rows[0], rows[1]));
    EXPECT_FALSE(less(rows[1], rows[0]));
    EXPECT_TRUE(less(rows[1], rows[2]));
    EXPECT_FALSE(less(rows[2], rows[1]));
}

TEST(PathOrder, comparisonsAllocateNothingOnceTheChainBufferHasGrown)
{
    const Tree tree = makePathTree();
    FileView view(FolderComparison{tree.base});
    const LessRelativeFolder<SelectSide::left, true> relative(view.getFolderPairs());
    const LessFullPath<SelectSide::right, false> full(view.getFolderPairs());

    // The items are made beforehand, so the measured pass contains comparisons only.
    std::vector<SortItem> items;
    for (const FileView::RowRef& row : view.getSortedRows())
        items.push_back(makeSortItem(row.lock().get()));
    const auto compareAll = [&]
    {
        // Compares each item with every item, itself included, in both argument orders. A true
        // result adds 1 to the sum.
        size_t less = 0;
        for (const SortItem& a : items)
            for (const SortItem& b : items)
                less += relative(a, b) + full(a, b);
        return less;
    };
    compareAll(); // grows the buffers to the deepest pair of chains
    // Must be read after the warm-up pass, or the growth of the buffers would be counted.
    const uint64_t before = kiv::impl::threadAllocationCount();
    const size_t less = compareAll();
    EXPECT_EQ(kiv::impl::threadAllocationCount(), before);
    // A sum above zero shows that the measured pass really found rows in order, and did not just
    // return false throughout.
    EXPECT_GT(less, 0u);
}
