/*
 * Starts the background reads and hands each file's future to the queue, whose follow-up puts the
 * notes into the grid's data.
 */
#include "ui/main/history_notes_task.h"

#include "ui/grids/cfg_grid.h"
#include "ui/view/history_upkeep.h"

namespace mrq
{
void queueReadHistoryNotes(kiv::AsyncGuiQueue& queue, kiv::Grid& cfgGrid, const std::vector<PathString>& filePaths)
{
    runPerPath<std::wstring>(filePaths, readConfigNotes, historyNotesThreadsMax, [&](std::vector<std::future<std::wstring>>&& notes) {
        // notes[i] belongs to filePaths[i]; the follow-up copies its path, as it may run after the
        // list is gone.
        for (size_t i = 0; i < filePaths.size(); ++i)
            queue.processFuture(std::move(notes[i]), [&cfgGrid, filePath = filePaths[i]](const std::wstring& fileNotes) {
                if (applyReadNotes(cfggrid::getDataView(cfgGrid), filePath, fileNotes))
                    cfgGrid.Refresh();
            });
    });
}
}
