// The entry point of the window library (monitor/window_library.h).
#include "monitor/window_library.h"

#include "monitor/window/monitor_application.h"

extern "C"
{
int nwtRunMonitorWindowProgram(int argc, char* argv[], const nwt::GlobalUiSettings& uiSettings, kiv::EndSignalWatcher& endSignals)
{
    return nwt::runMonitorWindowProgram(argc, argv, uiSettings, endSignals);
}
}
