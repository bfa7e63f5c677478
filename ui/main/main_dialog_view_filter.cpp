// The view filter buttons of the main window with their row counts, the view filter applied to the
// file grids and the overview, and the status bar's counts of the rows shown. The count pictures are
// drawn only when a count changes, since every refresh of the window passes here. What the bars have
// no room for is folded (main_dialog_bar_room.cpp).
#include "ui/main/main_dialog.h"

#include "ui/grids/file_grid.h"
#include "ui/grids/tree_grid.h"
#include "ui/main/toggle_images.h"
#include "ui/view/grid_and_tree_filter.h"
#include "ui/view/view_filter_buttons.h"

namespace mrq
{
namespace
{
// Shows or hides only when the state changes: each change asks the pane for a new layout.
void showIfChanged(wxWindow& window, bool show)
{
    if (window.IsShown() != show)
        window.Show(show);
}
}

int MainDialog::getViewTypeImageHeight() const
{
    return viewTypeToggle->GetBitmapLabel().GetHeight();
}

void MainDialog::updateFilterButton(kiv::ToggleButton& button, const char* imageName, int32_t count)
{
    const auto drawn = statisticsShown.find(&button);
    const std::optional<int32_t> drawnCount = drawn == statisticsShown.end() ? std::nullopt : std::optional<int32_t>(static_cast<int32_t>(drawn->second));
    if (needsCountImageRedraw(count, drawnCount))
    {
        const ToggleImages images = makeViewFilterImages(imageName, count, button.GetFont(), getViewTypeImageHeight());
        button.init(images.pressed, images.released, toggleImagePadding());
        button.tellPictures(images.pressedPictures, {});
        statisticsShown[&button] = count;
    }
    foldedViewToggles.erase(&button); // folded again, where the bar is short, once every button of the view is in
    showIfChanged(button, count > 0);
}

bool MainDialog::updateGridViewData(SyncStatistics* statistics)
{
    // In the order of getViewFilterButtons.
    kiv::ToggleButton* const toggles[] = {excludedToggle,    equalToggle,       conflictToggle,   leftOnlyToggle,   rightOnlyToggle,
                                          leftNewerToggle,   rightNewerToggle,  differentToggle,  leftCreateToggle, rightCreateToggle,
                                          leftDeleteToggle,  rightDeleteToggle, leftUpdateToggle, rightUpdateToggle, noActionToggle};
    FileView& fileView = filegrid::getDataView(*centerGrid);
    TreeView& treeView = treegrid::getDataTree(*overviewGrid);
    if (statistics && !treeView.covers(comparisonResult))
        statistics = nullptr;

    const ViewFilterShown shownFilter = getViewFilterShown();
    std::vector<ViewFilterButton> buttons;
    FileView::ItemStats statsLeft;
    FileView::ItemStats statsRight;
    if (viewTypeToggle->isActive())
    {
        const FileView::ActionViewStats stats = applyActionFilter(fileView, treeView, comparisonResult, shownFilter, statistics);
        buttons = getViewFilterButtons(stats);
        statsLeft = stats.statsLeft;
        statsRight = stats.statsRight;
    }
    else
    {
        const FileView::DifferenceViewStats stats = applyDifferenceFilter(fileView, treeView, shownFilter, statistics);
        buttons = getViewFilterButtons(stats);
        statsLeft = stats.statsLeft;
        statsRight = stats.statsRight;
    }

    // The other view's buttons come with a count of 0: they are hidden.
    for (size_t i = 0; i < buttons.size(); ++i)
        updateFilterButton(*toggles[i], buttons[i].imageName, buttons[i].count);
    const bool anyShown = isViewTypeButtonShown(buttons);
    showIfChanged(*viewTypeToggle, anyShown);
    showIfChanged(*viewFilterMenuButton, anyShown);
    viewSettingsPanel->Layout();
    fitViewSettingsBar();

    for (kiv::Grid* grid : {leftGrid, centerGrid, rightGrid, overviewGrid})
        grid->Refresh();

    updateStatusBar(statsLeft, statsRight);
    return statistics != nullptr;
}

void MainDialog::updateStatusBar(const FileView::ItemStats& statsLeft, const FileView::ItemStats& statsRight)
{
    statusStatsLeft = statsLeft;
    statusStatsRight = statsRight;
    const FileView& fileView = filegrid::getDataView(*centerGrid);
    setStatusInfo(getShowingItemsText(fileView.rowsTotal(), fileView.rowsOnView()), false /*highlight*/);
    fitStatusRow();
}
}
