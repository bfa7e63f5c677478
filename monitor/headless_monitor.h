// Monitoring without window or tray (a systemd user service, a console): each change of state is
// written once to standard error, an error is written there and monitoring starts over after 15 s.
// SIGTERM, SIGHUP and SIGINT end the run once a running command has returned; the exit code is then 3.
// A configuration that cannot be read or monitored (no folder, no command) is written to standard error
// and ends the run at once with exit code 4. The configuration used is saved as LastRun.mwr_real in the configuration folder at the end.
//
//   all folders there                => "Directory monitoring active"
//   /media/usb missing               => "Waiting until directory is available: \"/media/usb\""
#pragma once

#include "kiv/path_string.h"

namespace nwt
{
inline constexpr int EXIT_CODE_CANCELLED = 3;
inline constexpr int EXIT_CODE_START_FAILED = 4;

// configFile empty: LastRun.mwr_real of the configuration folder. Returns the process exit code.
int runHeadlessMonitor(const kiv::PathString& configFile);
}
