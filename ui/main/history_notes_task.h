// Reading the notes of configuration files for the history grid: the files are read on background
// threads (a bounded pool), and each file's notes reach the grid's entry of that path on the GUI
// thread through the window's queue, unless the entry has gone meanwhile; only changed notes repaint.
// Nothing is reported: an unreadable file has no notes. GUI thread only.
#pragma once

#include "kiv/gui_task_queue.h"
#include "kiv/path_string.h"
#include "wx+/grid.h"

#include <vector>

namespace mrq
{
// The queue must end before the grid (the window's queue, the window's grid).
void queueReadHistoryNotes(kiv::AsyncGuiQueue& queue, kiv::Grid& cfgGrid, const std::vector<kiv::PathString>& filePaths);
}
