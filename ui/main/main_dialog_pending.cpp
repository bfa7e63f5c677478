// Least definitions of the main window's members whose real ones are still being written, one group per
// part of the window; each group leaves this file when its members are defined for real.
#include "ui/main/main_dialog.h"

#include "ui/grids/file_grid_center.h"
#include "ui/main/folder_pair.h"
#include "wx+/gui_event_loop.h"

namespace mrq
{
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

}
