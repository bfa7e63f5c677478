#include "ui/view/icon_work_list.h"

#include "afs/abstract.h"
#include "kiv/utf.h"
#include "ui/view/tests/file_view_testutil.h"

#include <gtest/gtest.h>

#include <set>

using namespace mrq;
using namespace mrq::test;

namespace
{
class FakeIconBuffer : public IconBufferAccess
{
public:
    bool readyForRetrieval(const AbstractPath& item) override { return ready.contains(nameOf(item)); }
    void setWorkload(const std::vector<AbstractPath>& items) override
    {
        std::vector<std::string> names;
        for (const AbstractPath& item : items)
            names.push_back(nameOf(item));
        workLists.push_back(names);
    }
    static std::string nameOf(const AbstractPath& item) { return kiv::utfConvert<std::string>(AFS::getItemName(item)); }

    std::set<std::string> ready;
    std::vector<std::vector<std::string>> workLists;
};

struct Fixture
{
    Tree tree;
    FileView view;
    FakeIconBuffer buffer;

    // files f0 .. f<n-1> in the base folder, on both sides unless listed as left-only
    explicit Fixture(size_t n, const std::set<size_t>& leftOnly = {}) : tree(makeTree(files(n, leftOnly))), view(FolderComparison{tree.base})
    {
        view.updateView([](const FileSystemObject&) { return true; });
    }
    static std::vector<TreeItem> files(size_t n, const std::set<size_t>& leftOnly)
    {
        std::vector<TreeItem> items;
        for (size_t i = 0; i < n; ++i)
            items.push_back({'f', "f" + std::to_string(1000 + i), leftOnly.contains(i) ? 'L' : 'B'});
        return items;
    }
};

IconGridSide visibleBlock(SelectSide side, size_t first, size_t count)
{
    IconGridSide grid;
    grid.side = side;
    grid.hasIconBuffer = true;
    grid.visibleFirst = first;
    grid.visibleCount = count;
    return grid;
}

std::string f(size_t row)
{
    return "f" + std::to_string(1000 + row);
}

// The rows of a work list, each with how often it occurs.
std::multiset<std::string> asSet(const std::vector<std::string>& names)
{
    return {names.begin(), names.end()};
}
}

TEST(IconWorkList, prefetchesAtLeastTwentyRowsAboveAndBelowTheVisibleBlock)
{
    struct Case
    {
        size_t visibleFirst;
        size_t visibleCount;
        size_t above; // rows prefetched above the block
        size_t below;
    };
    const Case cases[] = {
        {100, 5, 20, 20},
        {100, 30, 30, 30},
        {10, 5, 10, 20},  // rows above the first are skipped
        {185, 5, 20, 10}, // rows past the end likewise
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.visibleCount);
        Fixture fx(200);
        IconGridSide left = visibleBlock(SelectSide::left, c.visibleFirst, c.visibleCount);
        IconGridSide right;
        EXPECT_TRUE(loadIconsStep(fx.view, left, right, fx.buffer));
        ASSERT_EQ(fx.buffer.workLists.size(), 1u);
        std::multiset<std::string> expected;
        for (size_t i = 1; i <= c.above; ++i)
            expected.insert(f(c.visibleFirst - i));
        for (size_t i = 0; i < c.below; ++i)
            expected.insert(f(c.visibleFirst + c.visibleCount + i));
        EXPECT_EQ(asSet(fx.buffer.workLists[0]), expected);
    }
}

TEST(IconWorkList, theWorkerLoadsVisibleLeftThenVisibleRightThenTheNearestPrefetchRows)
{
    Fixture fx(100);
    std::vector<char> pendingLeft(100, 0);
    std::vector<char> pendingRight(100, 0);
    for (size_t row : {50, 51, 52})
        pendingLeft[row] = pendingRight[row] = 1;

    IconGridSide left = visibleBlock(SelectSide::left, 50, 3);
    left.drawnFirst = 50;
    left.drawnCount = 3;
    left.pendingIconRows = &pendingLeft;
    IconGridSide right = left;
    right.side = SelectSide::right;
    right.pendingIconRows = &pendingRight;

    loadIconsStep(fx.view, left, right, fx.buffer);
    ASSERT_EQ(fx.buffer.workLists.size(), 1u);
    std::vector<std::string> loadOrder(fx.buffer.workLists[0].rbegin(), fx.buffer.workLists[0].rend());
    ASSERT_EQ(loadOrder.size(), 6u + 2 * 40u);
    // visible, from the middle of the block outward: left, then right
    EXPECT_EQ(std::vector<std::string>(loadOrder.begin(), loadOrder.begin() + 6),
              (std::vector<std::string>{f(51), f(52), f(50), f(51), f(52), f(50)}));
    // then the prefetch, nearest first: first below, first above (both grids at each distance)
    EXPECT_EQ(asSet({loadOrder.begin() + 6, loadOrder.begin() + 10}), asSet({f(53), f(53), f(49), f(49)}));
    EXPECT_EQ(asSet({loadOrder.begin() + 10, loadOrder.begin() + 14}), asSet({f(54), f(54), f(48), f(48)}));
    EXPECT_EQ(loadOrder.back(), f(30));
}

TEST(IconWorkList, aReadyIconRepaintsItsCellOnceAndAnEmptyListStopsTheTimer)
{
    Fixture fx(3, {1});
    for (size_t row = 0; row < 3; ++row)
        fx.buffer.ready.insert(f(row));
    std::vector<char> pendingLeft(3, 1);
    std::vector<char> pendingRight(3, 1);
    std::vector<size_t> repaintedLeft;
    std::vector<size_t> repaintedRight;

    IconGridSide left = visibleBlock(SelectSide::left, 0, 3);
    left.drawnCount = 3;
    left.pendingIconRows = &pendingLeft;
    left.refreshIconCell = [&](size_t row) { repaintedLeft.push_back(row); };
    IconGridSide right = left;
    right.side = SelectSide::right;
    right.pendingIconRows = &pendingRight;
    right.refreshIconCell = [&](size_t row) { repaintedRight.push_back(row); };

    EXPECT_FALSE(loadIconsStep(fx.view, left, right, fx.buffer)); // nothing missing: the timer stops
    EXPECT_EQ(fx.buffer.workLists, (std::vector<std::vector<std::string>>{{}}));
    EXPECT_EQ(std::set<size_t>(repaintedLeft.begin(), repaintedLeft.end()), (std::set<size_t>{0, 1, 2}));
    EXPECT_EQ(repaintedRight.size(), 2u); // row 1 is missing on the right: no icon there
    EXPECT_EQ(pendingLeft, (std::vector<char>{0, 0, 0}));
    EXPECT_EQ(pendingRight, (std::vector<char>{0, 1, 0}));

    loadIconsStep(fx.view, left, right, fx.buffer);
    EXPECT_EQ(repaintedLeft.size(), 3u); // flags cleared: no second repaint
}

TEST(IconWorkList, foldersAndSidesWithoutBufferGetNoWork)
{
    const Tree tree = makeTree({{'d', "F"}, {'f', "F/a"}});
    FileView view(FolderComparison{tree.base});
    view.updateView([](const FileSystemObject&) { return true; });
    FakeIconBuffer buffer;
    IconGridSide left = visibleBlock(SelectSide::left, 0, 2);
    IconGridSide right = visibleBlock(SelectSide::right, 0, 2);
    right.hasIconBuffer = false;
    std::vector<char> pending{1, 1};
    left.pendingIconRows = &pending;
    left.drawnCount = 2;
    loadIconsStep(view, left, right, buffer);
    EXPECT_EQ(buffer.workLists, (std::vector<std::vector<std::string>>{{"a"}})); // visible row 1 only; rows 0-1 are not prefetched
}
