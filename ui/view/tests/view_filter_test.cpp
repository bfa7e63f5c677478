/*
 * Filters small hand-made trees through FileView and checks both the rows left on view and the
 * numbers returned. A test builds a tree, makes a view over its base, applies the difference or
 * the action filter and reads the visible rows back. The category counters also cover rows that
 * their buttons hide, while the file, folder and byte totals of each side cover shown rows only.
 * Later tests change directions or destroy items and filter the same view again, because a view
 * carries state from one run to the next.
 */
#include "ui/view/file_view.h"

#include "ui/view/tests/file_view_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace mrq;
using namespace mrq::test;

namespace
{
// One item per category; "x" is excluded from synchronisation.
Tree makeCategoryTree()
{
    // An entry gives the kind (f file, l link, d folder), the path, the side (L, R or B for both)
    // and the size, then the comparison result and the direction. Two entries go further: Readme
    // has another name on the right, and ln is 3 bytes on the left but 4 on the right. Readme
    // counts as a conflict for its names although its content is equal.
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
    // Apart from size, x has the same category and direction as ln, so any difference in how the
    // two are shown or counted comes from the exclusion alone.
    tree["x"].setActive(false);
    return tree;
}

// Reads the rows in view order. The left name also serves for rows such as ro that exist only on
// the right, and it is the bare name: F/a reads as a.
std::vector<std::string> visibleNames(const FileView& view)
{
    std::vector<std::string> names;
    for (size_t row = 0; row < view.rowsOnView(); ++row)
        names.push_back(kiv::toStdString(view.getObject(row)->getItemName<SelectSide::left>()));
    return names;
}

// Holds the eight counters as one value, so that a case can list them in one brace and one
// comparison covers them all.
struct DiffCounts
{
    int excluded, equal, conflict, leftOnly, rightOnly, leftNewer, rightNewer, different;
    bool operator==(const DiffCounts&) const = default;
};
// The values are matched to the fields by position and all are int: a swapped pair would still
// compile and count under the wrong name.
DiffCounts countsOf(const FileView::DifferenceViewStats& s)
{
    return {s.excluded, s.equal, s.conflict, s.leftOnly, s.rightOnly, s.leftNewer, s.rightNewer, s.different};
}
// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of DiffCounts. Without it a failed comparison would print raw bytes.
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
    // The counts stand in the field order of DiffCounts. Only leftNewer changes between the cases:
    // 1 for ln while excluded rows are hidden, 2 when x joins it. The first case shows nothing,
    // because an excluded row needs the button of its category as well as showExcluded.
    const Case cases[] = {
        {"only showExcluded", true, false, false, false, false, false, false, false, {}, {1, 3, 3, 1, 1, 2, 1, 1}},
        {"excluded hidden", false, true, true, true, true, true, true, true,
         {"eq", "lo", "ro", "ln", "rn", "df", "Readme", "inv", "cf", "lk", "D"}, {1, 3, 3, 1, 1, 1, 1, 1}},
        {"excluded shown", true, false, false, true, false, false, false, false, {"ln", "x"}, {1, 3, 3, 1, 1, 2, 1, 1}},
        {"conflict button has names-only", false, false, false, false, false, false, false, true, {"Readme", "inv", "cf"},
         {1, 3, 3, 1, 1, 1, 1, 1}},
    };
    // One view serves all cases, so each filter run has to start from all rows and not from what
    // the last run left: the second case shows eleven rows right after the first showed none.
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
    // The four are eq, lo, ln and the link lk, which counts as a file; ro has nothing on the left.
    EXPECT_EQ(stats.statsLeft.fileCount, 4);
    EXPECT_EQ(stats.statsLeft.folderCount, 1);
    EXPECT_EQ(stats.statsLeft.bytes, 10u + 5 + 3);
    EXPECT_EQ(stats.statsRight.fileCount, 4);
    EXPECT_EQ(stats.statsRight.folderCount, 1);
    EXPECT_EQ(stats.statsRight.bytes, 10u + 7 + 4);

    // Now only ln and x are shown. The 100 bytes of x are added on both sides, as excluded rows
    // count in the totals once they are shown.
    stats = view.applyDifferenceFilter(true, false, false, true, false, false, false, false);
    EXPECT_EQ(stats.statsLeft.bytes, 3u + 100);
    EXPECT_EQ(stats.statsRight.bytes, 4u + 100);
}

TEST(DifferenceFilter, destroyedRowIsNeitherCountedNorShown)
{
    const Tree tree = makeCategoryTree();
    FileView view(FolderComparison{tree.base});
    // Destroyed after the view took in its rows, so the view still has a place for it: rowsTotal
    // stays 12, while 11 rows are shown with every button on.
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
    // Row 1 is b. Its group runs from row 0 up to but not including row 2, so groupLastRow is one
    // past the end. The hidden folder F remains the group's folder, which is why it differs from
    // fsObj, the item of the row itself.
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
    // Of the ten buttons the second and the seventh are on: create on the left, which shows ro,
    // and update on the right, which shows ln.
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
    // Sizes are those before any synchronisation: 7 for ro and 4 for the right side of ln.
    EXPECT_EQ(s.statsRight.bytes, 7u + 4);

    s = view.applyActionFilter(true, false, false, false, false, false, false, true, false, false);
    EXPECT_EQ(visibleNames(view), (std::vector<std::string>{"df", "Readme", "inv", "cf", "x"})); // excluded reads "do nothing"
    // The four from the first run and x, which joins them only while excluded rows are shown.
    EXPECT_EQ(s.doNothing, 5);
}

TEST(ActionFilter, aMovePairAddsOneUpdateWhetherShownOrNot)
{
    // Unlinked, from would be a deletion and to a creation, both on the left; linked, they are one
    // file moved there. The pair rfrom and rto mirrors this on the right.
    Tree tree = makeTree({{'f', "from", 'L', 1, 0, ContentResult::equal, SyncDirection::left},
                          {'f', "to", 'R', 1, 0, ContentResult::equal, SyncDirection::left},
                          {'f', "rfrom", 'R', 1, 0, ContentResult::equal, SyncDirection::right},
                          {'f', "rto", 'L', 1, 0, ContentResult::equal, SyncDirection::right}});
    static_cast<FilePair&>(tree["from"]).setMovePartner(&static_cast<FilePair&>(tree["to"]));
    // Linking one end is enough: the check on rto below holds although only rfrom was given a
    // partner.
    static_cast<FilePair&>(tree["rfrom"]).setMovePartner(&static_cast<FilePair&>(tree["rto"]));
    ASSERT_EQ(tree["from"].getSyncOperation(), SyncOperation::moveLeftFrom);
    ASSERT_EQ(tree["rto"].getSyncOperation(), SyncOperation::moveRightTo);
    FileView view(FolderComparison{tree.base});

    for (bool showUpdate : {true, false})
    {
        // showUpdate switches the button for updates on the left only, so from and to make up the
        // two rows, and the pair on the right stays hidden in both runs.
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
    // The row is shown although it adds nothing to the counter: its button and its count are
    // decided separately.
    EXPECT_EQ(singleView.rowsOnView(), 1u);
    EXPECT_EQ(s.updateLeft, 0);
}

namespace
{
// Everything a grid reads of the visible rows, to compare a view filtered again with a fresh one.
struct ViewShape
{
    std::vector<std::string> names;
    std::vector<uint64_t> groupFirstRows;
    // Compared as pointers, which works because both views are built over the same tree.
    std::vector<FolderPair*> groupFolders;
    // Covers hidden items too, so a lookup left over from an earlier filter run shows up as a
    // difference.
    std::vector<int64_t> rowOfEachItem;
    std::vector<int64_t> firstRowOfEachFolder;
    // The viewUpdateId of a group is left out of the shape, because it changes with each filter
    // run even when the rows stay the same.
    bool operator==(const ViewShape&) const = default;
};

ViewShape shapeOf(const FileView& view, const Tree& tree)
{
    // Only the names are set here; the other vectors start empty and are filled below.
    ViewShape shape{visibleNames(view)};
    for (size_t row = 0; row < view.rowsOnView(); ++row)
    {
        const FileView::GroupInfo info = view.getGroupInfo(row);
        shape.groupFirstRows.push_back(info.groupFirstRow);
        shape.groupFolders.push_back(info.folderGroupObj);
    }
    // Walks the items of the tree, not the rows, so the entries of two shapes line up however many
    // rows each view shows.
    for (const auto& [path, item] : tree.items)
    {
        shape.rowOfEachItem.push_back(view.getRowOfObject(item));
        if (auto* folder = dynamic_cast<const FolderPair*>(item))
            shape.firstRowOfEachFolder.push_back(view.getFirstRowInContainer(folder));
    }
    shape.firstRowOfEachFolder.push_back(view.getFirstRowInContainer(tree.base.get()));
    return shape;
}

// Runs the same filter on the reused and the fresh view, so that a difference between them can
// come only from what the reused view kept.
FileView::ActionViewStats showCreateRightAndEqual(FileView& view)
{
    return view.applyActionFilter(false, false, true, false, false, false, false, false, true, false);
}
}

TEST(ActionFilter, directionChangesGiveTheRowsAndCountsOfAFreshView)
{
    // All start as "create on the right" (shown); a change to the left makes a row "delete on the left" (hidden).
    Tree tree = makeTree({{'f', "a", 'L', 1, 0, ContentResult::equal, SyncDirection::right},
                          {'d', "F", 'L', 0, 0, ContentResult::equal, SyncDirection::right},
                          {'f', "F/b", 'L', 2, 0, ContentResult::equal, SyncDirection::right},
                          {'f', "F/c", 'L', 4, 0, ContentResult::equal, SyncDirection::right},
                          {'d', "G", 'B'},
                          {'f', "G/d", 'L', 8, 0, ContentResult::equal, SyncDirection::right}});
    FileView view(FolderComparison{tree.base});
    showCreateRightAndEqual(view);
    ASSERT_EQ(view.rowsOnView(), 6u);

    struct Case
    {
        const char* name;
        std::vector<std::string> turnedLeft; // every other row goes back to the right
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"a middle row hidden", {"F/b"}, {"a", "F", "c", "G", "d"}},
        {"the first row hidden", {"a"}, {"F", "b", "c", "G", "d"}},
        {"the last row hidden", {"G/d"}, {"a", "F", "b", "c", "G"}},
        {"the last rows of two groups hidden", {"F/c", "G/d"}, {"a", "F", "b", "G"}},
        {"every row back", {}, {"a", "F", "b", "c", "G", "d"}},
        {"all but the equal folder hidden", {"a", "F", "F/b", "F/c", "G/d"}, {"G"}},
    };
    for (const Case& c : cases)
    {
        // Every item gets its direction anew, so no case inherits one from the case before. G is
        // equal on both sides and stays shown whatever its direction.
        for (const auto& [path, item] : tree.items)
            item->setSyncDir(std::find(c.turnedLeft.begin(), c.turnedLeft.end(), path) != c.turnedLeft.end() ? SyncDirection::left
                                                                                                             : SyncDirection::right);
        const FileView::ActionViewStats stats = showCreateRightAndEqual(view);
        // Built after the directions were set and never filtered before, so its rows, lookups and
        // totals serve as the measure for the reused view.
        FileView fresh(FolderComparison{tree.base});
        const FileView::ActionViewStats freshStats = showCreateRightAndEqual(fresh);

        EXPECT_EQ(visibleNames(view), c.shown) << c.name;
        EXPECT_EQ(shapeOf(view, tree), shapeOf(fresh, tree)) << c.name;
        EXPECT_EQ(stats.createRight, freshStats.createRight) << c.name;
        // Each item turned left exists on the left only and becomes one deletion there, counted
        // although its row is hidden: five in the last case.
        EXPECT_EQ(stats.deleteLeft, static_cast<int>(c.turnedLeft.size())) << c.name;
        EXPECT_EQ(stats.statsLeft.bytes, freshStats.statsLeft.bytes) << c.name;
        EXPECT_EQ(stats.statsLeft.fileCount, freshStats.statsLeft.fileCount) << c.name;
    }
}

TEST(ActionFilter, aDirectionChangeThatKeepsEveryRowKeepsTheRowsButRecounts)
{
    Tree tree = makeTree({{'f', "a", 'L', 1, 0, ContentResult::equal, SyncDirection::right},
                          {'f', "b", 'B', 2, 0, ContentResult::leftNewer, SyncDirection::right}});
    FileView view(FolderComparison{tree.base});
    const auto showAll = [&] { return view.applyActionFilter(true, true, true, true, true, true, true, true, true, true); };
    showAll();
    // Kept as a plain number, because the next filter run gives the group another id.
    const uint64_t updateId = view.getGroupInfo(0).viewUpdateId;

    tree["a"].setSyncDir(SyncDirection::left);
    tree["b"].setSyncDir(SyncDirection::left);
    const FileView::ActionViewStats stats = showAll();
    EXPECT_EQ(visibleNames(view), (std::vector<std::string>{"a", "b"}));
    // The rows are the same two, but the counts have to follow the directions: a went from create
    // on the right to delete on the left, b from update on the right to update on the left.
    EXPECT_EQ(stats.createRight, 0);
    EXPECT_EQ(stats.deleteLeft, 1);
    EXPECT_EQ(stats.updateLeft, 1);

    EXPECT_NE(view.getGroupInfo(0).viewUpdateId, updateId); // each filter run is a new state for what the grids keep

    destroyItem(tree["b"]); // a row that went away is a change even with the same filter
    showAll();
    EXPECT_EQ(visibleNames(view), (std::vector<std::string>{"a"}));
    // Row lookup and group end have to shrink along with the rows: a is the only row left, so its
    // group ends at 1, one past row 0.
    EXPECT_EQ(view.getRowOfObject(&tree["a"]), 0);
    EXPECT_EQ(view.getGroupInfo(0).groupLastRow, 1u);
}
