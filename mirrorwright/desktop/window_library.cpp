// The entry points of the window library (mirrorwright/window_library.h).
#include "mirrorwright/window_library.h"

#include "mirrorwright/desktop/desktop_application.h"

// C linkage gives both entry points unmangled names although their parameters are C++ types, so
// caller and library must agree on those types' layout.
extern "C"
{
int mwRunDesktopApplication(int argc, char* argv[], std::chrono::system_clock::time_point startTime, kiv::EndSignalWatcher& endSignals)
{
    return mrq::runDesktopApplication(argc, argv, startTime, endSignals);
}

void mwShowEarlyStartupError(int argc, char* argv[], const std::wstring& text) { mrq::showEarlyStartupError(argc, argv, text); }
}
