#include "ui/view/file_view.h"
#include "ui/view/row_sort.h"
#include "ui/view/sort_click.h"
#include "ui/view/sorting.h"

#include "ui/view/tests/file_view_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;
using namespace mrq::test;

namespace
{
using Names = std::vector<std::string>;

FileView::SortInfo rimSort(ColumnTypeRim type, bool onLeft, bool ascending) { return {type, onLeft, ascending}; }
}

TEST(ItemNameOrder, filesByNaturalNameThenFoldersThenAbsentThenExpired)
{
    const Tree tree = makeTree({{'f', "b.txt"}, {'d', "A"}, {'f', "right.txt", 'R'}, {'f', "a10.txt"}, {'f', "gone"},
                                {'l', "a2.txt"}, {'d', "B", 'R'}});
    FileView view(FolderComparison{tree.base});
    destroyItem(tree["gone"]);

    struct Case
    {
        bool ascending;
        Names expected; // the two right-only rows in either order, then the expired row
    };
    for (const Case& c : {Case{true, {"a2.txt", "a10.txt", "b.txt", "A"}}, Case{false, {"b.txt", "a10.txt", "a2.txt", "A"}}})
    {
        view.sortRows(ColumnTypeRim::path, ItemPathFormat::itemName, true, c.ascending);
        Names names = namesOf(view.getSortedRows());
        ASSERT_EQ(names.size(), 7u);
        EXPECT_EQ(Names(names.begin(), names.begin() + 4), c.expected) << c.ascending;
        std::sort(names.begin() + 4, names.begin() + 6);
        EXPECT_EQ(Names(names.begin() + 4, names.end()), (Names{"B", "right.txt", "-"})) << c.ascending;
    }

    // on the right side the right-only items are ordered with the rest
    view.sortRows(ColumnTypeRim::path, ItemPathFormat::itemName, false, true);
    EXPECT_EQ(namesOf(view.getSortedRows(), SelectSide::right), (Names{"a2.txt", "a10.txt", "b.txt", "right.txt", "A", "B", "-"}));
}

TEST(ItemNameOrder, namesThatDifferOnlyInCaseAreEqual)
{
    const Tree tree = makeTree({{'f', "Readme"}, {'f', "README"}});
    const LessItemName<SelectSide::left, true> less;
    const FileView::RowRef a(tree["Readme"]);
    const FileView::RowRef b(tree["README"]);
    EXPECT_FALSE(less(a, b));
    EXPECT_FALSE(less(b, a));
}

TEST(SortRows, recordsTheSortFirstAndEmptiesTheVisibleRows)
{
    const Tree tree = makeTree({{'f', "b"}, {'f', "a"}});
    FileView view(FolderComparison{tree.base});
    const auto showAll = [](const FileSystemObject&) { return true; };

    struct Case
    {
        std::function<void()> sort;
        FileView::SortInfo expected;
        Names order;
    };
    const Case cases[] = {
        {[&] { view.sortRows(ColumnTypeRim::path, ItemPathFormat::itemName, false, true); }, rimSort(ColumnTypeRim::path, false, true), {"a", "b"}},
        {[&] { view.sortRows(ColumnTypeCenter::checkbox, false); }, {ColumnTypeCenter::checkbox, false, false}, {"a", "b"}},
        {[&] { view.sortRows(ColumnTypeRim::path, static_cast<ItemPathFormat>(7), true, false); }, rimSort(ColumnTypeRim::path, true, false), {"a", "b"}},
        {[&] { view.sortRows(static_cast<ColumnTypeRim>(9), ItemPathFormat::itemName, true, false); }, rimSort(static_cast<ColumnTypeRim>(9), true, false), {"a", "b"}},
        {[&] { view.sortRows(ColumnTypeRim::path, ItemPathFormat::itemName, true, false); }, rimSort(ColumnTypeRim::path, true, false), {"b", "a"}},
    };
    for (const Case& c : cases)
    {
        view.updateView(showAll);
        ASSERT_EQ(view.rowsOnView(), 2u);
        c.sort();
        EXPECT_EQ(view.rowsOnView(), 0u);
        EXPECT_EQ(view.getRowOfObject(&tree["a"]), -1);
        ASSERT_TRUE(view.getSortInfo());
        EXPECT_EQ(view.getSortInfo()->sortColumn, c.expected.sortColumn);
        EXPECT_EQ(view.getSortInfo()->onLeft, c.expected.onLeft);
        EXPECT_EQ(view.getSortInfo()->ascending, c.expected.ascending);
        EXPECT_EQ(namesOf(view.getSortedRows()), c.order);
    }
    view.removeInvalidRows();
    view.applyDifferenceFilter(true, true, true, true, true, true, true, true);
    EXPECT_EQ(view.getSortInfo()->ascending, false); // filters and clean-up keep the sort state
}

TEST(SortClick, directionOfAClickOnAColumnLabel)
{
    std::optional<FileView::SortInfo> current;
    const auto clickRim = [&](ColumnTypeRim type, bool onLeft)
    {
        const bool ascending = getClickSortAscending(current, type, onLeft);
        current = FileView::SortInfo{type, onLeft, ascending};
        return ascending;
    };
    const auto clickCenter = [&](ColumnTypeCenter type)
    {
        const std::optional<bool> ascending = getClickSortAscending(current, type);
        if (ascending)
            current = FileView::SortInfo{type, false, *ascending};
        return ascending;
    };

    EXPECT_FALSE(clickRim(ColumnTypeRim::size, true));
    EXPECT_TRUE(clickRim(ColumnTypeRim::size, true));
    EXPECT_FALSE(clickRim(ColumnTypeRim::size, false)); // the other side starts again
    EXPECT_FALSE(clickRim(ColumnTypeRim::date, false));
    EXPECT_TRUE(clickRim(ColumnTypeRim::path, false));
    EXPECT_FALSE(clickRim(ColumnTypeRim::path, false));
    EXPECT_TRUE(clickRim(ColumnTypeRim::extension, false));

    EXPECT_EQ(clickCenter(ColumnTypeCenter::category), true);
    EXPECT_EQ(clickCenter(ColumnTypeCenter::category), false);
    EXPECT_EQ(clickCenter(ColumnTypeCenter::category), true);
    EXPECT_EQ(clickCenter(ColumnTypeCenter::action), true);
    EXPECT_EQ(clickCenter(ColumnTypeCenter::checkbox), std::nullopt);
    EXPECT_FALSE(clickRim(ColumnTypeRim::size, true)); // a centre sort names no side column
}

TEST(SortRows, anOrderThatFailsMidwayLosesNoRow)
{
    std::vector<TreeItem> table;
    for (int i = 0; i < 200; ++i)
        table.push_back({'f', "f" + std::to_string((i * 7919) % 200)});
    const Tree tree = makeTree(table);
    FileView view(FolderComparison{tree.base});
    std::vector<FileView::RowRef> rows = view.getSortedRows();
    const Names before = namesOf(rows);

    // Each sort engine with an order whose comparison fails after a number of calls.
    struct Failing
    {
        int* budget;
        void spend() const
        {
            if (--*budget == 0)
                throw std::runtime_error("Error comparing strings:");
        }
        bool operator()(const SortItem& a, const SortItem& b) const
        {
            spend();
            return LessItemName<SelectSide::left, true>()(a, b);
        }
        static TextKey key(const SortItem& item) { return LessItemName<SelectSide::left, true>::key(item); }
        bool lessKey(const TextKey& a, const TextKey& b) const
        {
            spend();
            return LessItemName<SelectSide::left, true>::lessKey(a, b);
        }
        bool lessText(std::string_view a, std::string_view b) const
        {
            spend();
            return LessItemName<SelectSide::left, true>::lessText(a, b);
        }
    };
    const std::pair<const char*, std::function<void(const Failing&, bool)>> engines[] = {
        {"items", [&](const Failing& order, bool stable) { sortRowsByItems(rows, order, stable); }},
        {"keys", [&](const Failing& order, bool stable) { sortRowsByKeys(rows, order, stable); }},
        {"text ranks", [&](const Failing& order, bool stable) { sortRowsByTextRanks(rows, order, stable); }},
    };
    for (const auto& [name, sort] : engines)
        for (bool stable : {false, true})
            for (int after : {1, 50, 500, 1200})
            {
                int budget = after;
                EXPECT_THROW(sort(Failing{&budget}, stable), std::runtime_error) << name << ' ' << after;
                EXPECT_EQ(namesOf(rows), before) << name << ' ' << after;
            }
}
