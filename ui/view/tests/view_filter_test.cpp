#include "ui/view/file_view.h"

#include "ui/view/tests/file_view_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;
using namespace mrq::test;

namespace
{
// One item per category; "x" is excluded from synchronisation.
Tree makeCategoryTree()
{
    Tree tree = makeTree({
        {'f', "eq", 'B', 10},
        {'f', "lo", 'L', 5, 0, ContentResult::equal, SyncDirection::right},
        {'f', "ro", 'R', 7, 0, ContentResult::equal, SyncDirection::left},
        {'f', "ln", 'B', 3, 0, ContentResult::leftNewer, SyncDirection::right, "", 4},
        {'f', "rn", 'B', 1, 0, ContentResult::rightNewer, SyncDirection::left},
        {'f', "df", 'B', 2, 0, ContentResult::different},
        {'f', "Readme", 'B', 6, 0, ContentResult::equal, SyncDirection::none, "README"},
        {'f', "inv", 'B', 8, 0, ContentResult::invalidDate},
        {'f', "cf", 'B', 9, 0, ContentResult::conflict},
        {'l', "lk", 'B', 0},
        {'d', "D"},
        {'f', "x", 'B', 100, 0, ContentResult::leftNewer, SyncDirection::right},
    });
    tree["x"].setActive(false);
    return tree;
}

std::vector<std::string> visibleNames(const FileView& view)
{
    std::vector<std::string> names;
    for (size_t row = 0; row < view.rowsOnView(); ++row)
        names.push_back(kiv::toStdString(view.getObject(row)->getItemName<SelectSide::left>()));
    return names;
}

struct DiffCounts
{
    int excluded, equal, conflict, leftOnly, rightOnly, leftNewer, rightNewer, different;
    bool operator==(const DiffCounts&) const = default;
};
DiffCounts countsOf(const FileView::DifferenceViewStats& s)
{
    return {s.excluded, s.equal, s.conflict, s.leftOnly, s.rightOnly, s.leftNewer, s.rightNewer, s.different};
}
void PrintTo(const DiffCounts& c, std::ostream* os)
{
    *os << c.excluded << ' ' << c.equal << ' ' << c.conflict << ' ' << c.leftOnly << ' ' << c.rightOnly << ' ' << c.leftNewer << ' '
        << c.rightNewer << ' ' << c.different;
}
}

TEST(DifferenceFilter, countersCountEveryLiveRowWhateverIsShown)
{
    const Tree tree = makeCategoryTree();
    FileView view(FolderComparison{tree.base});

    struct Case
    {
        const char* name;
        bool showExcluded, showLeftOnly, showRightOnly, showLeftNewer, showRightNewer, showDifferent, showEqual, showConflict;
        std::vector<std::string> shown;
        DiffCounts counts;
    };
    const Case cases[] = {
        {"only showExcluded", true, false, false, false, false, false, false, false, {}, {1, 3, 3, 1, 1, 2, 1, 1}},
        {"excluded hidden", false, true, true, true, true, true, true, true,
         {"eq", "lo", "ro", "ln", "rn", "df", "Readme", "inv", "cf", "lk", "D"}, {1, 3, 3, 1, 1, 1, 1, 1}},
        {"excluded shown", true, false, false, true, false, false, false, false, {"ln", "x"}, {1, 3, 3, 1, 1, 2, 1, 1}},
        {"conflict button has names-only", false, false, false, false, false, false, false, true, {"Readme", "inv", "cf"},
         {1, 3, 3, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        const FileView::DifferenceViewStats stats = view.applyDifferenceFilter(c.showExcluded, c.showLeftOnly, c.showRightOnly, c.showLeftNewer,
                                                                               c.showRightNewer, c.showDifferent, c.showEqual, c.showConflict);
        EXPECT_EQ(visibleNames(view), c.shown) << c.name;
        EXPECT_EQ(countsOf(stats), c.counts) << c.name;
        if (c.shown.empty())
        {
            EXPECT_EQ(stats.statsLeft.fileCount + stats.statsLeft.folderCount + stats.statsRight.fileCount + stats.statsRight.folderCount, 0) << c.name;
            EXPECT_EQ(stats.statsLeft.bytes + stats.statsRight.bytes, 0u) << c.name;
        }
    }
}

TEST(DifferenceFilter, sideNumbersCoverShownRowsOnly)
{
    const Tree tree = makeCategoryTree();
    FileView view(FolderComparison{tree.base});

    // ln: 3 left, 4 right; lo only left; ro only right; the link and the folder add no bytes
    FileView::DifferenceViewStats stats = view.applyDifferenceFilter(false, true, true, true, false, false, true, false);
    EXPECT_EQ(visibleNames(view), (std::vector<std::string>{"eq", "lo", "ro", "ln", "lk", "D"}));
    EXPECT_EQ(stats.statsLeft.fileCount, 4);
    EXPECT_EQ(stats.statsLeft.folderCount, 1);
    EXPECT_EQ(stats.statsLeft.bytes, 10u + 5 + 3);
    EXPECT_EQ(stats.statsRight.fileCount, 4);
    EXPECT_EQ(stats.statsRight.folderCount, 1);
    EXPECT_EQ(stats.statsRight.bytes, 10u + 7 + 4);

    stats = view.applyDifferenceFilter(true, false, false, true, false, false, false, false);
    EXPECT_EQ(stats.statsLeft.bytes, 3u + 100);
    EXPECT_EQ(stats.statsRight.bytes, 4u + 100);
}

TEST(DifferenceFilter, destroyedRowIsNeitherCountedNorShown)
{
    const Tree tree = makeCategoryTree();
    FileView view(FolderComparison{tree.base});
    destroyItem(tree["lo"]);
    const FileView::DifferenceViewStats stats = view.applyDifferenceFilter(true, true, true, true, true, true, true, true);
    EXPECT_EQ(stats.leftOnly, 0);
    EXPECT_EQ(view.rowsOnView(), 11u);
    EXPECT_EQ(view.rowsTotal(), 12u);
}

TEST(DifferenceFilter, hiddenFolderLeavesItsShownFilesAGroupWithoutFolderRow)
{
    const Tree tree = makeTree({{'d', "F", 'B', 0, 0, ContentResult::equal, SyncDirection::none, "f"},
                                {'f', "F/a", 'B', 1, 0, ContentResult::leftNewer},
                                {'f', "F/b", 'B', 1, 0, ContentResult::leftNewer}});
    FileView view(FolderComparison{tree.base});
    const FileView::DifferenceViewStats stats = view.applyDifferenceFilter(false, false, false, true, false, false, false, false);
    EXPECT_EQ(stats.conflict, 1); // the folder's names differ in case only
    ASSERT_EQ(visibleNames(view), (std::vector<std::string>{"a", "b"}));
    const FileView::GroupInfo info = view.getGroupInfo(1);
    EXPECT_EQ(info.groupFirstRow, 0u);
    EXPECT_EQ(info.groupLastRow, 2u);
    EXPECT_EQ(info.folderGroupObj, &tree["F"]);
    EXPECT_NE(info.fsObj, info.folderGroupObj);
}

TEST(ActionFilter, operationsCountAndFilterByTheirButtons)
{
    const Tree tree = makeCategoryTree();
    FileView view(FolderComparison{tree.base});
    FileView::ActionViewStats s = view.applyActionFilter(false, true, false, false, false, false, true, false, false, false);
    EXPECT_EQ(visibleNames(view), (std::vector<std::string>{"ro", "ln"}));
    EXPECT_EQ(s.excluded, 1);
    EXPECT_EQ(s.createLeft, 1);  // ro
    EXPECT_EQ(s.createRight, 1); // lo
    EXPECT_EQ(s.updateLeft, 1);  // rn
    EXPECT_EQ(s.updateRight, 1); // ln; the excluded x is not counted
    EXPECT_EQ(s.doNothing, 4);   // df, Readme, inv and cf have no direction
    EXPECT_EQ(s.equal, 3);       // eq, lk, D
    EXPECT_EQ(s.conflict, 0);    // no direction conflict text anywhere
    EXPECT_EQ(s.statsRight.bytes, 7u + 4);

    s = view.applyActionFilter(true, false, false, false, false, false, false, true, false, false);
    EXPECT_EQ(visibleNames(view), (std::vector<std::string>{"df", "Readme", "inv", "cf", "x"})); // excluded reads "do nothing"
    EXPECT_EQ(s.doNothing, 5);
}

TEST(ActionFilter, aMovePairAddsOneUpdateWhetherShownOrNot)
{
    Tree tree = makeTree({{'f', "from", 'L', 1, 0, ContentResult::equal, SyncDirection::left},
                          {'f', "to", 'R', 1, 0, ContentResult::equal, SyncDirection::left},
                          {'f', "rfrom", 'R', 1, 0, ContentResult::equal, SyncDirection::right},
                          {'f', "rto", 'L', 1, 0, ContentResult::equal, SyncDirection::right}});
    static_cast<FilePair&>(tree["from"]).setMovePartner(&static_cast<FilePair&>(tree["to"]));
    static_cast<FilePair&>(tree["rfrom"]).setMovePartner(&static_cast<FilePair&>(tree["rto"]));
    ASSERT_EQ(tree["from"].getSyncOperation(), SyncOperation::moveLeftFrom);
    ASSERT_EQ(tree["rto"].getSyncOperation(), SyncOperation::moveRightTo);
    FileView view(FolderComparison{tree.base});

    for (bool showUpdate : {true, false})
    {
        const FileView::ActionViewStats s = view.applyActionFilter(false, false, false, false, false, showUpdate, false, false, false, false);
        EXPECT_EQ(s.updateLeft, 1) << showUpdate;
        EXPECT_EQ(s.updateRight, 1) << showUpdate; // shown or not: its button is off
        EXPECT_EQ(view.rowsOnView(), showUpdate ? 2u : 0u);
    }

    // A move row whose partner lies outside the view is a single counted row: it adds nothing.
    Tree outside = makeTree({{'f', "far", 'R', 1, 0, ContentResult::equal, SyncDirection::left}});
    Tree single = makeTree({{'f', "near", 'L', 1, 0, ContentResult::equal, SyncDirection::left}});
    static_cast<FilePair&>(single["near"]).setMovePartner(&static_cast<FilePair&>(outside["far"]));
    FileView singleView(FolderComparison{single.base});
    const FileView::ActionViewStats s = singleView.applyActionFilter(false, false, false, false, false, true, false, false, false, false);
    EXPECT_EQ(singleView.rowsOnView(), 1u);
    EXPECT_EQ(s.updateLeft, 0);
}
