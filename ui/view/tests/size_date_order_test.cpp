/*
 * Checks the size and date columns of the file view on small fixed trees, both through
 * FileView::sortRows and by calling the size comparator directly. The direction reverses only the
 * items that have a value to compare; the groups behind them keep their places. For sizes these
 * are links, folders, items absent on the sorted side and expired rows, while for dates the links
 * are ranked among the files. One view serves several sorts in a row, so every sort starts from
 * the order the previous one left.
 */
#include "ui/view/file_view.h"
#include "ui/view/sorting.h"

#include "ui/view/tests/file_view_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;
using namespace mrq::test;

namespace
{
using Names = std::vector<std::string>;

// Sorts the view in place and reads the names from the side that was sorted. A row without an item
// on that side still has a name, and an expired row gives "-".
Names sortedNames(FileView& view, ColumnTypeRim column, bool onLeft, bool ascending)
{
    view.sortRows(column, ItemPathFormat::itemName, onLeft, ascending);
    return namesOf(view.getSortedRows(), onLeft ? SelectSide::left : SelectSide::right);
}
}

TEST(SizeOrder, filesBySizeThenLinksFoldersAbsentAndExpired)
{
    // "mid" has 50 bytes on the left and 5000 on the right, and "other" exists on the right only,
    // so the two sides must give different orders.
    const Tree tree = makeTree({{'d', "D"}, {'f', "big", 'B', 900}, {'l', "link"}, {'f', "empty", 'B', 0}, {'f', "other", 'R', 1},
                                {'f', "mid", 'B', 50, 0, ContentResult::different, SyncDirection::none, "", 5000}, {'f', "gone", 'B', 3}});
    FileView view(FolderComparison{tree.base});
    // Destroyed after the view took it in: the row stays, but its item is gone.
    destroyItem(tree["gone"]);

    struct Case
    {
        bool onLeft;
        bool ascending;
        Names expected;
    };
    // On the left the sizes are 0, 50 and 900, with "other" absent and therefore behind the
    // folder. On the right they are 0, 1, 900 and 5000, so "other" moves up and "mid" becomes the
    // largest.
    const Case cases[] = {
        {true, true, {"empty", "mid", "big", "link", "D", "other", "-"}},
        {true, false, {"big", "mid", "empty", "link", "D", "other", "-"}},
        {false, true, {"empty", "other", "big", "mid", "link", "D", "-"}},
        {false, false, {"mid", "big", "other", "empty", "link", "D", "-"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sortedNames(view, ColumnTypeRim::size, c.onLeft, c.ascending), c.expected) << c.onLeft << c.ascending;
}

// Equal sizes are equal for the order, whatever the names; the unstable sort may put either first.
TEST(SizeOrder, filesOfEqualSizeAreEqual)
{
    const Tree tree = makeTree({{'f', "a", 'B', 7}, {'f', "b", 'B', 7}, {'f', "c", 'B', 8}});
    const SortItem a = makeSortItem(&tree["a"]);
    const SortItem b = makeSortItem(&tree["b"]);
    const SortItem c = makeSortItem(&tree["c"]);
    // Files a and b have 7 bytes and c has 8. Neither of the equal two may come before the other
    // in either direction; only the comparisons with c turn around.
    const auto expectEqualPairAndOrder = [&](const auto& less, bool ascending)
    {
        EXPECT_FALSE(less(a, b)) << ascending;
        EXPECT_FALSE(less(b, a)) << ascending;
        EXPECT_EQ(less(a, c), ascending);
        EXPECT_EQ(less(c, b), !ascending);
    };
    expectEqualPairAndOrder(LessFilesize<SelectSide::left, true>(), true);
    expectEqualPairAndOrder(LessFilesize<SelectSide::left, false>(), false);
    expectEqualPairAndOrder(LessFilesize<SelectSide::right, true>(), true);

    FileView view(FolderComparison{tree.base});
    const Names names = sortedNames(view, ColumnTypeRim::size, true, true);
    // Only the last place is certain, as a and b may come out in either order.
    EXPECT_EQ(names.back(), "c");
}

TEST(DateOrder, filesAndLinksTogetherBySignedTime)
{
    // Times before 1970 are negative. If they were compared as unsigned numbers, -86400 would come
    // after "now" instead of first.
    const Tree tree = makeTree({{'d', "D"}, {'f', "now", 'B', 1, 1'700'000'000}, {'l', "oldLink", 'B', 0, 10},
                                {'f', "before1970", 'B', 1, -86400}, {'f', "other", 'R', 1, -999'999'999}, {'f', "mid", 'B', 1, 5000},
                                {'f', "gone", 'B', 1, 1}});
    FileView view(FolderComparison{tree.base});
    destroyItem(tree["gone"]);

    EXPECT_EQ(sortedNames(view, ColumnTypeRim::date, true, true), (Names{"before1970", "oldLink", "mid", "now", "D", "other", "-"}));
    EXPECT_EQ(sortedNames(view, ColumnTypeRim::date, true, false), (Names{"now", "mid", "oldLink", "before1970", "D", "other", "-"}));
    EXPECT_EQ(sortedNames(view, ColumnTypeRim::date, false, true), (Names{"other", "before1970", "oldLink", "mid", "now", "D", "-"}));
}
