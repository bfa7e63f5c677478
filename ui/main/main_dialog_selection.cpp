// The selection of the main window as items of the comparison result, and the small operations on it:
// directions, included state, and phrases for the global filter. Each refreshes the window once when
// it changed something and not at all otherwise.
#include "ui/main/main_dialog.h"

#include "ui/grids/file_grid.h"
#include "ui/grids/tree_grid.h"
#include "ui/view/filter_phrases.h"
#include "ui/view/selection_operations.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace mrq
{
namespace
{
// Long enough to see the check boxes change before the view filter takes the rows away.
constexpr std::chrono::milliseconds showExclusionDelay{400};

void appendContainerChildren(const ContainerObject& container, std::vector<FileSystemObject*>& out)
{
    for (FolderPair* folder : container.subfolders())
        out.push_back(folder);
    for (FilePair* file : container.files())
        out.push_back(file);
    for (SymlinkPair* link : container.symlinks())
        out.push_back(link);
}
}

std::vector<kiv::RowRange> MainDialog::getSelectedRowRanges(bool fromLeft, bool fromRight) const
{
    // As ranges, so that a row selected in both grids counts once and all rows are a single range.
    return kiv::uniteRowRanges(fromLeft ? leftGrid->getSelectedRanges() : std::vector<kiv::RowRange>(),
                               fromRight ? rightGrid->getSelectedRanges() : std::vector<kiv::RowRange>());
}

std::vector<FileSystemObject*> MainDialog::getGridSelectionForRecursiveCommand() const
{
    const std::vector<kiv::RowRange> rows = getSelectedRowRanges(true, true);
    const FileView& fileView = filegrid::getDataView(*centerGrid);
    if (rows.size() == 1 && rows.front().first == 0 && rows.front().end >= fileView.rowsOnView())
        if (std::optional<std::vector<FileSystemObject*>> everyItem = fileView.getTopLevelItemsOfFullView())
            return std::move(*everyItem);
    return getGridSelection();
}

std::vector<FileSystemObject*> MainDialog::getGridSelection(bool fromLeft, bool fromRight) const
{
    return getObjectsOfRowRanges(getSelectedRowRanges(fromLeft, fromRight));
}

std::vector<FileSystemObject*> MainDialog::getObjectsOfRowRanges(const std::vector<kiv::RowRange>& rows) const
{
    const FileView& fileView = filegrid::getDataView(*centerGrid);
    size_t rowCount = 0;
    for (const kiv::RowRange& range : rows)
        rowCount += range.end - range.first;
    std::vector<FileSystemObject*> selection;
    selection.reserve(std::min(rowCount, fileView.rowsOnView()));
    for (const kiv::RowRange& range : rows)
        fileView.appendObjectsOfRowRange(range.first, range.end, selection); // items gone since are skipped
    return selection;
}

std::vector<FileSystemObject*> MainDialog::getTreeSelection() const
{
    std::vector<FileSystemObject*> selection;
    const TreeView& tree = treegrid::getDataTree(*overviewGrid);
    for (const size_t row : overviewGrid->getSelectedRows())
    {
        const std::unique_ptr<TreeView::Node> node = tree.getNodeOfRow(row);
        if (const auto* root = dynamic_cast<const TreeView::RootNode*>(node.get()))
            appendContainerChildren(*root->baseFolderPair, selection);
        else if (const auto* folder = dynamic_cast<const TreeView::DirNode*>(node.get()))
            selection.push_back(folder->folderPair);
        else if (const auto* files = dynamic_cast<const TreeView::FilesNode*>(node.get()))
            selection.insert(selection.end(), files->fileItems.begin(), files->fileItems.end());
    }
    return selection;
}

void MainDialog::setSyncDirectionOfSelection(const std::vector<FileSystemObject*>& selection, SyncDirection direction)
{
    // A selection of every row is set in one walk that counts the statistics as well.
    std::optional<SyncStatistics> statistics;
    const DirectionChange change = mrq::setSyncDirectionOfSelection(selection, direction, comparisonResult, statistics);
    updateGuiAfterDirectionChange(change, statistics ? &*statistics : nullptr);
}

void MainDialog::setIncludedOfSelection(const std::vector<FileSystemObject*>& selection, bool setIncluded)
{
    if (!mrq::setIncludedOfSelection(selection, setIncluded))
        return;

    if (!excludedToggle->isActive())
    {
        const auto shownUntil = std::chrono::steady_clock::now() + showExclusionDelay;
        for (kiv::Grid* grid : {leftGrid, centerGrid, rightGrid})
            grid->Refresh();
        for (kiv::Grid* grid : {leftGrid, centerGrid, rightGrid})
            grid->Update();
        std::this_thread::sleep_until(shownUntil);
    }
    updateGui(); // the view filter takes excluded rows away
}

PathString MainDialog::getFilterPhrasesOfSelection(const std::vector<FileSystemObject*>& selectionLeft,
                                                   const std::vector<FileSystemObject*>& selectionRight)
{
    return mrq::getFilterPhrasesOfSelection(selectionLeft, selectionRight);
}

void MainDialog::appendToGlobalFilter(const PathString& filterPhrase, bool include, bool onNewLine)
{
    FilterConfig& filter = currentConfig.mainCfg.globalFilter;
    mrq::appendToGlobalFilter(filter, filterPhrase, include, onNewLine);
    updateGlobalFilterButton();

    if (include)
        return applyFilterConfig();

    excludeByFilterPhrase(comparisonResult, filterPhrase);
    updateGui();
}
}
