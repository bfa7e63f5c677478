// Nightwatcher as a desktop program: the toolkit's application with the images, the colour theme, the
// tooltips, the desktop's identity "Tobrin.Nightwatcher" (the windows' WM_CLASS, matching the
// installed desktop entry), the end of the session (SIGTERM, SIGHUP, SIGINT: the window saves its
// configuration, the process ends with exit code 3, nothing shown), and the launch of the window from
// the event loop with the configuration file named on the command line. Errors of start-up steps and
// others recorded outside a window are shown together in one message when the program ends.
//
//   Nightwatcher Weekly.mwr_batch    => monitoring at once, the window hidden
//   Nightwatcher notes.txt           => "Cannot open file ..." on standard error, no window, exit code 0
#pragma once

#include "monitor/monitor_config.h"

#include "kiv/end_signals.h"

#include <vector>

namespace nwt
{
inline constexpr char DESKTOP_APP_ID[] = "Tobrin.Nightwatcher";
inline constexpr int EXIT_CODE_SESSION_END = 3;

// Runs the program's event loop until the window is closed; returns the process's exit code. The
// process's one end-signal watcher (it outlives the call) hands its signals to the event loop.
int runMonitorWindowProgram(int argc, char* argv[], const GlobalUiSettings& uiSettings, kiv::EndSignalWatcher& endSignals);
}
