// The context menus of the overview tree and the side file grids, the menus on the column labels of
// the file grids, and the clicks on rows and labels: each menu is built from its data list with the
// commands bound to the selection it was opened for.
#include "ui/main/main_dialog.h"

#include "kiv/i18n.h"
#include "ui/grids/file_grid.h"
#include "ui/grids/file_grid_rim.h"
#include "ui/main/grid_menu_items.h"
#include "ui/view/column_label_menus.h"
#include "ui/view/file_grid_tables.h"
#include "ui/view/sort_click.h"
#include "wx+/image_resources.h"
#include "wx+/image_tools.h"

namespace mrq
{
namespace
{
constexpr int menuImageDip = 16;

wxImage loadMenuImage(std::string_view name)
{
    // the check boxes are drawn at their own size
    if (name == "checkbox_true" || name == "checkbox_false")
        return kiv::loadImage(name);
    return kiv::loadImage(name, -1, kiv::scaleByDpi(menuImageDip));
}

// Just below the label row, at the click's horizontal position.
wxPoint belowColumnLabels(kiv::Grid& grid, const wxPoint& clickPos) { return {clickPos.x, grid.getCellArea().GetPosition().y}; }

struct SystemIcons
{
    const wxImage& recycleBin;
    const wxImage& fileManager;
};

std::vector<ContextMenuItem> toContextMenuItems(const std::vector<MenuEntry>& entries, const SystemIcons& icons,
                                                const std::function<void(const SelectionCall&)>& run)
{
    std::vector<ContextMenuItem> items;
    for (const MenuEntry& entry : entries)
    {
        ContextMenuItem item;
        if (entry.separator)
            item.kind = ContextMenuItem::Kind::separator;
        item.label = entry.label;
        item.enabled = entry.enabled;
        switch (entry.image)
        {
            case MenuImage::named: item.image = loadMenuImage(entry.imageName); break;
            case MenuImage::operation: item.image = loadMenuImage(getSyncOpImageName(entry.operation)); break;
            case MenuImage::recycleBin: item.image = icons.recycleBin; break;
            case MenuImage::fileManager: item.image = icons.fileManager; break;
            case MenuImage::none: break;
        }
        item.submenu = toContextMenuItems(entry.submenu, icons, run);
        if (entry.command != SelectionCommand::none)
            item.command = [run, call = toSelectionCall(entry)] { run(call); };
        items.push_back(std::move(item));
    }
    return items;
}

ContextMenuItem::Kind toItemKind(LabelMenuEntry::Kind kind)
{
    switch (kind)
    {
        case LabelMenuEntry::Kind::check: return ContextMenuItem::Kind::check;
        case LabelMenuEntry::Kind::radio: return ContextMenuItem::Kind::radio;
        case LabelMenuEntry::Kind::separator: return ContextMenuItem::Kind::separator;
        case LabelMenuEntry::Kind::item: break;
    }
    return ContextMenuItem::Kind::item;
}
}

MainDialog::SelectionLists MainDialog::getTreeSelectionLists() const
{
    std::vector<FileSystemObject*> selection = getTreeSelection();
    return {selection, selection, selection, true, true};
}

MainDialog::SelectionLists MainDialog::getGridSelectionLists(bool leftSide) const
{
    // Most often one grid holds the whole selection: its rows are read once.
    const std::vector<kiv::RowRange> both = getSelectedRowRanges(true, true);
    const std::vector<kiv::RowRange> left = getSelectedRowRanges(true, false);
    const std::vector<kiv::RowRange> right = getSelectedRowRanges(false, true);
    std::vector<FileSystemObject*> selection = getObjectsOfRowRanges(both);
    std::vector<FileSystemObject*> selectionLeft = left == both ? selection : getObjectsOfRowRanges(left);
    std::vector<FileSystemObject*> selectionRight = right == both ? selection : getObjectsOfRowRanges(right);
    return {std::move(selection), std::move(selectionLeft), std::move(selectionRight), leftSide, false};
}

std::vector<ContextMenuItem> MainDialog::makeTreeContextMenu(const SelectionLists& lists)
{
    return toContextMenuItems(getTreeContextMenu(lists.selection, isLayoutRightToLeft(*overviewGrid), excludedToggle->isActive()),
                              {recycleBinMenuIcon(), fileManagerMenuIcon()}, [this, lists](const SelectionCall& call) { runSelectionCommand(call, lists); });
}

std::vector<ContextMenuItem> MainDialog::makeGridContextMenu(const SelectionLists& lists)
{
    return toContextMenuItems(getGridContextMenu(lists.selection, lists.left, lists.right, isLayoutRightToLeft(*leftGrid), excludedToggle->isActive(),
                                                 globalConfig.externalApps),
                              {recycleBinMenuIcon(), fileManagerMenuIcon()}, [this, lists](const SelectionCall& call) { runSelectionCommand(call, lists); });
}

void MainDialog::onTreeGridContext(kiv::GridContextMenuEvent& event)
{
    popupContextMenu(*overviewGrid, makeTreeContextMenu(getTreeSelectionLists()), event.mousePos_);
}

void MainDialog::onGridContextRimForSide(kiv::GridContextMenuEvent& event, bool leftSide)
{
    onGridContextRim(getGridSelectionLists(leftSide), event.mousePos_);
}

void MainDialog::onGridContextRim(const SelectionLists& lists, const wxPoint& mousePos)
{
    popupContextMenu(lists.leftSide ? *leftGrid : *rightGrid, makeGridContextMenu(lists), mousePos);
}

void MainDialog::onGridRightClickRim(kiv::GridClickEvent& event, bool leftSide)
{
    if (event.hoverArea_ != static_cast<kiv::HoverArea>(RimHoverArea::group) || event.row_ < 0)
        return event.Skip();
    FolderPair* const folder = filegrid::getDataView(*centerGrid).getGroupInfo(static_cast<size_t>(event.row_)).folderGroupObj;
    if (!folder)
        return event.Skip();

    for (kiv::Grid* grid : {leftGrid, centerGrid, rightGrid})
        grid->clearSelection(kiv::SelectEventMode::silent);
    const std::vector<FileSystemObject*> selection = {folder};
    onGridContextRim({selection, leftSide ? selection : std::vector<FileSystemObject*>(), leftSide ? std::vector<FileSystemObject*>() : selection,
                      leftSide, false},
                     event.mousePos_);
}

void MainDialog::onGridDoubleClickRim(kiv::GridClickEvent& event, bool leftSide)
{
    if (globalConfig.externalApps.empty())
        return;
    std::vector<FileSystemObject*> selection;
    if (event.row_ >= 0)
        if (FileSystemObject* item = filegrid::getDataView(*centerGrid).getObject(static_cast<size_t>(event.row_)))
            selection.push_back(item);
    // also below the last row: the application runs on nothing
    openExternalApplication(globalConfig.externalApps[0].cmdLine, leftSide, leftSide ? selection : std::vector<FileSystemObject*>(),
                            leftSide ? std::vector<FileSystemObject*>() : selection);
}

void MainDialog::onGridLabelLeftClickRim(kiv::GridLabelClickEvent& event, bool leftSide)
{
    const auto type = static_cast<ColumnTypeRim>(event.colType_);
    FileView& fileView = filegrid::getDataView(*centerGrid);
    fileView.sortRows(type, leftSide ? globalConfig.itemPathFormatLeftGrid : globalConfig.itemPathFormatRightGrid, leftSide,
                      getClickSortAscending(fileView.getSortInfo(), type, leftSide));
    updateGui();
    for (kiv::Grid* grid : {leftGrid, centerGrid, rightGrid})
        grid->clearSelection(kiv::SelectEventMode::silent);
}

std::vector<ContextMenuItem> MainDialog::makeCenterLabelMenu()
{
    std::vector<ContextMenuItem> items;
    for (const LabelMenuEntry& entry : getCenterLabelMenu(viewTypeToggle->isActive()))
    {
        const GridViewType viewType = entry.value == 1 ? GridViewType::action : GridViewType::difference;
        items.push_back({toItemKind(entry.kind), entry.label, wxNullImage, entry.enabled, entry.checked, [this, viewType] { setGridViewType(viewType); }, {}});
    }
    return items;
}

std::vector<ContextMenuItem> MainDialog::makeSideLabelMenu(bool leftSide)
{
    kiv::Grid& grid = leftSide ? *leftGrid : *rightGrid;
    SideLabelMenuState state;
    if (const std::shared_ptr<kiv::GridData> data = grid.getDataSource())
    {
        state.columns = grid.getColumnConfig();
        state.columnLabel = [data](kiv::ColumnType type) { return data->getColumnLabel(type); };
    }
    state.itemPathFormat = leftSide ? globalConfig.itemPathFormatLeftGrid : globalConfig.itemPathFormatRightGrid;
    state.showIcons = globalConfig.showIcons;
    state.iconSize = globalConfig.iconSize;

    std::vector<ContextMenuItem> items;
    for (const LabelMenuEntry& entry : getSideLabelMenu(state))
    {
        std::function<void()> command;
        switch (entry.command)
        {
            case LabelMenuCommand::toggleColumn:
                command = [this, leftSide, type = static_cast<ColumnTypeRim>(entry.value)] { toggleFileGridColumn(leftSide, type); };
                break;
            case LabelMenuCommand::setItemPathFormat:
                command = [this, leftSide, format = static_cast<ItemPathFormat>(entry.value)] { setItemPathFormat(leftSide, format); };
                break;
            case LabelMenuCommand::toggleIcons:
                command = [this] { setIconSize(globalConfig.iconSize, !globalConfig.showIcons); };
                break;
            case LabelMenuCommand::setIconSize:
                command = [this, size = static_cast<GridIconSize>(entry.value)] { setIconSize(size, true); };
                break;
            case LabelMenuCommand::resetToDefaults:
                command = [this, leftSide] { resetFileGridDefaults(leftSide); };
                break;
            case LabelMenuCommand::selectTimeSpan:
                command = [this] { selectRowsByTimeSpan(); };
                break;
            case LabelMenuCommand::setViewType:
            case LabelMenuCommand::none:
                break;
        }
        items.push_back({toItemKind(entry.kind), entry.label, entry.imageName ? kiv::loadImage(entry.imageName) : wxNullImage, entry.enabled,
                         entry.checked, command, {}});
    }
    return items;
}

void MainDialog::onGridLabelContextC(kiv::GridLabelClickEvent& event)
{
    popupContextMenu(*centerGrid, makeCenterLabelMenu(), belowColumnLabels(*centerGrid, event.mousePos_));
}

void MainDialog::onGridLabelContextRim(kiv::GridLabelClickEvent& event, bool leftSide)
{
    kiv::Grid& grid = leftSide ? *leftGrid : *rightGrid;
    popupContextMenu(grid, makeSideLabelMenu(leftSide), belowColumnLabels(grid, event.mousePos_));
}
}
