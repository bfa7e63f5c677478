// The overview tree's model: what each row counts under a filter, the percentages of a level, the
// orders, the expansion kept across a refilter, and rows whose folders the model destroyed.
#include "ui/view/tree_view.h"

#include "base/sync/sync_statistics.h"
#include "base/tests/model_testutil.h"
#include "ui/view/tests/file_view_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

using namespace mrq;
using namespace mrq::test;

namespace
{
using State = TreeView::RowState;
const TreeView::SortOrder byName{ColumnTypeTree::folder, true};

// The first flag admits excluded items, the second left-only ones and the seventh equal ones; the
// tests below rely on these positions.
void showAll(TreeView& view) { view.applyDifferenceFilter(true, true, true, true, true, true, true, true); }

// Finds the kind of row by its dynamic type. A node that is neither a pair nor a folder is the row
// for loose files. The folder pair is dereferenced, so callers must pass a node whose folder still
// exists.
std::string rowText(const TreeView::Node& node)
{
    if (const auto* root = dynamic_cast<const TreeView::RootNode*>(&node))
        return kiv::utfConvert<std::string>(root->displayText);
    if (const auto* dir = dynamic_cast<const TreeView::DirNode*>(&node))
        return kiv::utfConvert<std::string>(TreeView::getFolderRowText(*dir->folderPair));
    return "Files";
}

// One line per row: indentation by depth, text, items, bytes, share and the expander state.
std::vector<std::string> describe(const TreeView& view)
{
    std::vector<std::string> lines;
    for (size_t row = 0; row < view.rowsTotal(); ++row)
    {
        const auto node = view.getNodeOfRow(row);
        // A row whose folder was destroyed has no node. It prints as "-" so that its position
        // stays visible in the expected lines.
        if (!node)
        {
            lines.push_back("-");
            continue;
        }
        const char* state = node->state == State::expanded ? " -" : node->state == State::reduced ? " +" : "";
        lines.push_back(std::string(2 * node->depth, ' ') + rowText(*node) + " " + std::to_string(node->items) + " " +
                        std::to_string(node->bytes) + " " + std::to_string(node->share) + "%" + state);
    }
    return lines;
}

using Lines = std::vector<std::string>;
}

TEST(TreeView, CountsPerFolderWithFilesRowsOnlyBesideSubfolders)
{
    // A counts itself, a1, B and b1: 4 items with 30 + 40 = 70 bytes. The loose files are top and
    // link with 20 bytes. Of 90 bytes in all, 70 give 78% and 20 give 22%.
    const Tree tree = makeTree({
        {'f', "top", 'B', 10, 0, ContentResult::equal, SyncDirection::none, "", 20}, // the larger side counts
        {'l', "link", 'B'},                                                            // an item without bytes
        {'d', "A"},
        {'f', "A/a1", 'R', 30},
        {'d', "A/B"},
        {'f', "A/B/b1", 'B', 40},
        {'d', "Empty"}, // passes itself: 1 item, 0 bytes
    });
    TreeView view({tree.base}, byName);
    EXPECT_EQ(view.rowsTotal(), 0u); // until a filter is applied
    showAll(view);
    EXPECT_EQ(describe(view), (Lines{"A 4 70 78% +", "Empty 1 0 0%", "Files 2 20 22%"}));

    view.expandRow(0);
    // Shares are relative to the siblings, not to the whole tree: inside A, 40 of 70 bytes are 57%
    // and 30 are 43%.
    EXPECT_EQ(describe(view), (Lines{"A 4 70 78% -", "  B 2 40 57%", "  Files 1 30 43%", "Empty 1 0 0%", "Files 2 20 22%"}));
    EXPECT_EQ(view.getRowState(1), State::empty); // B only holds files: no expander, no Files row
    view.collapseRow(0);
    EXPECT_EQ(describe(view), (Lines{"A 4 70 78% +", "Empty 1 0 0%", "Files 2 20 22%"}));
    // A row number past the end is allowed and gives the empty state, or no node.
    EXPECT_EQ(view.getRowState(99), State::empty);
    EXPECT_FALSE(view.getNodeOfRow(99));
}

TEST(TreeView, OnlyPassingItemsCountExcludedOnesOnlyWhenShown)
{
    Tree tree = makeTree({
        {'d', "Skip", 'B'},                                  // equal: filtered out, but holds a left-only file
        {'f', "Skip/new", 'L', 5, 0, ContentResult::equal},
        {'f', "Skip/same", 'B', 7},
        {'f', "gone", 'L', 11},
        {'f', "off", 'L', 13},
    });
    tree["off"].setActive(false);
    TreeView view({tree.base}, byName);

    struct Case
    {
        bool showExcluded;
        Lines rows;
    };
    // Skip does not count itself, so it has 1 item of 5 bytes and stays only for the file inside
    // it. Of 16 bytes that is 31%. Showing excluded items adds the 13 bytes of "off", and 5 of 29
    // bytes become 17%.
    const Case cases[] = {
        {false, {"Skip 1 5 31%", "Files 1 11 69%"}},
        {true, {"Skip 1 5 17%", "Files 2 24 83%"}},
    };
    for (const Case& c : cases)
    {
        // left only, nothing else
        view.applyDifferenceFilter(c.showExcluded, true, false, false, false, false, false, false);
        EXPECT_EQ(describe(view), c.rows) << c.showExcluded;
    }
}

// The sizes 1, 2, 4 and 8 make each sum unique, so the byte count of the row tells exactly which
// files passed; 15 means all four.
TEST(TreeView, ActionFilterAdmitsByOperation)
{
    Tree tree = makeTree({
        {'f', "create", 'L', 1, 0, ContentResult::equal, SyncDirection::right},
        {'f', "delete", 'L', 2, 0, ContentResult::equal, SyncDirection::left},
        {'f', "update", 'B', 4, 0, ContentResult::leftNewer, SyncDirection::right},
        {'f', "same", 'B', 8},
    });
    TreeView view({tree.base}, byName);
    const auto filesRowBytes = [&] {
        const auto node = view.getNodeOfRow(0);
        // The node is read only when exactly one row exists, so an empty view gives 0 instead of a
        // null dereference.
        return view.rowsTotal() == 1 ? node->bytes : 0;
    };
    struct Case
    {
        std::array<bool, 10> flags;
        uint64_t bytes;
    };
    const Case cases[] = {
        {{false, false, true, false, false, false, false, false, false, false}, 1},  // create right
        {{false, false, false, true, false, false, false, false, false, false}, 2},  // delete left
        {{false, false, false, false, false, false, true, false, false, false}, 4},  // update right
        {{false, false, false, false, false, false, false, false, true, false}, 8},  // equal
        {{false, true, true, true, true, true, true, true, true, true}, 15},
    };
    for (const Case& c : cases)
    {
        const auto& f = c.flags;
        view.applyActionFilter(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9]);
        EXPECT_EQ(filesRowBytes(), c.bytes);
    }
}

TEST(TreeView, PairRowsOnlyWithMoreThanOneConfiguredPair)
{
    const Tree first = makeTree({{'f', "x", 'B', 3}}, "left", "right");
    const Tree second = makeTree({{'f', "y", 'B', 5}}, "left2", "right2");
    const Tree unset = makeTree({{'f', "z", 'B', 7}}, "", "");
    const Tree nothingPasses = makeTree({{'f', "w", 'L', 9}}, "left3", "right3");

    // The pair without folders does not count as configured: there is no pair row, and its 7 bytes
    // are missing from the total.
    TreeView onePair({first.base, unset.base}, byName);
    showAll(onePair);
    EXPECT_EQ(describe(onePair), Lines{"Files 1 3 100%"});

    TreeView twoPairs({first.base, nothingPasses.base}, byName);
    // The second pair has only a left-only file, so its row vanishes. The first still gets a pair
    // row, because the number of configured pairs decides, not the number of visible ones.
    twoPairs.applyDifferenceFilter(false, false, false, false, false, false, true, false); // equal only
    ASSERT_EQ(twoPairs.rowsTotal(), 1u);
    const auto root = twoPairs.getNodeOfRow(0);
    // Ends the test if the row is of another kind, since the static_cast below does not check.
    ASSERT_TRUE(dynamic_cast<TreeView::RootNode*>(root.get()));
    EXPECT_EQ(root->share, 100);
    EXPECT_EQ(root->state, State::empty);
    EXPECT_EQ(static_cast<TreeView::RootNode&>(*root).baseFolderPair, first.base.get());

    TreeView both({first.base, second.base}, {ColumnTypeTree::bytes, false});
    showAll(both);
    EXPECT_EQ(describe(both).size(), 2u);
    EXPECT_EQ(both.getNodeOfRow(0)->bytes, 5u);
}

// The filters' walk counts every item of the result, whatever they show, as SyncStatistics counts
// the result on its own: counts, bytes, rows, and the conflict texts in the same order.
TEST(TreeView, TheFilterWalkCountsTheStatisticsOfTheWholeResult)
{
    Tree first = makeTree({
        {'f', "create", 'L', 1, 0, ContentResult::equal, SyncDirection::right},
        {'f', "delete", 'L', 2, 0, ContentResult::equal, SyncDirection::left},
        {'l', "link", 'R', 0, 0, ContentResult::equal, SyncDirection::right},
        {'d', "A", 'L', 0, 0, ContentResult::equal, SyncDirection::right},
        {'f', "A/update", 'B', 4, 0, ContentResult::leftNewer, SyncDirection::right},
        {'f', "A/conflict 1", 'B', 8, 0, ContentResult::different},
        {'d', "A/B"},
        {'f', "A/B/conflict 2", 'B', 16, 0, ContentResult::different},
        {'f', "off", 'L', 32, 0, ContentResult::equal, SyncDirection::right},
    }, "left", "right");
    first["A/conflict 1"].setSyncDirConflict("first");
    first["A/B/conflict 2"].setSyncDirConflict("second");
    first["off"].setActive(false);
    const Tree second = makeTree({{'f', "later", 'R', 64, 0, ContentResult::equal, SyncDirection::left}}, "left2", "right2");
    const FolderComparison result = {first.base, second.base};
    // The reference is computed from the same folders without a view. The conflict count is
    // asserted first so that the comparison of conflict texts has something to compare.
    const SyncStatistics alone(result);
    ASSERT_EQ(alone.conflictCount(), 2);

    TreeView view(result, byName);
    EXPECT_TRUE(view.covers(result));
    const auto expectSame = [&](const SyncStatistics& walked, const char* filter) { expectSameStatistics(walked, alone, filter); };
    // Each filter call fills a fresh object, so no counts carry over from one walk to the next.
    SyncStatistics showingNothing;
    view.applyDifferenceFilter(false, false, false, false, false, false, false, false, &showingNothing);
    expectSame(showingNothing, "nothing shown");
    SyncStatistics showingAll;
    view.applyDifferenceFilter(true, true, true, true, true, true, true, true, &showingAll);
    expectSame(showingAll, "all shown");
    SyncStatistics byAction;
    view.applyActionFilter(false, true, false, false, false, false, false, false, false, true, &byAction);
    expectSame(byAction, "action view");

    // a view of other pairs, of these in another order, or one that leaves a pair out covers no other result
    EXPECT_FALSE(view.covers({first.base}));
    EXPECT_FALSE(view.covers({second.base, first.base}));
    EXPECT_FALSE(view.covers({first.base, second.base, first.base}));
    const Tree unset = makeTree({{'f', "z", 'B', 7}}, "", "");
    // The view leaves out the pair without folders, so its walk cannot stand for the whole result,
    // not even for the list it was built from.
    EXPECT_FALSE(TreeView({first.base, unset.base}, byName).covers({first.base, unset.base}));
}

TEST(TreeView, PercentagesAddUpToAHundred)
{
    struct Case
    {
        std::vector<uint64_t> values;
        std::vector<int> shares;
    };
    // Three equal values give 33% each, and the missing point goes to the first. All zeros stay 0
    // without a division by zero. The two huge values still fit into 64 bits when added, but
    // multiplying either by 100 would overflow.
    const Case cases[] = {
        {{1, 1, 1}, {34, 33, 33}},
        {{0, 0}, {0, 0}},
        {{1, 3}, {25, 75}},
        {{5}, {100}},
        {{}, {}},
        {{1, 0, 998}, {0, 0, 100}},
        {{UINT64_MAX / 2, UINT64_MAX / 2}, {50, 50}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(assignPercentages(c.values), c.shares);
}

// Natural order ignores case and compares digits as numbers, so Photo2 comes before photo10.
TEST(TreeView, NameOrderIsNaturalWithFilesLastBothWays)
{
    const Tree tree = makeTree({
        {'f', "file", 'B', 50},
        {'d', "photo10"},
        {'f', "photo10/a", 'B', 1},
        {'d', "Photo2"},
        {'f', "Photo2/a", 'B', 100},
        {'d', "album"},
        {'f', "album/a", 'B', 10},
    });
    TreeView view({tree.base}, {ColumnTypeTree::folder, true});
    showAll(view);
    const auto names = [&] {
        std::vector<std::string> result;
        for (size_t row = 0; row < view.rowsTotal(); ++row)
            result.push_back(rowText(*view.getNodeOfRow(row)));
        return result;
    };
    EXPECT_EQ(names(), (Lines{"album", "Photo2", "photo10", "Files"}));
    view.setSortOrder({ColumnTypeTree::folder, false});
    EXPECT_EQ(names(), (Lines{"photo10", "Photo2", "album", "Files"}));
    view.setSortOrder({ColumnTypeTree::bytes, false});
    // By bytes the Files row gets no special place: 100, 50, 10, 1 puts it second.
    EXPECT_EQ(names(), (Lines{"Photo2", "Files", "album", "photo10"}));
    view.setSortOrder({ColumnTypeTree::itemCount, true});
    EXPECT_EQ(view.getSortOrder(), (TreeView::SortOrder{ColumnTypeTree::itemCount, true}));
    EXPECT_EQ(names().size(), 4u);
}

TEST(TreeView, RefilterReopensWhatWasExpandedNestedOnesIncluded)
{
    const Tree tree = makeTree({
        {'d', "A"},
        {'d', "A/B"},
        {'d', "A/B/C"},
        {'f', "A/B/C/c", 'B', 1},
        {'f', "A/B/b", 'L', 2},
        {'d', "D"},
        {'d', "D/E"},
        {'f', "D/E/e", 'B', 3},
    });
    // Row numbers shift with every expansion, so the order of these calls matters. After A and B
    // are open the rows are A, B, C, Files and D, which makes D the last one. Opening D adds E
    // below it, and D is then the last but one.
    TreeView view({tree.base}, byName);
    showAll(view);
    view.expandRow(0);        // A
    view.expandRow(1);        // A/B
    view.expandRow(view.rowsTotal() - 1); // D
    view.collapseRow(view.rowsTotal() - 2); // D again: D/E stays closed within it
    view.expandRow(view.rowsTotal() - 1);
    const Lines before = describe(view);
    // A's 5 items are A, B, C, c and b. C and E hold only files and therefore have no expander.
    EXPECT_EQ(before, (Lines{"A 5 3 50% -", "  B 4 3 100% -", "    C 2 1 33%", "    Files 1 2 67%", "D 3 3 50% -", "  E 2 3 100%"}));

    showAll(view);
    EXPECT_EQ(describe(view), before);

    // Left only: C no longer has anything that passes; B keeps its file.
    view.applyDifferenceFilter(false, true, false, false, false, false, false, false);
    // Only b still passes, and the folders, equal on both sides, no longer count themselves. A
    // stays expanded. B loses its expander because without C it has no subfolder left, and D is
    // gone.
    EXPECT_EQ(describe(view), (Lines{"A 1 2 100% -", "  B 1 2 100%"}));
}

TEST(TreeView, FolderTextShowsBothNamesWhenTheyDiffer)
{
    const Tree tree = makeTree({{'d', "Docs"}, {'d', "Other", 'B', 0, 0, ContentResult::equal, SyncDirection::none, "Other2"},
                                {'d', "LeftOnly", 'L'}});
    // A name that exists on one side only, or is the same on both, is shown once. The bar appears
    // only between two different names.
    EXPECT_EQ(TreeView::getFolderRowText(static_cast<const FolderPair&>(tree["Docs"])), L"Docs");
    EXPECT_EQ(TreeView::getFolderRowText(static_cast<const FolderPair&>(tree["Other"])), L"Other | Other2");
    EXPECT_EQ(TreeView::getFolderRowText(static_cast<const FolderPair&>(tree["LeftOnly"])), L"LeftOnly");
}

TEST(TreeView, FilesNodeListsPassingFilesThenLinks)
{
    Tree tree = makeTree({{'l', "l1", 'B'}, {'f', "f1", 'B', 1}, {'f', "f2", 'L', 2}, {'l', "l2", 'L'}, {'d', "D"}, {'f', "D/x", 'B', 4}});
    TreeView view({tree.base}, byName);
    view.applyDifferenceFilter(false, false, false, false, false, false, true, false); // equal only
    ASSERT_EQ(describe(view), (Lines{"D 2 4 80%", "Files 2 1 20%"}));
    const auto node = view.getNodeOfRow(1);
    const auto& files = dynamic_cast<const TreeView::FilesNode&>(*node).fileItems;
    // The file comes first although the link was added before it. The left-only f2 and l2 are
    // missing because the list holds only what passed the filter.
    EXPECT_EQ(files, (std::vector<FileSystemObject*>{&tree["f1"], &tree["l1"]}));
}

TEST(TreeView, DestroyedFoldersGiveNoNodeAndSortLast)
{
    Tree tree = makeTree({{'d', "a"}, {'f', "a/x", 'B', 1}, {'d', "b"}, {'f', "b/y", 'B', 2}, {'d', "c"}, {'f', "c/z", 'B', 3}});
    TreeView view({tree.base}, byName);
    showAll(view);
    // The view is not told about this and keeps its rows; the lost folder shows only when a node
    // is asked for.
    destroyItem(tree["a"]);
    EXPECT_FALSE(view.getNodeOfRow(0));
    view.setSortOrder(byName);
    // Sorting does not recount. The shares still refer to all 6 bytes, including the destroyed
    // folder's one: 2 of 6 is 33% and 3 of 6 is 50%.
    EXPECT_EQ(describe(view), (Lines{"b 2 2 33%", "c 2 3 50%", "-"}));
    view.setSortOrder({ColumnTypeTree::folder, false});
    // Reversing the order swaps b and c, but the row without a folder stays last.
    EXPECT_EQ(describe(view), (Lines{"c 2 3 50%", "b 2 2 33%", "-"}));
}
