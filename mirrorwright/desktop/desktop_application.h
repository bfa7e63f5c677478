// The main program on a desktop: the toolkit's application around the core mrq::Application. It sets
// up what windows need (images, tooltips, the display name, the start-up error box), then runs the
// launch from the event loop; unless the launch opened the main window the loop ends when it
// returns. An end signal outside a batch run lets the windows save through the shutdown callbacks and
// ends the process with exit code 3; during a batch run the run cancels (the core's rule). A failure
// of a start-up step is recorded in the error log; out of memory on the main thread is shown (stderr
// and box) and ends the process with exit code 4.
#pragma once

#include "kiv/end_signals.h"
#include "kiv/path_string.h"

#include <chrono>
#include <string>
#include <vector>

namespace mrq
{
// Runs the toolkit with the launch of these arguments (argv without the program); returns the
// process exit code. The watcher lives as long as the process.
int runDesktopApplication(int argc, char* argv[], std::chrono::system_clock::time_point startTime, kiv::EndSignalWatcher& endSignals);

// An error before the launch could run (the process's own set-up): standard error, and the box where
// nobody reads it, with the toolkit started for it alone.
void showEarlyStartupError(int argc, char* argv[], const std::wstring& text);
}
