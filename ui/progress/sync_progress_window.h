// The synchronisation progress window: phase and percentage, the status text, the figures of the run
// (processed and remaining items and bytes, elapsed and remaining time, speeds, error and warning
// counts), Pause and Stop, the choice of what follows the run and "Auto-close"; at the end the same
// window becomes the summary with the result. With a parent frame it is a dialog of the main window
// and reports its progress in the main window's title and its own; without, a frame of its own (batch
// runs) with the job names in its title. The window never closes by itself: its close box and Escape ask the
// run to stop, and after the run end the summary. It waits without threads: while paused and in the
// summary it lets the event loop run every 50 ms; Pause and Continue also set the run's pause, which
// holds its worker threads at their next block (a copy in progress among them). Missing images are
// left empty, a missing taskbar only leaves out the taskbar progress; nothing fails. GUI thread only.
//
//   totals unknown        => no percentage, "—" for remaining items and time, taskbar indeterminate
//   Pause, then Stop      => the pause wait ends at its next 50 ms step, "Stop requested..."
#pragma once

#include "base/log/sync_progress_dialog.h"
#include "ui/progress/enum_choice.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mrq
{
// The clock of the stopwatch and the schedule, and the sleep between two rounds of a wait.
struct SyncProgressWindowClock
{
    std::function<std::chrono::steady_clock::time_point()> now;
    std::function<void(std::chrono::milliseconds)> sleep;
};

std::unique_ptr<SyncProgressDialog> createSyncProgressWindow(const SyncProgressDialogArgs& args);
std::unique_ptr<SyncProgressDialog> createSyncProgressWindow(const SyncProgressDialogArgs& args, SyncProgressWindowClock clock);

// What "When finished:" offers: nothing, "Exit" (only with a parent frame), sleep and shut down.
std::vector<EnumChoice<PostSyncAction>::Entry> makePostSyncChoices(bool hasParentFrame);
}
