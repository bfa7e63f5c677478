// The category view and the action view: which rows the view buttons show, and the counts beside them.
#include "ui/view/file_view.h"

namespace mrq
{
namespace
{
// Adds one row to the totals of one side. The figures build up row by row, so stats must start at
// zero for each filter run.
template <SelectSide side>
void addSideNumbers(const FileSystemObject& item, FileView::ItemStats& stats)
{
    // A row with nothing on this side must not count here: a left-only file raises the left
    // fileCount by 1 and leaves the right side as it was.
    if (item.isEmpty<side>())
        return;
    // Links count among the files but add no bytes: two files of 100 bytes and one link give
    // fileCount 3 and bytes 200.
    visitFSObject(item, [&](const FolderPair&) { ++stats.folderCount; },
                  [&](const FilePair& file)
                  {
                      ++stats.fileCount;
                      stats.bytes += file.getFileSize<side>();
                  },
                  [&](const SymlinkPair&) { ++stats.fileCount; });
}

// Takes the stats type of either filter, as it needs only statsLeft and statsRight. Both filters
// call it for shown rows alone, so these totals describe what is on view.
template <class Stats>
void addNumbers(const FileSystemObject& item, Stats& stats)
{
    addSideNumbers<SelectSide::left>(item, stats.statsLeft);
    addSideNumbers<SelectSide::right>(item, stats.statsRight);
}
}

// The test handed to updateView counts while it decides. A category count grows even if the
// category is switched off, so that its button can still tell how many rows it would bring back.
FileView::DifferenceViewStats FileView::applyDifferenceFilter(bool showExcluded, bool showLeftOnly, bool showRightOnly,
                                                              bool showLeftNewer, bool showRightNewer, bool showDifferent,
                                                              bool showEqual, bool showConflict)
{
    DifferenceViewStats stats;
    updateView([&](const FileSystemObject& item)
    {
        const CompareCategory category = item.getCategory();
        // An inactive row that stays on view goes on to its category as well: if it is equal, it
        // raises both excluded and equal, and it still needs showEqual to show.
        if (!item.isActive())
        {
            ++stats.excluded;
            if (!showExcluded)
                return false;
        }
        bool show = false;
        switch (category)
        {
            case CompareCategory::equal: ++stats.equal; show = showEqual; break;
            // These three share one count and one switch, so one row of each gives conflict 3.
            case CompareCategory::differentNames:
            case CompareCategory::invalidDate:
            case CompareCategory::conflict: ++stats.conflict; show = showConflict; break;
            case CompareCategory::leftOnly: ++stats.leftOnly; show = showLeftOnly; break;
            case CompareCategory::rightOnly: ++stats.rightOnly; show = showRightOnly; break;
            case CompareCategory::leftNewer: ++stats.leftNewer; show = showLeftNewer; break;
            case CompareCategory::rightNewer: ++stats.rightNewer; show = showRightNewer; break;
            case CompareCategory::differentContent: ++stats.different; show = showDifferent; break;
        }
        if (show)
            addNumbers(item, stats);
        return show;
    });
    return stats;
}

// Works like applyDifferenceFilter but sorts rows by their planned operation, and it has to
// correct the update counts for moves after the walk.
FileView::ActionViewStats FileView::applyActionFilter(bool showExcluded, bool showCreateLeft, bool showCreateRight,
                                                      bool showDeleteLeft, bool showDeleteRight, bool showUpdateLeft,
                                                      bool showUpdateRight, bool showDoNothing, bool showEqual, bool showConflict)
{
    ActionViewStats stats;
    // A move is two rows, its source and its target: a complete pair counts as one update.
    int32_t moveRowsLeft = 0;
    int32_t moveRowsRight = 0;
    updateView([&](const FileSystemObject& item)
    {
        const SyncOperation op = item.getSyncOperation();
        if (!item.isActive())
        {
            ++stats.excluded;
            if (!showExcluded)
                return false;
        }
        bool show = false;
        switch (op)
        {
            case SyncOperation::createNewLeft: ++stats.createLeft; show = showCreateLeft; break;
            case SyncOperation::createNewRight: ++stats.createRight; show = showCreateRight; break;
            case SyncOperation::deleteLeft: ++stats.deleteLeft; show = showDeleteLeft; break;
            case SyncOperation::deleteRight: ++stats.deleteRight; show = showDeleteRight; break;
            case SyncOperation::overwriteLeft:
            case SyncOperation::renameLeft: ++stats.updateLeft; show = showUpdateLeft; break;
            case SyncOperation::overwriteRight:
            case SyncOperation::renameRight: ++stats.updateRight; show = showUpdateRight; break;
            // Move rows follow the update switch of their side but go to a counter of their own,
            // as adding them to updateLeft directly would count each move twice.
            case SyncOperation::moveLeftFrom:
            case SyncOperation::moveLeftTo: ++moveRowsLeft; show = showUpdateLeft; break;
            case SyncOperation::moveRightFrom:
            case SyncOperation::moveRightTo: ++moveRowsRight; show = showUpdateRight; break;
            case SyncOperation::doNothing: ++stats.doNothing; show = showDoNothing; break;
            case SyncOperation::equal: ++stats.equal; show = showEqual; break;
            case SyncOperation::unresolvedConflict: ++stats.conflict; show = showConflict; break;
        }
        if (show)
            addNumbers(item, stats);
        return show;
    });
    // Runs after the walk, when both rows of a pair have been seen: 3 overwrites and 4 move rows
    // give 3 + 4 / 2 = 5. A row whose partner was dropped as excluded adds nothing by itself,
    // since 3 / 2 is 1.
    stats.updateLeft += moveRowsLeft / 2;
    stats.updateRight += moveRowsRight / 2;
    return stats;
}
}
