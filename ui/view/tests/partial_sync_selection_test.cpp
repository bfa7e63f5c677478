// Synchronising a selection, the model side: the folder pairs with something to do, and exclusions
// that come back exactly, also for items the run removed meanwhile.
#include "ui/view/partial_sync_selection.h"

#include "ui/view/selection_operations.h"
#include "ui/view/tests/file_view_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;
using mrq::test::makeTree;

namespace
{
// Each call builds separate items, so a test can change flags or destroy items without touching
// another tree of the same names.
test::Tree sampleTree()
{
    return makeTree({
        {'f', "copy", 'L', 1, 0, ContentResult::equal, SyncDirection::right},
        {'f', "same"},
        {'f', "idle", 'L', 1, 0, ContentResult::equal, SyncDirection::none},
        {'d', "gone", 'L', 0, 0, ContentResult::equal, SyncDirection::right},
        {'f', "gone/out", 'L', 1, 0, ContentResult::equal, SyncDirection::right},
        {'f', "other", 'L', 1, 0, ContentResult::equal, SyncDirection::right},
        {'f', "conflict", 'B', 1, 0, ContentResult::leftNewer},
    });
}
}

TEST(PartialSyncSelection, onlyPairsWithSomethingToDo)
{
    // Both trees hold the same names, so it is the item's address that tells the pairs apart.
    const test::Tree first = sampleTree();
    const test::Tree second = sampleTree();
    const FolderComparison result = {first.base, second.base};

    // The first pair is selected too, but only through an equal file, so just index 1 remains.
    EXPECT_EQ(getFolderPairsToSync(result, {&second["copy"], &first["same"]}), (std::vector<size_t>{1}));
    // The asserted operation makes sure that the next check really meets an unresolved conflict.
    first["conflict"].setSyncDirConflict("no direction");
    ASSERT_EQ(first["conflict"].getSyncOperation(), SyncOperation::unresolvedConflict);
    EXPECT_EQ(getFolderPairsToSync(result, {&first["same"], &first["idle"], &first["conflict"], &second["same"]}),
              std::vector<size_t>{}); // equal, do nothing, conflict
    // The selection names the second pair first; the result is still in ascending order.
    EXPECT_EQ(getFolderPairsToSync(result, {&second["copy"], &first["copy"]}), (std::vector<size_t>{0, 1}));
}

TEST(PartialSyncSelection, exclusionsComeBackExactly)
{
    const test::Tree tree = sampleTree();
    // One exclusion lies outside the later selection and one inside it, so both ways through the
    // scope are covered.
    tree["other"].setActive(false);
    tree["idle"].setActive(false);
    {
        // The flags are changed for the lifetime of this object and put back when the block ends,
        // so the checks inside and after the block see different states.
        const SelectionOnlyInclusion scope({tree.base}, expandSelectionForPartialSync({&tree["copy"], &tree["idle"]}));
        EXPECT_TRUE(tree["copy"].isActive());
        EXPECT_FALSE(tree["idle"].isActive()); // excluded before: stays out of the run
        EXPECT_FALSE(tree["same"].isActive());
        EXPECT_FALSE(tree["gone/out"].isActive());
    }
    // The unselected items "same" and "gone/out" are active again, while the two exclusions made
    // before the scope remain.
    EXPECT_TRUE(tree["copy"].isActive());
    EXPECT_TRUE(tree["same"].isActive());
    EXPECT_TRUE(tree["gone/out"].isActive());
    EXPECT_FALSE(tree["other"].isActive());
    EXPECT_FALSE(tree["idle"].isActive());
}

TEST(PartialSyncSelection, itemsTheRunRemovedAreSkipped)
{
    const test::Tree tree = sampleTree();
    tree["gone/out"].setActive(false);
    // Taken while the item still exists, so that its end can be observed without touching a
    // dangling reference.
    const ItemRef removed(tree["gone/out"]);
    {
        const SelectionOnlyInclusion scope({tree.base}, expandSelectionForPartialSync({&tree["gone"]}));
        // The file goes with its folder, so the scope ends with an excluded item missing and must
        // not reach for it.
        test::destroyItem(tree["gone"]); // the run deleted the folder with the excluded file in it
        ASSERT_TRUE(removed.expired());
    }
    // "copy" was outside the selection and becomes active again, so the missing item does not stop
    // the others from being restored.
    EXPECT_TRUE(tree["copy"].isActive());
    EXPECT_EQ(tree.base->subfolders().size(), 0u);
}
