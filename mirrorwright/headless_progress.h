// The progress display of a batch run without a window: progress lines on standard error. On a
// terminal one line is rewritten in place at most four times a second and every phase starts a new
// line; otherwise each phase start writes a line and later lines come at most every five seconds.
// Every error and warning of the run's log gets a line of its own as it is logged ("Error: " and the
// message on one line), between the progress lines.
// The end-action and ignore-errors options keep what the run was started with; auto-close is always
// on, there is no window and close() gives an empty rectangle. Failed writes are dropped: progress
// never stops a run.
//
//   terminal, refreshes every 50 ms for 1 s    => 4 rewrites of the line
//   pipe, refreshes every 50 ms for 12 s       => the phase line, then lines at 5 s and 10 s
//   warning "Folder\n\n/a is missing." logged  => "Warning: Folder /a is missing."
#pragma once

#include "base/log/sync_progress_dialog.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

namespace mrq
{
struct HeadlessProgressOutput
{
    std::function<void(std::string_view utf8)> write; // the whole text in one call
    bool isTerminal = false;
    int terminalColumns = 0; // 0: not known; lines are then not shortened
    std::function<std::chrono::steady_clock::time_point()> now;
};

// Standard error (descriptor 2), as terminal when it is one, with its width; the steady clock.
HeadlessProgressOutput getStdErrProgressOutput();

std::unique_ptr<SyncProgressDialog> createHeadlessProgressDialog(const SyncProgressDialogArgs& args, HeadlessProgressOutput output);
}
