// The refresh of the main window after a change of the result or the configuration (view filter and
// status bar, statistics, title, faces of the Compare and Synchronize buttons), and the commands that
// drop, re-filter and re-direct the comparison result, the view type and the log and search panes.
#include "ui/main/main_dialog.h"

#include "base/algorithm.h"
#include "base/db/last_sync_state.h"
#include "base/sync/sync_statistics.h"
#include "kiv/format_unit.h"
#include "ui/grids/file_grid.h"
#include "ui/grids/log_panel.h"
#include "ui/grids/tree_grid.h"
#include "ui/main/button_faces.h"
#include "ui/main/folder_pair.h"
#include "ui/main/toggle_images.h"
#include "ui/progress/temporary_panel_handler.h"
#include "ui/view/main_refresh_rules.h"
#include "wx+/color_theme.h"
#include "wx+/dialog_helpers.h"
#include "wx+/image_resources.h"
#include "wx+/image_tools.h"
#include "wx+/layout_helpers.h"
#include "wx+/window_layout.h"

#include <wx/wupdlock.h>

namespace mrq
{
namespace
{
// The window's panes and buttons as the panel status handler needs them.
IconSize toFileGridIconSize(GridIconSize size)
{
    switch (size)
    {
        case GridIconSize::medium:
            return IconSize::medium;
        case GridIconSize::large:
            return IconSize::large;
        case GridIconSize::small:
            break;
    }
    return IconSize::small; // also for a stored value the program does not know
}

wxColour toColour(const std::optional<RgbColor>& colour)
{
    return colour ? wxColour(colour->red, colour->green, colour->blue) : wxNullColour;
}

void setButtonFace(wxBitmapButton& button, const char* iconName, const ButtonFace& face)
{
    setBitmapButtonColour(button, kiv::loadImage(iconName), face.subtitle, face.smallImage, face.secondSmallImage, toColour(face.highlight));
}

// A statistic whose text stays is left alone; one whose count changes but stays zero or non-zero keeps
// its font and picture: each new font or picture asks the window for a new layout. A label without a
// font of its own (the first zero) asks the toolkit for its default font on every query.
void setStatisticsValue(wxStaticText& label, bool isZero, const wxString& text, wxStaticBitmap& icon, const char* imageName)
{
    if (label.GetLabelText() == text)
        return;
    const wxFontWeight weight = isZero ? wxFONTWEIGHT_NORMAL : wxFONTWEIGHT_BOLD;
    wxFont font = label.GetFont();
    const bool weightChanges = font.GetWeight() != weight;
    if (weightChanges)
    {
        font.SetWeight(weight);
        kiv::setFontNow(label, font);
    }
    // the picture is first drawn with the first count
    if (weightChanges || !icon.GetBitmap().IsOk())
    {
        kiv::setImageColouredIf(icon, mirroredForLayout(kiv::loadImage(imageName)), !isZero); // a count of zero greys its picture on purpose
    }
    label.SetLabelText(text);
}

void setStatisticsCount(wxStaticText& label, int count, wxStaticBitmap& icon, const char* imageName)
{
    setStatisticsValue(label, count == 0, kiv::formatNumber(count), icon, imageName);
}
}

void MainDialog::clearComparisonResult(bool switchViewType)
{
    comparisonResult.clear();
    combinedRunLog.reset();
    filegrid::setData(*centerGrid, comparisonResult); // the three grids share one view
    treegrid::setData(*overviewGrid, comparisonResult);
    updateGui();

    if (switchViewType)
        if (const std::optional<GridViewType> viewType = getViewTypeForVariant(getCurrentGuiConfig().mainCfg.compareSettings.compareVariant))
            setGridViewType(*viewType);
}

void MainDialog::applyFilterConfig()
{
    applyFilters(comparisonResult, getCurrentGuiConfig().mainCfg);
    updateGui();
}

void MainDialog::applySyncDirections()
{
    if (!comparisonResult.empty())
    {
        if (operationInProgress)
            throw std::runtime_error(std::string("[") + __FILE__ + ":" + std::to_string(__LINE__) +
                                     "] Sync direction changed while other operation running.");
        const OperationInProgress operation(operationInProgress);
        const kiv::FocusPreserver focusPreserver;
        recomputeSyncDirections();
    }
    updateGui();
}

void MainDialog::setGridViewType(GridViewType viewType)
{
    const bool actionView = viewType == GridViewType::action;
    if (viewTypeToggle->isActive() != actionView)
        viewTypeToggle->setActive(actionView);
    viewTypeToggle->SetToolTip(getViewTypeTooltip(viewType));
    filegrid::setViewType(*centerGrid, viewType);
    centerGrid->Refresh();
    updateGui();
}

void MainDialog::showLogPanel(bool show)
{
    if (show)
        logView(); // in place before the pane appears
    if (showLogToggle->isActive() != show)
        showLogToggle->setActive(show);

    wxAuiPaneInfo& pane = auiManager.GetPane(&logPane());
    if (pane.IsShown() != show)
    {
        if (!show)
        {
            if (pane.IsMaximized())
                auiManager.RestorePane(pane);
            else
                pane.best_size = logPane().GetSize(); // it comes back at the size the user gave it
        }
        pane.Show(show);
        auiManager.Update();
        logPane().Refresh();
    }

    wxWindow* const focus = wxWindow::FindFocus();
    const bool focusInPane = focus && (focus == &logPane() || logPane().IsDescendant(focus));
    if (show)
    {
        if (!focusInPane)
            focusIdBeforeLogPane = focus ? focus->GetId() : -1;
        logView().SetFocus();
    }
    else
    {
        if (focusInPane)
            if (wxWindow* before = wxWindow::FindWindowById(focusIdBeforeLogPane))
                before->SetFocus();
        focusIdBeforeLogPane = -1;
    }
}

void MainDialog::setSearchPaneShown(bool show)
{
    wxAuiPaneInfo& pane = auiManager.GetPane(searchPanel);
    if (pane.IsShown() != show)
    {
        if (show)
            fitSearchPane();
        pane.Show(show);
        auiManager.Update();
    }
}

void MainDialog::showFindPanel(bool show)
{
    setSearchPaneShown(show);

    wxWindow* const focus = wxWindow::FindFocus();
    const bool focusInPane = focus && (focus == searchPanel || searchPanel->IsDescendant(focus));
    if (show)
    {
        searchEdit->SelectAll();
        if (!focusInPane)
            focusIdBeforeSearchPane = focus ? focus->GetId() : -1;
        searchEdit->SetFocus();
    }
    else
    {
        if (focusInPane)
            if (wxWindow* before = wxWindow::FindWindowById(focusIdBeforeSearchPane))
                before->SetFocus();
        focusIdBeforeSearchPane = -1;
    }
}

void MainDialog::setIconSize(GridIconSize iconSize, bool showIcons)
{
    globalConfig.iconSize = iconSize;
    globalConfig.showIcons = showIcons;
    filegrid::setupIcons(*leftGrid, *centerGrid, *rightGrid, showIcons, toFileGridIconSize(iconSize));
}

void MainDialog::updateGui(const SyncStatistics* statisticsOfResult)
{
    wxWindowUpdateLocker freeze(this);
    SyncStatistics counted; // in the overview's walk over the result, which reads every item anyway
    const bool countedInWalk = updateGridViewData(statisticsOfResult ? nullptr : &counted);
    updateResultSummary(statisticsOfResult ? statisticsOfResult : countedInWalk ? &counted : nullptr);
    fitMinSizeToLayout();
}

void MainDialog::updateGuiAfterDirectionChange(DirectionChange change, const SyncStatistics* statisticsOfResult)
{
    switch (getDirectionRefresh(change, viewTypeToggle->isActive()))
    {
        case DirectionRefresh::none:
            return;
        case DirectionRefresh::full:
            return updateGui();
        case DirectionRefresh::operations:
            break;
    }
    // The rows, their counts, the overview and the status bar stay as the last view filter left them.
    wxWindowUpdateLocker freeze(this);
    for (kiv::Grid* grid : {leftGrid, centerGrid, rightGrid, overviewGrid})
        grid->Refresh();
    updateResultSummary(statisticsOfResult);
}

void MainDialog::updateResultSummary(const SyncStatistics* statisticsOfResult)
{
    const std::optional<SyncStatistics> counted = statisticsOfResult ? std::nullopt : std::optional<SyncStatistics>(comparisonResult);
    const SyncStatistics& statistics = statisticsOfResult ? *statisticsOfResult : *counted;
    const int64_t bytesToProcess = statistics.getBytesToProcess();
    setStatisticsValue(*bytesToCopyLabel, bytesToProcess == 0, kiv::formatFileSize(bytesToProcess), *bytesToCopyIcon, "data");
    setStatisticsCount(*leftCreateCountLabel, statistics.createCount<SelectSide::left>(), *leftCreateIcon, "so_create_left_sicon");
    setStatisticsCount(*leftUpdateCountLabel, statistics.updateCount<SelectSide::left>(), *leftUpdateIcon, "so_update_left_sicon");
    setStatisticsCount(*leftDeleteCountLabel, statistics.deleteCount<SelectSide::left>(), *leftDeleteIcon, "so_delete_left_sicon");
    setStatisticsCount(*rightCreateCountLabel, statistics.createCount<SelectSide::right>(), *rightCreateIcon, "so_create_right_sicon");
    setStatisticsCount(*rightUpdateCountLabel, statistics.updateCount<SelectSide::right>(), *rightUpdateIcon, "so_update_right_sicon");
    setStatisticsCount(*rightDeleteCountLabel, statistics.deleteCount<SelectSide::right>(), *rightDeleteIcon, "so_delete_right_sicon");
    statisticsPanel->Layout();
    viewSettingsPanel->Layout();
    statisticsPanel->Refresh();

    updateWindowTitle();

    const MainConfiguration mainCfg = getCurrentGuiConfig().mainCfg;
    const bool dark = kiv::isDarkAppearance();
    setButtonFace(*compareButton, "compare", getCompareButtonFace(mainCfg, !comparisonResult.empty(), dark));
    setButtonFace(*syncButton, "start_sync", getSyncButtonFace(mainCfg, statistics.getUpdateCount() > 0, dark));

    topButtonsPanel->Layout();
    exportFileListItem->Enable(!comparisonResult.empty());
}
}
