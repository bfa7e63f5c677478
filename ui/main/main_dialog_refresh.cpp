// The refresh of the main window after a change of the result or the configuration (grids, title,
// faces of the Compare and Synchronize buttons), the commands that drop, re-filter and re-direct the
// comparison result, the view type, the log and search panes, the result area and the size handlers
// that turn the panes between a row and a column.
#include "ui/main/main_dialog.h"

#include "base/algorithm.h"
#include "base/db/last_sync_state.h"
#include "base/log/log_text.h"
#include "base/sync/sync_statistics.h"
#include "base/time_compare.h"
#include "kiv/dpi_scale.h"
#include "kiv/format_unit.h"
#include "kiv/i18n.h"
#include "ui/grids/file_grid.h"
#include "ui/grids/log_panel.h"
#include "ui/grids/tree_grid.h"
#include "ui/main/button_faces.h"
#include "ui/main/folder_pair.h"
#include "ui/progress/temporary_panel_handler.h"
#include "ui/view/main_refresh_rules.h"
#include "wx+/color_theme.h"
#include "wx+/dialog_helpers.h"
#include "wx+/image_resources.h"
#include "wx+/image_tools.h"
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

const char* getResultImageName(SyncResult result)
{
    switch (result)
    {
        case SyncResult::finishedSuccess:
            return "result_success";
        case SyncResult::finishedWarning:
            return "result_warning";
        case SyncResult::finishedError:
        case SyncResult::aborted:
            return "result_error";
    }
    return "";
}

// The log's worst kind of entry marks the log button: "msg_error", "msg_warning" or nothing.
const char* getLogMarkerImageName(const std::vector<kiv::LogEntry>* log)
{
    bool warning = false;
    if (log)
        for (const kiv::LogEntry& entry : *log)
        {
            if (entry.type == kiv::MessageType::error)
                return "msg_error";
            warning = warning || entry.type == kiv::MessageType::warning;
        }
    return warning ? "msg_warning" : "";
}

// Each box sizer directly inside the sizer gets the orientation.
void setOrientationOfInnerSizers(wxSizer& sizer, int orientation)
{
    for (wxSizerItem* item : sizer.GetChildren())
        if (auto* box = dynamic_cast<wxBoxSizer*>(item->GetSizer()))
            box->SetOrientation(orientation);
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
        logPanel->SetFocus();
    }
    else
    {
        if (focusInPane)
            if (wxWindow* before = wxWindow::FindWindowById(focusIdBeforeLogPane))
                before->SetFocus();
        focusIdBeforeLogPane = -1;
    }
}

void MainDialog::showFindPanel(bool show)
{
    wxAuiPaneInfo& pane = auiManager.GetPane(searchPanel);
    if (pane.IsShown() != show)
    {
        pane.Show(show);
        auiManager.Update();
    }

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

void MainDialog::setLastOperationLog(const ProcessSummary& summary, const std::shared_ptr<const std::vector<kiv::LogEntry>>& errorLog)
{
    const char* resultImage = getResultImageName(summary.result);
    kiv::setImage(*resultIcon, *resultImage ? kiv::loadImage(resultImage) : wxNullImage);
    resultLabel->SetLabelText(getSyncResultLabel(summary.result));

    itemsProcessedLabel->SetLabelText(kiv::formatNumber(summary.statsProcessed.items));
    bytesProcessedLabel->SetLabelText(L"(" + kiv::formatFileSize(summary.statsProcessed.bytes) + L")");
    const bool totalsKnown = summary.statsTotal.items >= 0 || summary.statsTotal.bytes >= 0;
    const bool showRemaining = totalsKnown && summary.statsTotal != summary.statsProcessed;
    processedLabel->Show(showRemaining);
    remainingLabel->Show(showRemaining);
    itemsRemainingLabel->Show(showRemaining);
    bytesRemainingLabel->Show(showRemaining);
    if (showRemaining)
    {
        itemsRemainingLabel->SetLabelText(kiv::formatNumber(summary.statsTotal.items - summary.statsProcessed.items));
        bytesRemainingLabel->SetLabelText(L"(" + kiv::formatFileSize(summary.statsTotal.bytes - summary.statsProcessed.bytes) + L")");
    }
    timeElapsedLabel->SetLabelText(formatTimeSpan(summary.totalTimeMs / 1000, true /*forceHours*/));

    logPanel->setLog(errorLog);
    logPane().Layout();

    wxImage logImage = kiv::loadImage("log_file");
    if (const char* marker = getLogMarkerImageName(errorLog.get()); *marker)
    {
        const int markerSize = static_cast<int>(std::lround(16 * kiv::getDpiScaleFactor()));
        logImage = kiv::overlayImage(logImage, kiv::loadImage(marker, markerSize, markerSize), wxALIGN_RIGHT | wxALIGN_BOTTOM);
    }
    showLogToggle->init(logImage, logImage);
    showLogToggle->Show(errorLog != nullptr);
}

void MainDialog::setIconSize(GridIconSize iconSize, bool showIcons)
{
    globalConfig.iconSize = iconSize;
    globalConfig.showIcons = showIcons;
    filegrid::setupIcons(*leftGrid, *centerGrid, *rightGrid, showIcons, toFileGridIconSize(iconSize));
}

void MainDialog::updateGui()
{
    wxWindowUpdateLocker freeze(this);

    refreshGridViews();
    updateWindowTitle();

    const MainConfiguration mainCfg = getCurrentGuiConfig().mainCfg;
    const bool dark = kiv::isDarkAppearance();
    setButtonFace(*compareButton, "compare", getCompareButtonFace(mainCfg, !comparisonResult.empty(), dark));
    setButtonFace(*syncButton, "start_sync", getSyncButtonFace(mainCfg, SyncStatistics(comparisonResult).getUpdateCount() > 0, dark));

    topButtonsPanel->Layout();
    exportFileListItem->Enable(!comparisonResult.empty());
}

void MainDialog::refreshGridViews()
{
    const auto shown = [](const kiv::ToggleButton* toggle) { return toggle->isActive(); };
    // The file view and the overview tree take the same show flags.
    const auto applyViewFilter = [&](auto& view) {
        if (viewTypeToggle->isActive())
            view.applyActionFilter(shown(excludedToggle), shown(leftCreateToggle), shown(rightCreateToggle), shown(leftDeleteToggle),
                                   shown(rightDeleteToggle), shown(leftUpdateToggle), shown(rightUpdateToggle), shown(noActionToggle),
                                   shown(equalToggle), shown(conflictToggle));
        else
            view.applyDifferenceFilter(shown(excludedToggle), shown(leftOnlyToggle), shown(rightOnlyToggle), shown(leftNewerToggle),
                                       shown(rightNewerToggle), shown(differentToggle), shown(equalToggle), shown(conflictToggle));
    };
    applyViewFilter(filegrid::getDataView(*centerGrid));
    applyViewFilter(treegrid::getDataTree(*overviewGrid));
    for (kiv::Grid* grid : {leftGrid, centerGrid, rightGrid, overviewGrid})
        grid->Refresh();
}

void MainDialog::onResizeTopButtonPanel(wxEvent& event)
{
    event.Skip();
    const wxSize size = topButtonsPanel->GetSize();
    const int orientation = isTopButtonPanelHorizontal(size.x, size.y) ? wxHORIZONTAL : wxVERTICAL;
    if (topButtonsSizer->GetOrientation() == orientation)
        return;
    topButtonsSizer->SetOrientation(orientation);
    const bool horizontal = orientation == wxHORIZONTAL;
    if (wxSizer* compareGroup = compareButton->GetContainingSizer())
        if (wxSizerItem* first = compareGroup->GetItem(size_t{0}))
            first->SetProportion(horizontal ? 1 : 0);
    for (wxWindow* button : std::initializer_list<wxWindow*>{cancelButton, compareButton, syncButton})
        if (wxSizerItem* item = topButtonsSizer->GetItem(button, true /*recursive*/))
            item->SetProportion(horizontal ? 0 : 1);
    topButtonsPanel->Layout();
}

void MainDialog::onResizeConfigPanel(wxEvent& event)
{
    event.Skip();
    const wxSize size = configPanel->GetSize();
    const int orientation = isConfigPanelHorizontal(size.x, size.y) ? wxHORIZONTAL : wxVERTICAL;
    if (configSizer->GetOrientation() == orientation)
        return;
    // The button labels only fit below their buttons.
    for (wxSizerItem* item : configButtonsSizer->GetChildren())
        if (wxSizer* group = item->GetSizer())
            for (wxSizerItem* inner : group->GetChildren())
                if (auto* label = dynamic_cast<wxStaticText*>(inner->GetWindow()))
                    label->Show(orientation == wxVERTICAL);
    configSizer->SetOrientation(orientation);
    const int other = orientation == wxHORIZONTAL ? wxVERTICAL : wxHORIZONTAL;
    configButtonsSizer->SetOrientation(other);
    saveAsSizer->SetOrientation(other);
    configPanel->Layout();
}

void MainDialog::onResizeViewFilterPanel(wxEvent& event)
{
    event.Skip();
    const wxSize size = viewSettingsPanel->GetSize();
    const int orientation = isViewFilterPanelHorizontal(size.x, size.y) ? wxHORIZONTAL : wxVERTICAL;
    if (viewSettingsSizer->GetOrientation() == orientation)
        return;
    viewSettingsSizer->SetOrientation(orientation);
    viewButtonsSizer->SetOrientation(orientation);
    statisticsSizer->SetOrientation(orientation);
    setOrientationOfInnerSizers(*viewButtonsSizer, orientation == wxHORIZONTAL ? wxVERTICAL : wxHORIZONTAL);
    viewSettingsPanel->Layout();
    statisticsPanel->Layout();
}

void MainDialog::onResizeFolderPairs(wxEvent& event)
{
    event.Skip();
    const int width = firstPairLeftPanel->GetSize().x;
    for (FolderPairPanel* panel : additionalFolderPairs)
        panel->leftPanel->SetMinSize({width, -1});
}

void MainDialog::onLayoutOnFirstIdle(wxIdleEvent& event)
{
    event.Skip();
    Unbind(wxEVT_IDLE, &MainDialog::onLayoutOnFirstIdle, this);
    wxWindowUpdateLocker freeze(this);
    for (FolderPairPanel* panel : additionalFolderPairs)
        panel->Layout();
    Layout();
    topButtonsPanel->Layout();
}
}
