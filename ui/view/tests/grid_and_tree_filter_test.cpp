// ctest-labels: tsan
// The grids' and the overview's filters run side by side: they must give what the two views' own
// filters give one after the other, in both views, and (in the thread sanitizer's build) without a
// race on the items both read, such as a folder's operation worked out on first use.
#include "ui/view/grid_and_tree_filter.h"

#include "base/algorithm.h"
#include "base/tests/model_testutil.h"
#include "kiv/utf.h"
#include "ui/view/tests/file_view_testutil.h"
#include "ui/view/view_filter_buttons.h"

#include <gtest/gtest.h>

using namespace mrq;
using namespace mrq::test;

namespace
{
// Folders whose operation depends on their content: a left-only folder to be deleted that holds an
// item to be copied, a right-only folder to be created, an excluded file and a conflict.
const std::vector<TreeItem> table{
    {'f', "same", 'B', 10},
    {'f', "newer", 'B', 20, 0, ContentResult::leftNewer, SyncDirection::right},
    {'f', "clash", 'B', 30, 0, ContentResult::conflict},
    {'d', "Gone", 'L', 0, 0, ContentResult::equal, SyncDirection::left},
    {'f', "Gone/keep", 'L', 40, 0, ContentResult::equal, SyncDirection::right},
    {'f', "Gone/drop", 'L', 50, 0, ContentResult::equal, SyncDirection::left},
    {'d', "New", 'R', 0, 0, ContentResult::equal, SyncDirection::left},
    {'d', "New/Deep", 'R', 0, 0, ContentResult::equal, SyncDirection::left},
    {'f', "New/Deep/x", 'R', 60, 0, ContentResult::equal, SyncDirection::left},
    {'d', "Both", 'B'},
    {'f', "Both/out", 'B', 70, 0, ContentResult::different, SyncDirection::right},
    {'l', "Both/link", 'L', 0, 0, ContentResult::equal, SyncDirection::right},
};

Tree makeModel()
{
    Tree tree = makeTree(table);
    tree["Both/out"].setActive(false);
    return tree;
}

struct Views
{
    explicit Views(const Tree& tree) : result{tree.base}, fileView(result), treeView(result, {ColumnTypeTree::folder, true}) {}

    FolderComparison result;
    FileView fileView;
    TreeView treeView;
};

std::vector<std::string> namesOnView(const FileView& view)
{
    std::vector<std::string> names;
    for (size_t row = 0; row < view.rowsOnView(); ++row)
        names.push_back(std::string(view.getObject(row)->getItemName<SelectSide::left>()));
    return names;
}

// The tree's rows as depth, items and bytes.
std::vector<std::string> describe(const TreeView& view)
{
    std::vector<std::string> rows;
    for (size_t row = 0; row < view.rowsTotal(); ++row)
        if (const auto node = view.getNodeOfRow(row))
            rows.push_back(std::to_string(node->depth) + " " + std::to_string(node->items) + " " + std::to_string(node->bytes));
    return rows;
}

std::vector<std::string> sideNumbers(const FileView::ItemStats& left, const FileView::ItemStats& right)
{
    const auto text = [](const FileView::ItemStats& stats)
    { return std::to_string(stats.fileCount) + "/" + std::to_string(stats.folderCount) + "/" + std::to_string(stats.bytes); };
    return {text(left), text(right)};
}

template <class ViewStats>
void expectSameViews(const Views& actual, const ViewStats& actualStats, const Views& expected, const ViewStats& expectedStats)
{
    EXPECT_EQ(getViewFilterButtons(actualStats), getViewFilterButtons(expectedStats));
    EXPECT_EQ(sideNumbers(actualStats.statsLeft, actualStats.statsRight), sideNumbers(expectedStats.statsLeft, expectedStats.statsRight));
    EXPECT_EQ(namesOnView(actual.fileView), namesOnView(expected.fileView));
    EXPECT_EQ(describe(actual.treeView), describe(expected.treeView));
}

struct FilterCase
{
    const char* name;
    ViewFilterShown shown;
};

const FilterCase filterCases[] = {
    {"everything", {.equal = true, .excluded = true}},
    {"no equal, no excluded", {.equal = false, .excluded = false}},
    {"only what goes right", {.equal = false, .conflict = false, .excluded = true, .rightOnly = false, .createLeft = false,
                              .updateLeft = false, .deleteLeft = false, .doNothing = false}},
};
}

TEST(GridAndTreeFilter, differenceViewGivesWhatBothFiltersGiveInTurn)
{
    for (const FilterCase& filter : filterCases)
    {
        SCOPED_TRACE(filter.name);
        const ViewFilterShown& s = filter.shown;
        const Tree sideBySideTree = makeModel();
        Views sideBySide(sideBySideTree);
        SyncStatistics counted;
        const FileView::DifferenceViewStats stats = applyDifferenceFilter(sideBySide.fileView, sideBySide.treeView, s, &counted);

        const Tree inTurnTree = makeModel();
        Views inTurn(inTurnTree);
        SyncStatistics countedInTurn;
        inTurn.treeView.applyDifferenceFilter(s.excluded, s.leftOnly, s.rightOnly, s.leftNewer, s.rightNewer, s.different, s.equal,
                                              s.conflict, &countedInTurn);
        const FileView::DifferenceViewStats expected = inTurn.fileView.applyDifferenceFilter(
            s.excluded, s.leftOnly, s.rightOnly, s.leftNewer, s.rightNewer, s.different, s.equal, s.conflict);

        expectSameViews(sideBySide, stats, inTurn, expected);
        expectSameStatistics(counted, SyncStatistics(sideBySide.result), "side by side");
        expectSameStatistics(counted, countedInTurn, "in turn");
    }
}

// Both walks ask every folder for its operation here, on a model that has not worked out any yet.
TEST(GridAndTreeFilter, actionViewGivesWhatBothFiltersGiveInTurn)
{
    for (const FilterCase& filter : filterCases)
    {
        SCOPED_TRACE(filter.name);
        const ViewFilterShown& s = filter.shown;
        const Tree sideBySideTree = makeModel();
        Views sideBySide(sideBySideTree);
        SyncStatistics counted;
        const FileView::ActionViewStats stats = applyActionFilter(sideBySide.fileView, sideBySide.treeView, sideBySide.result, s, &counted);

        const Tree inTurnTree = makeModel();
        Views inTurn(inTurnTree);
        inTurn.treeView.applyActionFilter(s.excluded, s.createLeft, s.createRight, s.deleteLeft, s.deleteRight, s.updateLeft,
                                          s.updateRight, s.doNothing, s.equal, s.conflict);
        const FileView::ActionViewStats expected =
            inTurn.fileView.applyActionFilter(s.excluded, s.createLeft, s.createRight, s.deleteLeft, s.deleteRight, s.updateLeft,
                                              s.updateRight, s.doNothing, s.equal, s.conflict);

        expectSameViews(sideBySide, stats, inTurn, expected);
        expectSameStatistics(counted, SyncStatistics(sideBySide.result), "side by side");
    }
}

// The figures the window shows before a synchronisation: a file on one side and a folder of its name
// on the other are two conflicts of the two-way run, not two copies that would fail on the name.
TEST(GridAndTreeFilter, aFileAndAFolderOfOneNameCountAsConflictsNotAsCopies)
{
    const Tree tree = makeTree({
        {'f', "x", 'L', 10},
        {'d', "X", 'R'},
        {'f', "X/inside", 'R', 20},
    });
    RecordingCallback callback;
    determineSyncDirections({{tree.base.get(), getDefaultDirections(SyncVariant::twoWay)}}, {}, callback,
                            [](const std::vector<const BaseFolderPair*>&, const DeviceParallelOps&, PhaseCallback&) { return LastSyncStates(); });

    Views views(tree);
    SyncStatistics counted;
    const FileView::ActionViewStats stats = applyActionFilter(views.fileView, views.treeView, views.result, {}, &counted);
    EXPECT_EQ(stats.conflict, 3);
    EXPECT_EQ(stats.createLeft + stats.createRight, 0);
    EXPECT_EQ(counted.conflictCount(), 3);
    EXPECT_EQ(counted.getUpdateCount(), 0);
    EXPECT_EQ(counted.getBytesToProcess(), 0);
    ASSERT_EQ(counted.getConflictsPreview().size(), 3u);
    EXPECT_NE(counted.getConflictsPreview()[0].find(L"by a file on the left side and by a folder on the right side."), std::wstring::npos)
        << kiv::utfConvert<std::string>(counted.getConflictsPreview()[0]);
}
