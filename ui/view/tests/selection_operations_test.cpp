// Operations on selected items: the search for a non-equal item, the expansion for a partial
// synchronisation with move partners, directions and inclusion set through a selection, and the
// clipboard texts.
#include "ui/view/selection_operations.h"

#include "ui/view/tests/file_view_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

using namespace mrq;
using mrq::test::expectSameStatistics;
using mrq::test::makeTree;

namespace
{
// sub (equal) holds an equal file and, deeper, a left-only file set to go right
test::Tree sampleTree()
{
    return makeTree({
        {'d', "sub"},
        {'f', "sub/same"},
        {'d', "sub/deep"},
        {'f', "sub/deep/new", 'L', 1, 0, ContentResult::equal, SyncDirection::right},
        {'f', "top"},
        {'l', "link"},
        {'d', "eq"},
        {'f', "eq/x"},
    });
}

// Paths are taken from the left side, and an item missing there still has one, such as the
// right-only "b". The set drops duplicates, so a test that cares about repeats must check the size
// of the vector as well.
std::set<std::string> namesOf(const std::vector<FileSystemObject*>& items)
{
    std::set<std::string> names;
    for (const FileSystemObject* item : items)
        names.insert(std::string(item->getRelativePath<SelectSide::left>().view()));
    return names;
}
}

TEST(SelectionOperations, nonEqualItemIsFoundAtAnyDepth)
{
    const test::Tree tree = sampleTree();
    // The folder itself is equal, so the answer must come from "sub/deep/new", two levels below
    // it.
    EXPECT_TRUE(selectionIncludesNonEqualItem({&tree["sub"]}));
    EXPECT_TRUE(selectionIncludesNonEqualItem({&tree["top"], &tree["sub/deep/new"]}));
    // The folder "eq" is searched as well, and its one file is equal.
    EXPECT_FALSE(selectionIncludesNonEqualItem({&tree["top"], &tree["link"], &tree["eq"]}));
    EXPECT_FALSE(selectionIncludesNonEqualItem({}));

    tree["sub/deep/new"].setActive(false); // excluded items count like the others
    EXPECT_TRUE(selectionIncludesNonEqualItem({&tree["sub"]}));
}

TEST(SelectionOperations, expansionTakesContentAndMovePartners)
{
    const test::Tree tree = makeTree({
        {'d', "a"},
        {'f', "a/old", 'L', 5, 0, ContentResult::equal, SyncDirection::right},
        {'f', "b", 'R', 5, 0, ContentResult::equal, SyncDirection::right},
        {'f', "c"},
    });
    // The cast to a reference throws if the entry is not a file, so a mistake in the tree ends the
    // test at this point.
    auto& from = dynamic_cast<FilePair&>(tree["b"]);
    auto& to = dynamic_cast<FilePair&>(tree["a/old"]);
    // One call links both halves: the second expansion below reaches "b" from "a/old", although
    // the partner is set only on "b".
    from.setMovePartner(&to);
    ASSERT_NE(from.getSyncOperation(), SyncOperation::createNewRight); // a move now

    EXPECT_EQ(namesOf(expandSelectionForPartialSync({&tree["b"]})), (std::set<std::string>{"a/old", "b"}));
    // "a/old" is named directly and also lies in "a", and "a" comes twice. "b" is not selected but
    // joins as the move partner of "a/old", so four items result: a, a/old, b and c.
    const std::vector<FileSystemObject*> expanded = expandSelectionForPartialSync({&tree["a"], &tree["a/old"], &tree["c"], &tree["a"]});
    EXPECT_EQ(expanded.size(), 4u); // each once
    EXPECT_EQ(namesOf(expanded), (std::set<std::string>{"a", "a/old", "b", "c"}));
}

TEST(SelectionOperations, directionAndInclusionThroughASelection)
{
    const test::Tree tree = sampleTree();
    tree["sub/deep/new"].setActive(false);

    // Equal items take no direction, so nothing changes and the caller is told so. The search
    // includes the content of "eq".
    EXPECT_EQ(setSyncDirectionOfSelection({&tree["top"], &tree["eq"]}, SyncDirection::left), DirectionChange::none); // all equal
    EXPECT_EQ(tree["eq/x"].getSyncDir(), SyncDirection::none);

    // Inclusion is reported because the excluded file becomes active again, even though the
    // direction set is none.
    EXPECT_EQ(setSyncDirectionOfSelection({&tree["sub"]}, SyncDirection::none), DirectionChange::inclusion);
    // An excluded item has this operation too, so the next check is needed to tell that it now
    // comes from the direction.
    EXPECT_EQ(tree["sub/deep/new"].getSyncOperation(), SyncOperation::doNothing);
    EXPECT_TRUE(tree["sub/deep/new"].isActive()); // a direction also includes

    EXPECT_FALSE(setIncludedOfSelection({}, false));
    // Exclusion reaches equal items as well: "sub/same" becomes inactive although there is nothing
    // to synchronise for it. "top" lies outside the folder and keeps its state.
    EXPECT_TRUE(setIncludedOfSelection({&tree["sub"]}, false));
    EXPECT_FALSE(tree["sub/same"].isActive());
    EXPECT_FALSE(tree["sub/deep/new"].isActive());
    EXPECT_TRUE(tree["top"].isActive());
}

TEST(SelectionOperations, clipboardTexts)
{
    const test::Tree tree = sampleTree();
    // Paths of the left selection come first, then those of the right, each in selection order.
    // Line breaks stand between the paths and none follows the last, unlike the grid text below.
    EXPECT_EQ(getClipboardTextOfItemPaths({&tree["top"], &tree["sub/deep/new"]}, {&tree["sub/deep/new"]}),
              L"mem:left/top\nmem:left/sub/deep/new\nmem:right/sub/deep/new"); // a would-be path where it is missing
    EXPECT_EQ(getClipboardTextOfItemPaths({}, {}), L"");

    // The cell text names its row and column type, so the result shows the order in which cells
    // were asked for.
    const auto cell = [](size_t row, int32_t type) { return std::to_wstring(row) + L":" + std::to_wstring(type); };
    // Columns follow the given order, 2 before 0, not the numeric one. Tabs stand between cells,
    // and every row ends with a line break, the last one too.
    EXPECT_EQ(getClipboardTextOfGridRows({1, 4}, {2, 0}, cell), L"1:2\t1:0\n4:2\t4:0\n");
    EXPECT_EQ(getClipboardTextOfGridRows({}, {2, 0}, cell), L"");
}

TEST(SelectionOperations, aDirectionReachesEveryItemOfNestedSelections)
{
    const test::Tree tree = makeTree({
        {'d', "sub", 'L'},
        {'f', "sub/a", 'L', 1},
        {'d', "sub/deep", 'L'},
        {'f', "sub/deep/b", 'L', 1},
        {'d', "other"},
        {'f', "other/c", 'L', 1},
        {'f', "other/d", 'L', 1},
    });
    // folder rows with their own rows, rows below a selected folder's unselected child, a row whose folder is not selected
    EXPECT_EQ(setSyncDirectionOfSelection({&tree["sub/deep/b"], &tree["sub"], &tree["sub/a"], &tree["other/c"]}, SyncDirection::right),
              DirectionChange::directions);
    // "sub/deep" is not selected itself and gets its direction through "sub". "other/c" gets its
    // own without its folder being selected.
    for (const char* path : {"sub", "sub/a", "sub/deep", "sub/deep/b", "other/c"})
        EXPECT_EQ(tree[path].getSyncOperation(), SyncOperation::createNewRight) << path;
    // A selected file must not pass its direction on to a sibling.
    EXPECT_NE(tree["other/d"].getSyncOperation(), SyncOperation::createNewRight);

    // An excluded item reached through its selected folder, whichever comes first, is reported.
    for (const auto& selection : {std::vector<FileSystemObject*>{&tree["sub"], &tree["sub/deep/b"]},
                                  std::vector<FileSystemObject*>{&tree["sub/deep/b"], &tree["sub/deep"], &tree["sub"]}})
    {
        // The previous round left the file active, so it is excluded again before each selection.
        // Otherwise the second round would report directions instead of inclusion.
        tree["sub/deep/b"].setActive(false);
        EXPECT_EQ(setSyncDirectionOfSelection(selection, SyncDirection::left), DirectionChange::inclusion);
        EXPECT_TRUE(tree["sub/deep/b"].isActive());
        // For a left-only file the direction left means deletion, and right means creation on the
        // other side.
        EXPECT_EQ(tree["sub/deep/b"].getSyncOperation(), SyncOperation::deleteLeft);
        // Same selection, but the file is active by now, so the result is a change of directions.
        EXPECT_EQ(setSyncDirectionOfSelection(selection, SyncDirection::right), DirectionChange::directions);
        EXPECT_EQ(tree["sub/deep/b"].getSyncOperation(), SyncOperation::createNewRight);
    }
}

namespace
{
// Every row of the result in the view's unsorted order: per container its files, its links, then
// each folder followed by its content.
std::vector<FileSystemObject*> allRowsInViewOrder(ContainerObject& container)
{
    std::vector<FileSystemObject*> rows;
    // One lambda serves for folders, files and links because it takes their common base class.
    const auto add = [&](FileSystemObject& item) { rows.push_back(&item); };
    visitContainerRecursively(container, add, add, add);
    return rows;
}
}

TEST(SelectionOperations, aSelectionOfEveryRowCountsTheStatisticsOfItsOwnWalk)
{
    // A move whose halves the walk reaches far apart, a left-only folder whose operation follows its
    // content, excluded items, equal items and a conflict the direction resolves.
    const test::Tree tree = makeTree({
        {'f', "moved", 'R', 7, 0, ContentResult::equal, SyncDirection::right},
        {'f', "top", 'B', 2, 0, ContentResult::different, SyncDirection::none},
        {'l', "link", 'L'},
        {'d', "gone", 'L'},
        {'f', "gone/a", 'L', 3, 0, ContentResult::equal, SyncDirection::right},
        {'d', "gone/deep", 'L'},
        {'f', "gone/deep/b", 'L', 4, 0, ContentResult::equal, SyncDirection::right},
        {'d', "same"},
        {'f', "same/eq"},
        {'f', "same/newer", 'B', 5, 1, ContentResult::leftNewer, SyncDirection::right, "", 9},
        {'f', "same/old", 'L', 7, 0, ContentResult::equal, SyncDirection::right},
        {'d', "new", 'R'},
        {'f', "new/c", 'R', 6},
    });
    // "moved" exists on the right and "same/old" on the left, in different folders. The walk
    // therefore meets one half long before it can know the state of the other.
    dynamic_cast<FilePair&>(tree["moved"]).setMovePartner(&dynamic_cast<FilePair&>(tree["same/old"]));
    const FolderComparison whole{tree.base};

    // The pointers refer to items owned by the tree, which must outlive every list built from
    // them.
    const std::vector<FileSystemObject*> all = allRowsInViewOrder(*tree.base);
    std::vector<FileSystemObject*> childFirst = all; // a sorted view: "gone/a" before "gone"
    // Rotating the range that ends just after "gone/a" moves this one row to the front and keeps
    // the order of all others. For [x, gone, gone/a] the result is [gone/a, x, gone].
    std::rotate(childFirst.begin(), std::find(childFirst.begin(), childFirst.end(), &tree["gone/a"]),
                std::find(childFirst.begin(), childFirst.end(), &tree["gone/a"]) + 1);
    // Every item is present, so a check that each one is covered would pass. The repeated row is
    // what must rule the count out.
    std::vector<FileSystemObject*> twice = all;
    twice.push_back(&tree["top"]);
    std::vector<FileSystemObject*> allButOne = all;
    std::erase(allButOne, &tree["top"]);
    std::vector<FileSystemObject*> topLevelSwapped = all; // a view sorted by name: "top" before "moved"
    // Both rows are files of the base folder, so no folder is separated from its content. The
    // changed order alone is enough to lose the count.
    std::iter_swap(std::find(topLevelSwapped.begin(), topLevelSwapped.end(), &tree["moved"]),
                   std::find(topLevelSwapped.begin(), topLevelSwapped.end(), &tree["top"]));

    const struct
    {
        const char* name;
        // The cases hold references, so the lists above must stay alive and unchanged while the
        // loop runs.
        const std::vector<FileSystemObject*>& selection;
        // The direction is set in every case. This value only tells whether the statistics are
        // expected as a by-product.
        bool counted; // else the window needs a walk of its own
    } cases[] = {
        {"every row", all, true},
        {"every row, a folder's row after one of its content", childFirst, false},
        {"every row, one twice", twice, false},
        {"every row but one", allButOne, false},
        {"every row, top-level rows in another order", topLevelSwapped, false},
    };
    for (const auto& c : cases)
        for (const SyncDirection direction : {SyncDirection::left, SyncDirection::none, SyncDirection::right})
        {
            // Each call resolves the conflict and includes the excluded items, so the starting
            // state is restored for all 15 combinations of case and direction.
            tree["top"].setSyncDirConflict("undecided");
            tree["same/newer"].setActive(false);
            tree["gone/deep/b"].setActive(false);
            for (const char* path : {"gone/a", "gone/deep/b", "same/old"}) // the folder's content goes right until the walk
                tree[path].setSyncDir(SyncDirection::right);
            // Confirms that the conflict on "top" is back before the walk. Without it, the
            // comparison would no longer cover a conflict being resolved.
            ASSERT_EQ(SyncStatistics(whole).conflictCount(), 1);
            const std::string what = std::string(c.name) + ", direction " + std::to_string(static_cast<int>(direction));

            std::optional<SyncStatistics> fused;
            // Two excluded items are in every one of the selections, so inclusion is the result
            // whether or not the statistics can be counted.
            EXPECT_EQ(setSyncDirectionOfSelection(c.selection, direction, whole, fused), DirectionChange::inclusion) << what;
            // An empty value is part of the contract: it tells the caller to count for itself,
            // where a partial count would pass for a full one.
            ASSERT_EQ(fused.has_value(), c.counted) << what;
            if (fused)
                expectSameStatistics(*fused, SyncStatistics(whole), what);
        }

    // The rules the fused count must follow, seen in the full count of the last state.
    const SyncStatistics afterRight(whole);
    // "same/old" also exists only on the left and goes right, but it is half of a move and so is
    // missing from these five.
    EXPECT_EQ(afterRight.createCount<SelectSide::right>(), 5); // gone, gone/a, gone/deep, gone/deep/b, link
    EXPECT_EQ(afterRight.deleteCount<SelectSide::right>(), 2); // new, new/c
}

TEST(SelectionOperations, statisticsOfAWalkNeedEveryPairOfTheResult)
{
    const test::Tree first = makeTree({{'f', "a", 'L', 1}});
    const test::Tree second = makeTree({{'f', "b", 'R', 1}});
    std::optional<SyncStatistics> fused;
    std::vector<FileSystemObject*> selection{&first["a"]};
    // The selection covers the first pair completely, but the second pair has a file that the walk
    // never reaches, so no total for the result can be given.
    EXPECT_EQ(setSyncDirectionOfSelection(selection, SyncDirection::right, {first.base, second.base}, fused), DirectionChange::directions);
    EXPECT_FALSE(fused);

    selection.push_back(&second["b"]);
    // Rows of both pairs are now present, in the order of the pairs in the result, and the count
    // spans the two.
    EXPECT_EQ(setSyncDirectionOfSelection(selection, SyncDirection::left, {first.base, second.base}, fused), DirectionChange::directions);
    ASSERT_TRUE(fused);
    expectSameStatistics(*fused, SyncStatistics(FolderComparison{first.base, second.base}), "two pairs");
    // fused still holds the value of the previous call, so the call has to clear it and not merely
    // leave it alone. The return value is directions again although both items already go left.
    EXPECT_EQ(setSyncDirectionOfSelection(selection, SyncDirection::left, {first.base}, fused), DirectionChange::directions);
    EXPECT_FALSE(fused); // an item of another result
}

namespace
{
// A count of its own, item by item from each one's operation, to hold the walk's count against.
struct OwnCount
{
    // Index 0 is the left side and 1 the right, here and in the two arrays below.
    int create[2] = {};
    int update[2] = {};
    int remove[2] = {};
    int64_t bytes = 0;
    uint64_t rows = 0;
    std::set<SyncOperation> operations;

    void add(const FileSystemObject& item)
    {
        ++rows;
        const SyncOperation op = item.getSyncOperation();
        operations.insert(op);
        // Only the file visitor fills the sizes. Folders and links leave both at 0, so creating or
        // overwriting them adds a row and a counter step but no bytes.
        uint64_t sizes[2] = {};
        visitFSObject(item, [](const FolderPair&) {}, [&](const FilePair& file)
        {
            sizes[0] = file.getFileSize<SelectSide::left>();
            sizes[1] = file.getFileSize<SelectSide::right>();
        }, [](const SymlinkPair&) {});
        // Operations without an entry, such as equal, doNothing or the source half of a move,
        // count as a row and nothing else. A move thus counts once, as an update at its target.
        const struct
        {
            SyncOperation op;
            int* counter;
            // Index of the side whose size is added, which is the one opposite the target. A file
            // with 17 bytes on the left and 19 on the right adds 19 for overwriteLeft and 17 for
            // overwriteRight. Renames, moves and deletions copy nothing.
            int copiedFrom; // -1: no bytes
        } table[] = {
            {SyncOperation::createNewLeft, &create[0], 1},  {SyncOperation::createNewRight, &create[1], 0},
            {SyncOperation::overwriteLeft, &update[0], 1},  {SyncOperation::overwriteRight, &update[1], 0},
            {SyncOperation::renameLeft, &update[0], -1},    {SyncOperation::renameRight, &update[1], -1},
            {SyncOperation::moveLeftTo, &update[0], -1},    {SyncOperation::moveRightTo, &update[1], -1},
            {SyncOperation::deleteLeft, &remove[0], -1},    {SyncOperation::deleteRight, &remove[1], -1},
        };
        for (const auto& row : table)
            if (row.op == op)
            {
                ++*row.counter;
                if (row.copiedFrom >= 0)
                    bytes += static_cast<int64_t>(sizes[row.copiedFrom]);
            }
    }

    void expectSame(const SyncStatistics& stats, const std::string& what) const
    {
        for (const SelectSide side : {SelectSide::left, SelectSide::right})
        {
            const int s = side == SelectSide::left ? 0 : 1;
            EXPECT_EQ(stats.createCount(side), create[s]) << what << ", side " << s;
            EXPECT_EQ(stats.updateCount(side), update[s]) << what << ", side " << s;
            EXPECT_EQ(stats.deleteCount(side), remove[s]) << what << ", side " << s;
        }
        EXPECT_EQ(stats.getBytesToProcess(), bytes) << what;
        EXPECT_EQ(stats.rowCount(), rows) << what;
        // The table above has no entry for conflicts, so this counter fits only trees in which
        // none is left.
        EXPECT_EQ(stats.conflictCount(), 0) << what;
    }
};
}

// Sets each direction on every row, then compares two counts with the one made item by item: the
// count gathered during the walk and a fresh count of the result. The sizes in the tree differ
// from each other except for the two halves of the move, so a byte total that uses the wrong side
// or the wrong file does not match.
TEST(SelectionOperations, theWalksCountOfItemsOfEveryOperationEqualsACountOfTheirOwn)
{
    // Files, links and folders missing on either side, differing in content or only in name, equal,
    // and the two halves of a move; each direction gives the operations of its side.
    const test::Tree tree = makeTree({
        {'f', "onlyLeft", 'L', 11},
        {'f', "onlyRight", 'R', 13},
        {'f', "newer", 'B', 17, 0, ContentResult::leftNewer, SyncDirection::none, "", 19},
        {'f', "differs", 'B', 23, 0, ContentResult::different, SyncDirection::none, "", 29},
        {'f', "case", 'B', 31, 0, ContentResult::equal, SyncDirection::none, "CASE"},
        {'f', "same", 'B', 37},
        {'f', "moveA", 'L', 41},
        {'l', "linkLeft", 'L'},
        {'l', "linkRight", 'R'},
        {'l', "linkNewer", 'B', 0, 0, ContentResult::rightNewer},
        {'d', "dirLeft", 'L'},
        {'f', "dirLeft/in", 'L', 43},
        {'d', "dirRight", 'R'},
        {'d', "dirCase", 'B', 0, 0, ContentResult::equal, SyncDirection::none, "DIRCASE"},
        {'f', "dirCase/moveB", 'R', 41},
        {'d', "dirSame"},
        {'f', "dirSame/newer", 'B', 47, 0, ContentResult::rightNewer, SyncDirection::none, "", 53},
    });
    dynamic_cast<FilePair&>(tree["moveA"]).setMovePartner(&dynamic_cast<FilePair&>(tree["dirCase/moveB"]));
    const FolderComparison whole{tree.base};
    const std::vector<FileSystemObject*> all = allRowsInViewOrder(*tree.base);

    std::set<SyncOperation> seen;
    // No state is restored between the rounds: nothing is excluded, and each direction replaces
    // the previous one.
    for (const SyncDirection direction : {SyncDirection::left, SyncDirection::right, SyncDirection::none})
    {
        const std::string what = "direction " + std::to_string(static_cast<int>(direction));
        std::optional<SyncStatistics> fused;
        setSyncDirectionOfSelection(all, direction, whole, fused);
        // The rows are complete and in view order, so the walk has to deliver its count.
        ASSERT_TRUE(fused) << what;

        OwnCount own;
        // This must run after the directions are set, because it reads the operation each item has
        // at that moment.
        for (const FileSystemObject* item : all)
            own.add(*item);
        own.expectSame(*fused, what + ", the walk's count");
        own.expectSame(SyncStatistics(whole), what + ", a count of the result");
        // No single direction produces every operation, so they are gathered over the three
        // rounds.
        seen.insert(own.operations.begin(), own.operations.end());
    }
    // The loop covers the enumerators before unresolvedConflict and expects their values to have
    // no gaps. An operation added among them fails here until the tree has an item that yields it.
    for (int op = 0; op < static_cast<int>(SyncOperation::unresolvedConflict); ++op) // a conflict keeps no count of the walk
        EXPECT_TRUE(seen.contains(static_cast<SyncOperation>(op))) << "no item of operation " << op;
}
