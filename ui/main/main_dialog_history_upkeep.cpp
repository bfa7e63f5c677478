// The configuration history's upkeep: entries of files that have gone leave (an active file comes back
// at once), the notes of the files are read for the grid, and the job names of the active files. The
// file access runs on background threads; only the continuations touch the history, and they look
// entries up by path, since the user may have removed or renamed them in the meantime.
#include "ui/main/main_dialog.h"

#include "ui/grids/cfg_grid.h"
#include "ui/main/history_notes_task.h"
#include "ui/view/history_upkeep.h"
#include "ui/view/window_title_rules.h"

namespace mrq
{
void MainDialog::cfgHistoryRemoveObsolete(const std::vector<PathString>& filePaths)
{
    guiQueue.processAsync([filePaths] { return findMissingFiles(filePaths); },
                          [this](const std::vector<PathString>& missingFiles) {
                              if (missingFiles.empty())
                                  return;
                              cfggrid::getDataView(*configHistoryGrid).removeItems(missingFiles);
                              cfggrid::addAndSelect(*configHistoryGrid, activeConfigFiles, false /*scrollToSelection*/);
                          });
}

void MainDialog::cfgHistoryUpdateNotes(const std::vector<PathString>& filePaths)
{
    queueReadHistoryNotes(guiQueue, *configHistoryGrid, filePaths);
}

std::vector<std::wstring> MainDialog::getJobNames() const
{
    return mrq::getJobNames(activeConfigFiles, lastRunConfigPath);
}
}
