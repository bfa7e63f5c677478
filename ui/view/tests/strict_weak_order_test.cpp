// Every order of the file view must be a strict weak order, or std::sort may read past the rows. The
// check runs over random mixed trees: files, links and folders, one-sided items, expired rows, names
// equal in the natural order, equal-named sibling folders, and two folder pairs.
#include "ui/view/file_view.h"
#include "ui/view/sorting.h"

#include "ui/view/tests/file_view_testutil.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>

using namespace mrq;
using namespace mrq::test;

namespace
{
// Builds a table in which a parent always precedes its children, since a folder can be picked only
// after it was added. Files and links chosen for later destruction go to destroyable; folders
// never do.
std::vector<TreeItem> makeRandomTable(std::mt19937& rng, std::vector<std::string>& destroyable)
{
    // Chosen for ties and near ties: pairs that differ in case alone, digits that compare as
    // numbers (b2 before B10), and names with a leading or trailing dot for the extension order.
    const char* const names[] = {"a", "A", "b2", "B10", "b10", "x.txt", "X.TXT", "y.mp3", "y.MP10", ".z", "n."};
    const ContentResult contents[] = {ContentResult::equal, ContentResult::leftNewer, ContentResult::rightNewer, ContentResult::different,
                                      ContentResult::invalidDate, ContentResult::conflict};
    const SyncDirection dirs[] = {SyncDirection::none, SyncDirection::left, SyncDirection::right};
    // 'B' is listed twice, so about half of the items exist on both sides and a quarter on each
    // single side.
    const char sides[] = {'B', 'B', 'L', 'R'};
    std::vector<TreeItem> table;
    // The empty string stands for the base folder. It also keeps the list from being empty, which
    // would make the modulo below divide by zero.
    std::vector<std::string> folders{""};
    std::set<std::string> paths; // one item per path: names equal in the natural order differ in case
    for (int i = 0; i < 40; ++i)
    {
        const std::string parent = folders[rng() % folders.size()];
        const std::string path = (parent.empty() ? "" : parent + "/") + names[rng() % std::size(names)];
        // A path drawn twice is skipped, so a table can have fewer than 40 items.
        if (!paths.insert(path).second)
            continue;
        // Indexes the five letters of the literal: two in five are files, two in five folders and
        // one in five links. The modulo stays clear of the terminating zero.
        const char kind = "ffldd"[rng() % 5];
        // Sizes run from 0 to 2 and times from -2 to 2, so that many rows tie. The cast comes
        // before the subtraction because the random value is unsigned and would wrap around
        // instead of going negative.
        TreeItem item{kind, path, sides[rng() % std::size(sides)], rng() % 3, static_cast<int64_t>(rng() % 5) - 2,
                      contents[rng() % std::size(contents)], dirs[rng() % std::size(dirs)]};
        if (kind == 'd')
            folders.push_back(path);
        else if (rng() % 6 == 0)
            destroyable.push_back(path);
        table.push_back(item);
    }
    return table;
}

// Tests the rules of a strict weak order on every pair and triple of rows. The effort grows with
// the cube of the row count: two tables of at most 40 items give up to 80 rows and 512,000
// triples.
template <class Less>
void expectStrictWeakOrder(const Less& less, const std::vector<FileView::RowRef>& rows, const char* name)
{
    const size_t n = rows.size();
    // Holds less(row i, row j) at i * n + j. Each pair is compared once up front, so 80 rows take
    // 6,400 calls of the comparator and the triple loop merely reads the results.
    std::vector<char> lt(n * n);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            lt[i * n + j] = less(rows[i], rows[j]);
    // Two rows are equivalent when neither comes before the other.
    const auto equiv = [&](size_t i, size_t j) { return !lt[i * n + j] && !lt[j * n + i]; };

    for (size_t i = 0; i < n; ++i)
    {
        ASSERT_FALSE(lt[i * n + i]) << name << ": irreflexive at " << i;
        for (size_t j = 0; j < n; ++j)
        {
            ASSERT_FALSE(lt[i * n + j] && lt[j * n + i]) << name << ": asymmetric at " << i << ' ' << j;
            for (size_t k = 0; k < n; ++k)
            {
                ASSERT_FALSE(lt[i * n + j] && lt[j * n + k] && !lt[i * n + k]) << name << ": transitive at " << i << ' ' << j << ' ' << k;
                // Equivalence must be transitive too. An order can pass the three checks above and
                // still fail here, for example when a ties with b and b with c, but a comes before
                // c.
                ASSERT_FALSE(equiv(i, j) && equiv(j, k) && !equiv(i, k)) << name << ": incomparability at " << i << ' ' << j << ' ' << k;
            }
        }
    }
}

// Side and direction are template parameters of the comparators, so each combination is an
// instantiation of its own. The view is not sorted here; the rows are tested in the order it holds
// them.
template <SelectSide side, bool ascending>
void checkSideOrders(const FileView& view)
{
    const std::vector<FileView::RowRef>& rows = view.getSortedRows();
    expectStrictWeakOrder(LessItemName<side, ascending>(), rows, "item name");
    // The path orders also take the folder pairs, since the rows come from two pairs with
    // different base folders.
    expectStrictWeakOrder(LessRelativeFolder<side, ascending>(view.getFolderPairs()), rows, "relative path");
    expectStrictWeakOrder(LessFullPath<side, ascending>(view.getFolderPairs()), rows, "full path");
    expectStrictWeakOrder(LessFilesize<side, ascending>(), rows, "size");
    expectStrictWeakOrder(LessFiletime<side, ascending>(), rows, "date");
    expectStrictWeakOrder(LessExtension<side, ascending>(), rows, "extension");
}

// Twelve seeded views of two random trees each, with the items their tables name destroyed after
// the view took them in: expired rows among the live ones.
void forEachRandomView(const std::function<void(FileView& view)>& check)
{
    // The seed fully determines both trees, so a failure can be repeated with the seed that the
    // trace adds to its message.
    for (unsigned seed = 1; seed <= 12; ++seed)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        std::vector<std::string> destroyFirst;
        std::vector<std::string> destroySecond;
        const Tree first = makeTree(makeRandomTable(rng, destroyFirst), "one", "two");
        // Continues the random sequence of the first table. Swapping the two calls would change
        // the trees of every seed.
        const Tree second = makeTree(makeRandomTable(rng, destroySecond), "", "three");
        FileView view(FolderComparison{first.base, second.base});
        // Has to follow the construction of the view, which would otherwise not hold these rows at
        // all.
        for (const std::string& path : destroyFirst)
            destroyItem(first[path]);
        for (const std::string& path : destroySecond)
            destroyItem(second[path]);
        check(view);
    }
}
}

TEST(FileViewOrders, everyComparatorIsAStrictWeakOrderInBothDirections)
{
    forEachRandomView([](FileView& view)
    {
        checkSideOrders<SelectSide::left, true>(view);
        checkSideOrders<SelectSide::left, false>(view);
        checkSideOrders<SelectSide::right, true>(view);
        checkSideOrders<SelectSide::right, false>(view);
        expectStrictWeakOrder(LessCategory<true>(), view.getSortedRows(), "category");
        expectStrictWeakOrder(LessCategory<false>(), view.getSortedRows(), "category descending");
        expectStrictWeakOrder(LessSyncOperation<true>(), view.getSortedRows(), "action");
        expectStrictWeakOrder(LessSyncOperation<false>(), view.getSortedRows(), "action descending");
    });
}

namespace
{
// The view's sorts read keys; the rows they leave must be in the comparator's order, and the stable
// sorts must keep the previous order of rows the comparator holds equal.
template <class Less>
void expectSortedBy(const Less& less, const std::vector<FileView::RowRef>& before, const std::vector<FileView::RowRef>& after, bool stable,
                    const char* name)
{
    ASSERT_EQ(before.size(), after.size()) << name;
    // Looking at neighbours is enough because the order is transitive, which the test above
    // establishes for the same comparators.
    for (size_t i = 1; i < after.size(); ++i)
        ASSERT_FALSE(less(after[i], after[i - 1])) << name << ": out of order at " << i;
    if (!stable)
        return;
    // Finds the earlier position of a row by its address, since rows that the comparator holds
    // equal cannot be told apart by comparing them.
    const auto placeBefore = [&](const FileView::RowRef& row)
    {
        for (size_t i = 0; i < before.size(); ++i)
            if (before[i].address() == row.address())
                return i;
        return before.size();
    };
    for (size_t i = 1; i < after.size(); ++i)
    {
        // The loop above has ruled out that the later row is less, so if the earlier one is not
        // less either, the two are equal and must stand in the same order as before the sort.
        if (!less(after[i - 1], after[i]))
        {
            ASSERT_LT(placeBefore(after[i - 1]), placeBefore(after[i])) << name << ": equal rows swapped at " << i;
        }
    }
}

// Runs the six sorts of one side on the same view, each starting from the order the previous one
// left. Extension is the one required to be stable; the others may leave equal rows in either
// order.
template <SelectSide side, bool ascending>
void checkSideSorts(FileView& view)
{
    const bool onLeft = side == SelectSide::left;
    const auto check = [&](auto less, ColumnTypeRim column, ItemPathFormat format, bool stable, const char* name)
    {
        // Must be a copy: getSortedRows gives access to the view's own rows, which the next line
        // rearranges.
        const std::vector<FileView::RowRef> before = view.getSortedRows();
        view.sortRows(column, format, onLeft, ascending);
        expectSortedBy(less, before, view.getSortedRows(), stable, name);
    };
    check(LessItemName<side, ascending>(), ColumnTypeRim::path, ItemPathFormat::itemName, false, "item name");
    check(LessExtension<side, ascending>(), ColumnTypeRim::extension, ItemPathFormat::itemName, true, "extension");
    check(LessRelativeFolder<side, ascending>(view.getFolderPairs()), ColumnTypeRim::path, ItemPathFormat::relativePath, false, "relative");
    check(LessFilesize<side, ascending>(), ColumnTypeRim::size, ItemPathFormat::itemName, false, "size");
    check(LessFullPath<side, ascending>(view.getFolderPairs()), ColumnTypeRim::path, ItemPathFormat::fullPath, false, "full path");
    check(LessFiletime<side, ascending>(), ColumnTypeRim::date, ItemPathFormat::itemName, false, "date");
}

template <bool ascending>
void checkCenterSorts(FileView& view)
{
    std::vector<FileView::RowRef> before = view.getSortedRows();
    view.sortRows(ColumnTypeCenter::category, ascending);
    expectSortedBy(LessCategory<ascending>(), before, view.getSortedRows(), true, "category");
    // Taken anew, because the action sort has to keep equal rows in the order the category sort
    // left, not in the one from before it.
    before = view.getSortedRows();
    view.sortRows(ColumnTypeCenter::action, ascending);
    expectSortedBy(LessSyncOperation<ascending>(), before, view.getSortedRows(), true, "action");
}
}

TEST(FileViewOrders, theViewsSortsFollowTheComparators)
{
    // Sides and directions alternate on one view, so each sort meets rows already arranged by a
    // different rule.
    forEachRandomView([](FileView& view)
    {
        checkSideSorts<SelectSide::left, true>(view);
        checkCenterSorts<true>(view);
        checkSideSorts<SelectSide::right, false>(view);
        checkCenterSorts<false>(view);
        checkSideSorts<SelectSide::left, false>(view);
        checkSideSorts<SelectSide::right, true>(view);
        // After all the sorts the view must still hold as many rows as it counts in total, expired
        // ones included.
        EXPECT_EQ(view.rowsTotal(), view.getSortedRows().size());
    });
}
