// Nightwatcher's windows are a library of their own, libnightwatcher_windows.so beside the program in
// Bin/, which the program opens only where it starts on a desktop: monitoring without a display maps
// no GUI library (GTK, GDK, wxWidgets' GUI part). This is the function the program looks up in it by
// name, the library's side of monitor/window/monitor_application.h; the library takes everything else
// from the program, which keeps one copy of every object.
#pragma once

#include "monitor/monitor_config.h"

#include "kiv/end_signals.h"

namespace nwt
{
inline constexpr char windowLibraryName[] = "libnightwatcher_windows.so";
}

extern "C"
{
// nwt::runMonitorWindowProgram
int nwtRunMonitorWindowProgram(int argc, char* argv[], const nwt::GlobalUiSettings& uiSettings, kiv::EndSignalWatcher& endSignals);
}
