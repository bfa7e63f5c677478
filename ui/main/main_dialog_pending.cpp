// Least definitions of the main window's members whose real ones are still being written, one group per
// part of the window; each group leaves this file when its members are defined for real.
#include "ui/main/main_dialog.h"

#include "ui/grids/file_grid_center.h"
#include "ui/main/folder_pair.h"
#include "wx+/gui_event_loop.h"

namespace mrq
{
// m39-global: global settings, status texts, busy state, refresh
void MainDialog::setGlobalCfgOnInit(const GlobalConfig& globalCfg) { globalConfig = globalCfg; }
GlobalConfig MainDialog::collectGlobalConfig() { return globalConfig; }
void MainDialog::setStatusInfo(const wxString& /*text*/, bool /*highlight*/) {}
void MainDialog::showTemporaryStatus(const wxString& /*text*/) {}
void MainDialog::popStatusInfo() {}
void MainDialog::clearComparisonResult(bool /*switchViewType*/) { comparisonResult.clear(); }
void MainDialog::applyFilterConfig() {}
void MainDialog::applySyncDirections() {}
void MainDialog::setGridViewType(GridViewType viewType) { viewTypeToggle->setActive(viewType == GridViewType::action); }
void MainDialog::showLogPanel(bool /*show*/) {}
void MainDialog::showFindPanel(bool /*show*/) {}
void MainDialog::setLastOperationLog(const ProcessSummary& /*summary*/, const std::shared_ptr<const std::vector<kiv::LogEntry>>& /*errorLog*/) {}
void MainDialog::setIconSize(GridIconSize /*iconSize*/, bool /*showIcons*/) {}
void MainDialog::updateGui() {}
void MainDialog::onResizeTopButtonPanel(wxEvent& event) { event.Skip(); }
void MainDialog::onResizeConfigPanel(wxEvent& event) { event.Skip(); }
void MainDialog::onResizeViewFilterPanel(wxEvent& event) { event.Skip(); }
void MainDialog::onResizeFolderPairs(wxEvent& event) { event.Skip(); }
void MainDialog::onLayoutOnFirstIdle(wxIdleEvent& event) { event.Skip(); }

// m39-files: configuration files, history menus and entries
void MainDialog::onConfigNew() {}
void MainDialog::onConfigLoad() {}
void MainDialog::onConfigSave() {}
bool MainDialog::trySaveConfig(const PathString* /*guiCfgPath*/) { return false; }
bool MainDialog::trySaveBatchConfig(const PathString* /*batchCfgPath*/) { return false; }
bool MainDialog::saveOldConfig() { return true; }
bool MainDialog::loadConfiguration(const std::vector<PathString>& /*filePaths*/, bool /*ignoreBrokenConfig*/) { return false; }
void MainDialog::onCfgGridContext(kiv::GridContextMenuEvent& /*event*/) {}
void MainDialog::onCfgGridLabelContext(kiv::GridLabelClickEvent& /*event*/) {}
void MainDialog::removeSelectedCfgHistoryItems(bool /*removeFromDisk*/) {}
void MainDialog::renameSelectedCfgHistoryItem() {}

// m39-menus: settings menus, global filter button, grid-menu callbacks
void MainDialog::onToggleViewType(wxCommandEvent& /*event*/) {}
void MainDialog::onViewTypeContextMouse(wxMouseEvent& /*event*/) {}
void MainDialog::onCompSettingsContext(wxEvent& /*event*/) {}
void MainDialog::onGlobalFilterContext(wxEvent& /*event*/) {}
void MainDialog::onSyncSettingsContext(wxEvent& /*event*/) {}
void MainDialog::onToggleViewButton(wxCommandEvent& /*event*/) {}
void MainDialog::onViewFilterContext(wxEvent& /*event*/) {}
void MainDialog::onSetLayoutContext(wxMouseEvent& event) { event.Skip(); }
void MainDialog::resetLayout() {}
void MainDialog::updateGlobalFilterButton() {}
void MainDialog::setViewFilterDefault() {}
}
