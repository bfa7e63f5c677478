/*
 * Sets up the three file grids as one unit and gives the main window its way in. init hangs one
 * data source on each grid and lets the three share a single SharedComponents, which holds the
 * view of the comparison, the icon manager, the view type, the marks and the event manager. The
 * later functions find that shared state through a grid's data source, so a change made through
 * one grid reaches the others. init has to run first: getDataView and setData throw without it,
 * while the remaining functions do nothing to the shared state.
 */
#include "ui/grids/file_grid.h"

#include "kiv/dpi_scale.h"
#include "wx+/image_resources.h"

#include <cmath>
#include <source_location>
#include <stdexcept>

namespace mrq::filegrid
{
namespace
{
// The default argument is evaluated where getData is called, so the message names the line of the
// calling function in this file.
GridDataBase& getData(kiv::Grid& grid, std::source_location where = std::source_location::current())
{
    if (auto* data = dynamic_cast<GridDataBase*>(grid.getDataSource().get()))
        return *data;
    throw std::runtime_error(std::string("filegrid was not initialized! ") + where.file_name() + ":" + std::to_string(where.line()));
}

int imageWidth(std::string_view name)
{
    const wxImage& image = kiv::loadImage(name);
    return image.IsOk() ? image.GetWidth() : 0; // no picture while the archive is not loaded
}

kiv::ColumnAttribute fixedColumn(ColumnTypeCenter type, int width)
{
    return {static_cast<kiv::ColumnType>(type), width, 0, true};
}
}

void init(kiv::Grid& gridLeft, kiv::Grid& gridCenter, kiv::Grid& gridRight)
{
    auto shared = std::make_shared<SharedComponents>();
    auto left = std::make_shared<GridDataLeft>(gridLeft, shared);
    auto center = std::make_shared<GridDataCenter>(gridCenter, shared);
    auto right = std::make_shared<GridDataRight>(gridRight, shared);
    // The manager takes the centre source by reference. The sources keep the shared state alive
    // and the shared state owns the manager, so an owning pointer back to the source would close a
    // cycle.
    shared->eventManager = std::make_unique<GridEventManager>(gridLeft, gridCenter, gridRight, *center);

    gridLeft.setDataSource(left);
    gridCenter.setDataSource(center);
    gridRight.setDataSource(right);

    gridCenter.setColumnMoveAllowed(false);
    gridCenter.setColumnResizeAllowed(false);
    gridCenter.setRowLabelVisible(false);
    gridRight.setRowLabelVisible(false);
    gridCenter.updateWindowSizes(true);
    gridRight.updateWindowSizes(true);

    // The gap scales with the display: 3 pixels at 100 %, and lround(4.5) = 5 at 150 %.
    const int checkboxWidth = imageWidth("checkbox_true") + static_cast<int>(std::lround(3 * kiv::getDpiScaleFactor()));
    // The sort arrow counts twice because renderColumnLabel centres the label icon and draws the
    // arrow in the space to its right; the same space lies unused on the left.
    const int categoryWidth = 2 * imageWidth("sort_ascending") + imageWidth("cat_left_only_sicon") + imageWidth("notch");
    // Three pictures wide, one for each third in which renderCell shows the preview of a
    // direction.
    const int actionWidth = 3 * imageWidth("so_create_left_sicon");
    if (const int width = checkboxWidth + categoryWidth + actionWidth; width > 0) // no pictures: the window keeps its size
        gridCenter.SetSize(width, -1);
    gridCenter.setColumnConfig({fixedColumn(ColumnTypeCenter::checkbox, checkboxWidth), fixedColumn(ColumnTypeCenter::category, categoryWidth),
                                fixedColumn(ColumnTypeCenter::action, actionWidth)});
}

// The reference holds until the next setData, which replaces the view object.
FileView& getDataView(kiv::Grid& grid)
{
    return getData(grid).getDataView();
}

void setData(kiv::Grid& grid, const FolderComparison& folderCmp)
{
    // Fetched before anything is changed, so the throw leaves the old view in place. No grid is
    // repainted here; that is left to the caller.
    SharedComponents& shared = getData(grid).getShared();
    shared.fileView = std::make_shared<FileView>(); // the old rows go before the new ones are built
    shared.fileView = std::make_shared<FileView>(folderCmp);
    shared.textExtentCache.clear();
}

void setupIcons(kiv::Grid& gridLeft, kiv::Grid& gridCenter, kiv::Grid& gridRight, bool showFileIcons, IconSize size)
{
    auto* left = dynamic_cast<GridDataLeft*>(gridLeft.getDataSource().get());
    auto* right = dynamic_cast<GridDataRight*>(gridRight.getDataSource().get());
    if (!left || !right)
        return;
    SharedComponents& shared = left->getShared();
    shared.iconManager.reset(); // its timer and worker stop before the next start
    shared.iconManager = std::make_shared<IconManager>(*left, *right, size, showFileIcons);

    const int lineHeight = static_cast<int>(std::lround(kiv::getDpiScaleFactor() - 0.1));
    const int rowHeight = std::max(1, std::max(gridLeft.getCellArea().GetCharHeight(), shared.iconManager->getIconPixelSize()) + lineHeight);
    for (kiv::Grid* grid : {&gridLeft, &gridCenter, &gridRight})
    {
        // All three grids need the same row height, measured on the left one: the event manager
        // copies the vertical scroll position from grid to grid, and rows would drift apart with
        // unequal heights.
        grid->setRowHeight(rowHeight);
        grid->updateWindowSizes(true);
        grid->Refresh();
    }
}

// The path form belongs to one side. The middle grid's source matches neither cast, so the call
// leaves it alone and does not repaint it.
void setItemPathForm(kiv::Grid& grid, ItemPathFormat format)
{
    if (auto* left = dynamic_cast<GridDataLeft*>(grid.getDataSource().get()))
        left->setItemPathForm(format);
    else if (auto* right = dynamic_cast<GridDataRight*>(grid.getDataSource().get()))
        right->setItemPathForm(format);
    else
        return;
    grid.Refresh();
}

void setViewType(kiv::Grid& grid, GridViewType viewType)
{
    if (auto* data = dynamic_cast<GridDataBase*>(grid.getDataSource().get()))
    {
        // The type is shared by the three grids, but the repaint covers just the grid passed in.
        data->getShared().viewType = viewType;
        grid.Refresh();
    }
}

void setLeadGrid(kiv::Grid& grid)
{
    if (auto* data = dynamic_cast<GridDataBase*>(grid.getDataSource().get()))
        if (GridEventManager* events = data->getShared().eventManager.get())
            events->setLeadGrid(&grid);
}

void setMarkedItems(kiv::Grid& gridLeft, kiv::Grid& gridRight, std::unordered_set<const FileSystemObject*>& markedItems,
                    std::unordered_set<const ContainerObject*>& markedContainers)
{
    if (auto* data = dynamic_cast<GridDataBase*>(gridLeft.getDataSource().get()))
    {
        // The sets are swapped, not copied: the caller gets the previous marks back in its
        // arguments. The left grid's source is enough, as the right one reads the same shared
        // sets.
        data->getShared().markedItems.swap(markedItems);
        data->getShared().markedContainers.swap(markedContainers);
    }
    gridLeft.Refresh();
    gridRight.Refresh();
}
}
