/*
 * Counts a comparison result once per filter run into a tree of statistics, then shows parts of
 * that tree as a flat list of rows. The rows point into the statistics, so whatever replaces
 * pairViews_ must rebuild rows_ before anything reads them. Expanding and collapsing only insert
 * or erase rows, and a change of sorting rebuilds them from the same counts. Model objects are
 * held by weak references, and the stored filter is asked again when the content of a Files row is
 * wanted.
 */
#include "ui/view/tree_view.h"

#include "base/item_read_ahead.h"
#include "base/sync_operation.h"
#include "kiv/i18n.h"
#include "kiv/unicode_compare.h"
#include "kiv/utf.h"

#include <algorithm>
#include <numeric>

namespace mrq
{
namespace
{
using Stats = TreeView::FolderStats;
// A hundred times a byte count may not fit into 64 bits.
__extension__ using Uint128 = unsigned __int128;

// Counts the larger side, not the sum: 100 bytes left and 300 right give 300. A side without the
// file counts as 0, and its size is not asked for.
uint64_t fileBytes(const FilePair& file)
{
    const uint64_t left = file.isEmpty<SelectSide::left>() ? 0 : file.getFileSize<SelectSide::left>();
    const uint64_t right = file.isEmpty<SelectSide::right>() ? 0 : file.getFileSize<SelectSide::right>();
    return std::max(left, right);
}

// One pass over the container: every count of the tree is made here. The pass reads every item of
// the result, so it asks for the items ahead, and calls the filter's own test directly rather than
// through a std::function per item.
template <class Pass>
void aggregate(const ContainerObject& container, Stats& stats, const Pass& pass, SyncStatistics* statistics)
{
    forEachReadingAhead(container.files(), [&](const FilePair& file)
    {
        // Before the filter test, so that the statistics include hidden items too.
        if (statistics)
            statistics->addItem(file);
        if (pass(file))
        {
            stats.bytesDirect += fileBytes(file);
            ++stats.itemsDirect;
        }
    });
    forEachReadingAhead(container.symlinks(), [&](const SymlinkPair& link)
    {
        if (statistics)
            statistics->addItem(link);
        if (pass(link))
            ++stats.itemsDirect;
    });

    // The subfolders are added to these totals below, while the direct counts stay as they are for
    // the Files row.
    stats.itemsTotal += stats.itemsDirect;
    stats.bytesTotal += stats.bytesDirect;
    stats.hasFilesRow = stats.itemsDirect > 0;

    // Room for every subfolder up front, so that adding one never moves the finished subtrees
    // before it.
    stats.subFolders.reserve(container.subfolders().size());
    for (const auto& folder : container.subfolders())
    {
        if (statistics)
            statistics->addItem(*folder);
        const bool folderPasses = pass(*folder);
        Stats& child = stats.subFolders.emplace_back();
        aggregate(*folder, child, pass, statistics);
        // Only after the recursion, which sets the child's own totals. A passing folder with two
        // passing files ends with itemsDirect 2 and itemsTotal 3, and the parent takes over the 3.
        if (folderPasses)
            ++child.itemsTotal;
        stats.bytesTotal += child.bytesTotal;
        stats.itemsTotal += child.itemsTotal;

        // A folder that fails the filter is still kept when something below it passes, or its
        // content would have no row to hang from. The child's hasFilesRow must be read here before
        // it is cleared for a folder without subfolders.
        if (folderPasses || !child.subFolders.empty() || child.hasFilesRow)
        {
            child.source = TreeView::ContainerRef(*folder);
            // A folder that only holds files shows their counts in its own row.
            if (child.subFolders.empty())
                child.hasFilesRow = false;
        }
        else
            stats.subFolders.pop_back(); // its counts are zero
    }
}

// Each folder reference ends with a write to the folder's shared count, which lies with the folder
// far away in memory: asking for the counts a few folders ahead lets a large tree's references go
// without waiting for each one in turn.
void releaseSources(std::vector<Stats>& folders)
{
    constexpr size_t readAhead = 8;
    for (size_t i = 0; i < folders.size(); ++i)
    {
        if (i + readAhead < folders.size())
            readAheadItem<ReadAhead::write>(folders[i + readAhead].source.ownerAddress());
        // The statistics lose their link to the model here, so this may only run on a tree about
        // to be dropped, and after collectExpanded has read the sources.
        folders[i].source = {};
        releaseSources(folders[i].subFolders);
    }
}

bool passCategory(CompareCategory category, bool showLeftOnly, bool showRightOnly, bool showLeftNewer, bool showRightNewer,
                  bool showDifferent, bool showEqual, bool showConflict)
{
    switch (category)
    {
        case CompareCategory::leftOnly: return showLeftOnly;
        case CompareCategory::rightOnly: return showRightOnly;
        case CompareCategory::leftNewer: return showLeftNewer;
        case CompareCategory::rightNewer: return showRightNewer;
        case CompareCategory::differentContent: return showDifferent;
        case CompareCategory::equal: return showEqual;
        // These three have no switch of their own and follow the one for conflicts.
        case CompareCategory::conflict:
        case CompareCategory::differentNames:
        case CompareCategory::invalidDate: return showConflict;
    }
    // A value outside the listed ones is shown rather than hidden.
    return true;
}

bool passOperation(SyncOperation op, bool showCreateLeft, bool showCreateRight, bool showDeleteLeft, bool showDeleteRight,
                   bool showUpdateLeft, bool showUpdateRight, bool showDoNothing, bool showEqual, bool showConflict)
{
    switch (op)
    {
        case SyncOperation::createNewLeft: return showCreateLeft;
        case SyncOperation::createNewRight: return showCreateRight;
        case SyncOperation::deleteLeft: return showDeleteLeft;
        case SyncOperation::deleteRight: return showDeleteRight;
        // Moves and renames are shown or hidden together with the overwrites of the side they
        // change.
        case SyncOperation::overwriteLeft:
        case SyncOperation::moveLeftFrom:
        case SyncOperation::moveLeftTo:
        case SyncOperation::renameLeft: return showUpdateLeft;
        case SyncOperation::overwriteRight:
        case SyncOperation::moveRightFrom:
        case SyncOperation::moveRightTo:
        case SyncOperation::renameRight: return showUpdateRight;
        case SyncOperation::doNothing: return showDoNothing;
        case SyncOperation::equal: return showEqual;
        case SyncOperation::unresolvedConflict: return showConflict;
    }
    return true;
}

// Used for both the display and the sorting by name, so the order matches the text the user reads.
std::string folderRowTextUtf8(const FolderPair& folder)
{
    const PathString& left = folder.getItemName<SelectSide::left>();
    if (folder.hasEqualItemNames())
        return std::string(left.data(), left.size());
    const PathString& right = folder.getItemName<SelectSide::right>();
    return std::string(left.data(), left.size()) + " | " + std::string(right.data(), right.size());
}

// A Files row shares its statistics object with the folder it belongs to, so the kind of the row
// decides which count applies. With 10 bytes directly inside and 30 in subfolders, the Files row
// gives 10 and the folder's row 40.
uint64_t rowBytes(const TreeView::Row& row)
{
    return row.kind == TreeView::RowKind::files ? row.stats->bytesDirect : row.stats->bytesTotal;
}

int32_t rowItems(const TreeView::Row& row)
{
    return row.kind == TreeView::RowKind::files ? row.stats->itemsDirect : row.stats->itemsTotal;
}

// Needs all the siblings of one level at once, since their shares are made to add up to 100 among
// themselves.
void setPercentages(std::vector<TreeView::Row>& rows)
{
    std::vector<uint64_t> bytes;
    bytes.reserve(rows.size());
    for (const TreeView::Row& row : rows)
        bytes.push_back(rowBytes(row));
    const std::vector<int> shares = assignPercentages(bytes);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].share = shares[i];
}

// The Files row last in both directions; vanished folders after existing ones.
bool lessByName(const TreeView::Row& a, const TreeView::Row& b, bool ascending)
{
    using Kind = TreeView::RowKind;
    // Tested first, so that a Files row is not less than itself, which std::sort requires of its
    // comparison.
    if (a.kind == Kind::files)
        return false;
    if (b.kind == Kind::files)
        return true;
    if (a.kind != b.kind)
        return a.kind == Kind::pair;

    if (a.kind == Kind::pair)
    {
        const std::string textA = kiv::utfConvert<std::string>(static_cast<const TreeView::PairStats*>(a.stats)->displayText);
        const std::string textB = kiv::utfConvert<std::string>(static_cast<const TreeView::PairStats*>(b.stats)->displayText);
        // Descending swaps the arguments instead of negating the result: equal texts must be less
        // in neither direction.
        return ascending ? kiv::compareNatural(textA, textB) < 0 : kiv::compareNatural(textB, textA) < 0;
    }
    // Rows of this kind are made from subfolder statistics, whose source is a FolderPair; for a
    // destroyed folder the pointer is null.
    const auto* folderA = static_cast<const FolderPair*>(a.stats->source.get());
    const auto* folderB = static_cast<const FolderPair*>(b.stats->source.get());
    // An existing folder comes before a vanished one whatever the direction; two vanished ones
    // count as equal.
    if (!folderA || !folderB)
        return folderA && !folderB;
    const std::string textA = folderRowTextUtf8(*folderA);
    const std::string textB = folderRowTextUtf8(*folderB);
    return ascending ? kiv::compareNatural(textA, textB) < 0 : kiv::compareNatural(textB, textA) < 0;
}
}

std::vector<int> assignPercentages(const std::vector<uint64_t>& values)
{
    std::vector<int> shares(values.size(), 0);
    const uint64_t sum = std::accumulate(values.begin(), values.end(), uint64_t{0});
    // Nothing to share out, and the divisions below would divide by zero.
    if (sum == 0)
        return shares;

    std::vector<uint64_t> remainders(values.size());
    int left = 100;
    // Rounds each share down and keeps what was cut off. For {1, 2, 4} the sum is 7, the shares
    // are 14, 28 and 57 with remainders 2, 4 and 1, and one point is left; it goes to the second
    // value, giving 14, 29 and 57.
    for (size_t i = 0; i < values.size(); ++i)
    {
        const Uint128 scaled = static_cast<Uint128>(values[i]) * 100;
        shares[i] = static_cast<int>(scaled / sum);
        remainders[i] = static_cast<uint64_t>(scaled % sum);
        left -= shares[i];
    }
    std::vector<size_t> order(values.size());
    std::iota(order.begin(), order.end(), size_t{0});
    const size_t k = std::min(values.size(), static_cast<size_t>(std::max(left, 0)));
    // Only the first k places need to be in order, as only they receive a point. Among equal
    // remainders the choice is left to the sort.
    std::partial_sort(order.begin(), order.begin() + k, order.end(), [&](size_t a, size_t b) { return remainders[a] > remainders[b]; });
    for (size_t i = 0; i < k; ++i)
        ++shares[order[i]];
    return shares;
}

std::wstring TreeView::getFolderRowText(const FolderPair& folder)
{
    return kiv::utfConvert<std::wstring>(folderRowTextUtf8(folder));
}

// Makes no rows yet: the view stays empty until a filter is applied. The number of pairs kept here
// also decides whether pair rows are shown, and it does not change when a pair is destroyed later.
TreeView::TreeView(const FolderComparison& folderCmp, SortOrder sortOrder) : sortOrder_(sortOrder)
{
    for (const std::shared_ptr<BaseFolderPair>& pair : folderCmp)
        if (!AFS::isNullDevice(pair->getFolderPath<SelectSide::left>()) || !AFS::isNullDevice(pair->getFolderPath<SelectSide::right>()))
            folderPairs_.push_back(pair);
}

void TreeView::applyDifferenceFilter(bool showExcluded, bool showLeftOnly, bool showRightOnly, bool showLeftNewer, bool showRightNewer,
                                     bool showDifferent, bool showEqual, bool showConflict, SyncStatistics* statistics)
{
    // Captures the switches by value because applyFilter stores a copy of this test that outlives
    // the call. Showing excluded items does not exempt them from the category test.
    applyFilter([=](const FileSystemObject& item) {
        if (!item.isActive() && !showExcluded)
            return false;
        return passCategory(item.getCategory(), showLeftOnly, showRightOnly, showLeftNewer, showRightNewer, showDifferent, showEqual,
                            showConflict);
    }, statistics);
}

void TreeView::applyActionFilter(bool showExcluded, bool showCreateLeft, bool showCreateRight, bool showDeleteLeft, bool showDeleteRight,
                                 bool showUpdateLeft, bool showUpdateRight, bool showDoNothing, bool showEqual, bool showConflict,
                                 SyncStatistics* statistics)
{
    applyFilter([=](const FileSystemObject& item) {
        if (!item.isActive() && !showExcluded)
            return false;
        return passOperation(item.getSyncOperation(), showCreateLeft, showCreateRight, showDeleteLeft, showDeleteRight, showUpdateLeft,
                             showUpdateRight, showDoNothing, showEqual, showConflict);
    }, statistics);
}

bool TreeView::covers(const FolderComparison& folderCmp) const
{
    // The form with both end iterators also compares the lengths. A destroyed pair locks to null
    // and so matches no existing one.
    return std::equal(folderPairs_.begin(), folderPairs_.end(), folderCmp.begin(), folderCmp.end(),
                      [](const std::weak_ptr<BaseFolderPair>& ref, const std::shared_ptr<BaseFolderPair>& pair)
                      { return ref.lock() == pair; });
}

// Builds the new statistics beside the old ones, which the current rows still point to. What is
// expanded must then be read from those rows before the sources are released and the statistics
// replaced; afterwards the old rows point nowhere until rebuildRows has cleared them.
template <class Pass>
void TreeView::applyFilter(const Pass& pass, SyncStatistics* statistics)
{
    std::vector<PairStats> newPairViews;
    newPairViews.reserve(folderPairs_.size());
    for (const std::weak_ptr<BaseFolderPair>& ref : folderPairs_)
        if (const std::shared_ptr<BaseFolderPair> pair = ref.lock())
        {
            PairStats& stats = newPairViews.emplace_back();
            aggregate(*pair, stats, pass, statistics);
            // The same decision aggregate makes for subfolders, made here because a base pair has
            // no parent to make it. A pair without anything to show gets no row.
            if (!stats.subFolders.empty() || stats.hasFilesRow)
            {
                stats.source = ContainerRef(pair);
                stats.displayText = getFolderPairDisplayText(pair->getFolderPath<SelectSide::left>(), pair->getFolderPath<SelectSide::right>());
                // A pair row shows the counts of a pair that only holds files; without pair rows the
                // Files row is all there is to show them.
                if (stats.subFolders.empty() && !singlePairMode())
                    stats.hasFilesRow = false;
            }
            else
                newPairViews.pop_back();
        }
    // Kept so that getNodeOfRow lists the files by the same test that counted them.
    viewFilter_ = [pass](const FileSystemObject& item) { return pass(item); };

    const ExpandedSet expanded = collectExpanded();
    for (PairStats& pair : pairViews_)
        releaseSources(pair.subFolders);
    pairViews_ = std::move(newPairViews);
    rebuildRows(expanded);
}

void TreeView::setSortOrder(SortOrder sortOrder)
{
    sortOrder_ = sortOrder;
    rebuildRows(collectExpanded());
}

TreeView::ExpandedSet TreeView::collectExpanded() const
{
    ExpandedSet expanded;
    // Written as row + 1 < size so that an empty list does not wrap around below zero. Expansions
    // inside a collapsed row are not found, since its rows no longer exist.
    for (size_t row = 0; row + 1 < rows_.size(); ++row)
        if (rows_[row].depth < rows_[row + 1].depth && rows_[row].kind != RowKind::files)
            if (const ContainerObject* container = rows_[row].stats->source.get())
                expanded.insert(container);
    return expanded;
}

// Starts with the top level, then walks down the growing list. Children are inserted right behind
// their row and so are visited next, which restores nested expansions in the same pass.
void TreeView::rebuildRows(const ExpandedSet& expanded)
{
    rows_.clear();
    if (singlePairMode())
    {
        if (!pairViews_.empty())
            rows_ = makeChildRows(pairViews_[0], 0);
    }
    else
    {
        for (const PairStats& pair : pairViews_)
            rows_.push_back({0, 0, &pair, RowKind::pair});
        setPercentages(rows_);
        sortLevel(rows_);
    }

    // The set before the folder: resolving a folder reads its control block, far away in memory, and
    // most rows are not expanded.
    for (size_t row = 0; row < rows_.size() && !expanded.empty(); ++row)
    {
        const Row& r = rows_[row];
        // The address may by now belong to another object, so a match counts only while the folder
        // still exists. A folder left without children simply adds no rows.
        if (r.kind != RowKind::files && expanded.contains(r.stats->source.address()) && r.stats->source.get())
        {
            // Made before the insertion, which may move the rows and leave r dangling.
            std::vector<Row> children = makeChildRows(*r.stats, r.depth + 1);
            rows_.insert(rows_.begin() + row + 1, children.begin(), children.end());
        }
    }
}

// The rows keep pointers into stats, which must therefore stay in place as long as they are shown.
// The Files row points to the parent's own statistics, the others to its subfolders.
std::vector<TreeView::Row> TreeView::makeChildRows(const FolderStats& stats, uint32_t depth) const
{
    std::vector<Row> rows;
    rows.reserve(stats.subFolders.size() + 1);
    for (const FolderStats& folder : stats.subFolders)
        rows.push_back({depth, 0, &folder, RowKind::folder});
    if (stats.hasFilesRow)
        rows.push_back({depth, 0, &stats, RowKind::files});
    // Before sorting, while the rows are still in the order of the statistics: which row gets a
    // leftover point then does not change with the sort order.
    setPercentages(rows);
    sortLevel(rows);
    return rows;
}

// In the two number columns the Files row takes its place among the folders by its direct counts.
// Rows with equal numbers come in no particular order, as std::sort is not stable.
void TreeView::sortLevel(std::vector<Row>& rows) const
{
    const bool ascending = sortOrder_.ascending;
    switch (sortOrder_.column)
    {
        case ColumnTypeTree::folder:
            std::sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) { return lessByName(a, b, ascending); });
            break;
        case ColumnTypeTree::itemCount:
            std::sort(rows.begin(), rows.end(),
                      [&](const Row& a, const Row& b) { return ascending ? rowItems(a) < rowItems(b) : rowItems(a) > rowItems(b); });
            break;
        case ColumnTypeTree::bytes:
            std::sort(rows.begin(), rows.end(),
                      [&](const Row& a, const Row& b) { return ascending ? rowBytes(a) < rowBytes(b) : rowBytes(a) > rowBytes(b); });
            break;
    }
}

// Reads the expanded state from the depths, with no flag to keep in step, so it must be asked
// before the content: an expanded row has children too.
TreeView::RowState TreeView::getRowState(size_t row) const
{
    if (row >= rows_.size())
        return RowState::empty;
    if (row + 1 < rows_.size() && rows_[row + 1].depth > rows_[row].depth)
        return RowState::expanded;
    const Row& r = rows_[row];
    if (r.kind != RowKind::files && (!r.stats->subFolders.empty() || r.stats->hasFilesRow))
        return RowState::reduced;
    return RowState::empty;
}

void TreeView::expandRow(size_t row)
{
    // An expanded row must not get its children a second time. One level is added, and the new
    // rows start out collapsed.
    if (getRowState(row) != RowState::reduced)
        return;
    std::vector<Row> children = makeChildRows(*rows_[row].stats, rows_[row].depth + 1);
    rows_.insert(rows_.begin() + row + 1, children.begin(), children.end());
}

// Descendants follow their row without a gap, so the end is the first row that is not deeper. With
// depths 0, 1, 2, 1, 0, collapsing the first row erases the next three. A row without children
// erases an empty range.
void TreeView::collapseRow(size_t row)
{
    if (row >= rows_.size())
        return;
    size_t end = row + 1;
    while (end < rows_.size() && rows_[end].depth > rows_[row].depth)
        ++end;
    rows_.erase(rows_.begin() + row + 1, rows_.begin() + end);
}

// Gives null for a row out of range or one whose folder is gone. The node holds plain pointers
// into the model, so it must not be kept beyond the life of those items.
std::unique_ptr<TreeView::Node> TreeView::getNodeOfRow(size_t row) const
{
    if (row >= rows_.size())
        return nullptr;
    const Row& r = rows_[row];
    ContainerObject* container = r.stats->source.get();
    if (!container)
        return nullptr;

    const auto fill = [&](Node& node, uint64_t bytes, int items, RowState state) {
        node.share = r.share;
        node.bytes = bytes;
        node.items = items;
        node.depth = static_cast<int>(r.depth);
        node.state = state;
    };
    switch (r.kind)
    {
        case RowKind::pair:
        {
            auto node = std::make_unique<RootNode>();
            fill(*node, r.stats->bytesTotal, r.stats->itemsTotal, getRowState(row));
            node->baseFolderPair = static_cast<BaseFolderPair*>(container);
            node->displayText = static_cast<const PairStats*>(r.stats)->displayText;
            return node;
        }
        case RowKind::folder:
        {
            auto node = std::make_unique<DirNode>();
            fill(*node, r.stats->bytesTotal, r.stats->itemsTotal, getRowState(row));
            node->folderPair = static_cast<FolderPair*>(container);
            return node;
        }
        case RowKind::files:
        {
            auto node = std::make_unique<FilesNode>();
            fill(*node, r.stats->bytesDirect, r.stats->itemsDirect, RowState::empty);
            // Tests the items as they are now, while the counts date from the last filter run; an
            // item changed since then can make the list differ from the number shown.
            for (FilePair* file : container->files())
                if (viewFilter_(*file))
                    node->fileItems.push_back(file);
            for (SymlinkPair* link : container->symlinks())
                if (viewFilter_(*link))
                    node->fileItems.push_back(link);
            return node;
        }
    }
    return nullptr;
}
}
