// How the main window sets up and feeds the three file grids: the shared state, the data sources and
// the event manager (init, once), the comparison result (setData), the icon settings (setupIcons), the
// path form per side, the view type, the lead grid and the overview tree's marks. The middle grid
// raises CheckRowsEvent and SyncDirectionEvent (file_grid_center.h) for the main window to bind.
// setData and getDataView on a grid without a file-grid data source throw std::runtime_error
// "filegrid was not initialized! " with the source place; nothing is changed then.
#pragma once

#include "ui/grids/file_grid_center.h"
#include "ui/grids/file_grid_events.h"
#include "ui/grids/file_grid_rim.h"

namespace mrq::filegrid
{
void init(kiv::Grid& gridLeft, kiv::Grid& gridCenter, kiv::Grid& gridRight);
FileView& getDataView(kiv::Grid& grid);
void setData(kiv::Grid& grid, const FolderComparison& folderCmp);
void setupIcons(kiv::Grid& gridLeft, kiv::Grid& gridCenter, kiv::Grid& gridRight, bool showFileIcons, IconSize size);
void setItemPathForm(kiv::Grid& grid, ItemPathFormat format);
void setViewType(kiv::Grid& grid, GridViewType viewType);
void setLeadGrid(kiv::Grid& grid);
void setMarkedItems(kiv::Grid& gridLeft, kiv::Grid& gridRight, std::unordered_set<const FileSystemObject*>& markedItems,
                    std::unordered_set<const ContainerObject*>& markedContainers);
}
