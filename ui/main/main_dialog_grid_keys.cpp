// The keys of the overview tree and the side file grids, the command that a key or a menu entry
// chose run on its selection lists, and what a selection in the overview tree does to the file grids:
// they scroll to the node's first row and mark the node's items.
#include "ui/main/main_dialog.h"

#include "ui/grids/file_grid.h"
#include "ui/grids/tree_grid.h"
#include "ui/main/grid_menu_items.h"
#include "ui/main/selection_clipboard.h"

#include <optional>
#include <unordered_set>

namespace mrq
{
void MainDialog::runSelectionCommand(const SelectionCall& call, const SelectionLists& lists)
{
    switch (call.command)
    {
        case SelectionCommand::none:
            return;
        case SelectionCommand::setDirection:
            return setSyncDirectionOfSelection(lists.selection, call.direction);
        case SelectionCommand::addFilterPhrase:
            return appendToGlobalFilter(call.phrase.phrase, call.include, call.phrase.newLine);
        case SelectionCommand::setIncluded:
            return setIncludedOfSelection(lists.selection, call.include);
        case SelectionCommand::synchronizeSelection:
            return startSyncForSelection(lists.selection);
        case SelectionCommand::openExternalApp:
            if (call.externalAppIndex < globalConfig.externalApps.size())
                openExternalApplication(globalConfig.externalApps[call.externalAppIndex].cmdLine, lists.leftSide, lists.left, lists.right);
            return;
        case SelectionCommand::copyToClipboard:
            if (lists.fromTree)
                return copyGridRowsToClipboard(this, *overviewGrid);
            return copyItemPathsToClipboard(this, lists.left, lists.right);
        case SelectionCommand::copyTo:
            return copyToAlternateFolder(lists.left, lists.right);
        case SelectionCommand::rename:
            return renameSelectedFiles(lists.left, lists.right);
        case SelectionCommand::deleteItems:
            return deleteSelectedFiles(lists.left, lists.right, call.useRecycleBin);
    }
}

namespace
{
KeyPress readKeyPress(const wxKeyEvent& event) { return toKeyPress(event.GetKeyCode(), event.ControlDown(), event.ShiftDown(), event.AltDown()); }

// The space key takes its state from the first selected item, so with nothing selected it does nothing.
std::optional<SelectionCall> getKeyCall(const KeyAction& action, const std::vector<FileSystemObject*>& selection, bool showExcluded)
{
    if (action.command != SelectionCommand::setIncluded)
        return toSelectionCall(action, true);
    if (selection.empty())
        return std::nullopt;
    return toSelectionCall(action, getIncludedStateForSpaceKey(showExcluded, selection.front()->isActive()));
}
}

void MainDialog::onGridKeyEvent(wxKeyEvent& event, kiv::Grid& grid, bool leftSide)
{
    const KeyAction action = getGridKeyAction(readKeyPress(event), isLayoutRightToLeft(grid), globalConfig.externalApps.size());
    if (action.command == SelectionCommand::none)
        return event.Skip(); // the grid's own navigation
    // A direction takes a folder's content with it and needs no side lists.
    const SelectionLists lists = action.command == SelectionCommand::setDirection
                                     ? SelectionLists{getGridSelectionForRecursiveCommand(), {}, {}, leftSide, false}
                                     : getGridSelectionLists(leftSide);
    if (const std::optional<SelectionCall> call = getKeyCall(action, lists.selection, excludedToggle->isActive()))
        runSelectionCommand(*call, lists);
}

void MainDialog::onTreeKeyEvent(wxKeyEvent& event)
{
    const KeyAction action = getTreeKeyAction(readKeyPress(event), isLayoutRightToLeft(*overviewGrid));
    if (action.command == SelectionCommand::none)
        return event.Skip();
    const SelectionLists lists = getTreeSelectionLists();
    if (const std::optional<SelectionCall> call = getKeyCall(action, lists.selection, excludedToggle->isActive()))
        runSelectionCommand(*call, lists);
}

void MainDialog::onTreeGridSelection(kiv::GridSelectEvent& event)
{
    const TreeView& tree = treegrid::getDataTree(*overviewGrid);
    const FileView& fileView = filegrid::getDataView(*centerGrid);

    if (event.positive_ && event.rowFirst_ < event.rowLast_)
    {
        int64_t row = -1;
        const std::unique_ptr<TreeView::Node> node = tree.getNodeOfRow(event.rowFirst_);
        if (const auto* root = dynamic_cast<const TreeView::RootNode*>(node.get()))
            row = fileView.getFirstRowInContainer(root->baseFolderPair);
        else if (const auto* folder = dynamic_cast<const TreeView::DirNode*>(node.get()))
        {
            row = fileView.getRowOfObject(folder->folderPair);
            if (row < 0) // the folder's own row is filtered out
                row = fileView.getFirstRowInContainer(folder->folderPair);
        }
        else if (const auto* files = dynamic_cast<const TreeView::FilesNode*>(node.get()); files && !files->fileItems.empty())
            row = fileView.getRowOfObject(files->fileItems.front());

        if (row >= 0)
        {
            // the row a step below the top, so that the rows before it show where it is
            const size_t topRow = row <= 1 ? 0 : static_cast<size_t>(row - 1);
            for (kiv::Grid* grid : {leftGrid, centerGrid, rightGrid})
                grid->scrollTo(topRow);
            overviewGrid->Refresh();
            overviewGrid->Update();
        }
    }

    std::unordered_set<const FileSystemObject*> markedItems;
    std::unordered_set<const ContainerObject*> markedContainers;
    for (const size_t selectedRow : overviewGrid->getSelectedRows())
    {
        const std::unique_ptr<TreeView::Node> node = tree.getNodeOfRow(selectedRow);
        if (const auto* root = dynamic_cast<const TreeView::RootNode*>(node.get()))
            markedContainers.insert(root->baseFolderPair);
        else if (const auto* folder = dynamic_cast<const TreeView::DirNode*>(node.get()))
            markedContainers.insert(folder->folderPair);
        else if (const auto* files = dynamic_cast<const TreeView::FilesNode*>(node.get()))
            markedItems.insert(files->fileItems.begin(), files->fileItems.end());
    }
    filegrid::setMarkedItems(*leftGrid, *rightGrid, markedItems, markedContainers);

    for (kiv::Grid* grid : {leftGrid, centerGrid, rightGrid})
        if (!grid->getSelectedRows().empty())
        {
            grid->clearSelection(kiv::SelectEventMode::silent);
            grid->Refresh();
        }
    event.Skip();
}
}
