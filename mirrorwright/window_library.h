// The program's windows are a library of their own, libmirrorwright_windows.so beside the program in
// Bin/, which the program opens only where it starts on a desktop: a batch run, the help or an error
// without a display maps no GUI library (GTK, GDK, wxWidgets' GUI part). These are the functions the
// program looks up in it by name, the library's side of mirrorwright/desktop/desktop_application.h;
// the library takes everything else from the program, which keeps one copy of every object.
#pragma once

#include "kiv/end_signals.h"

#include <chrono>
#include <string>

namespace mrq
{
inline constexpr char windowLibraryName[] = "libmirrorwright_windows.so";
}

extern "C"
{
// mrq::runDesktopApplication
int mwRunDesktopApplication(int argc, char* argv[], std::chrono::system_clock::time_point startTime, kiv::EndSignalWatcher& endSignals);
// mrq::showEarlyStartupError
void mwShowEarlyStartupError(int argc, char* argv[], const std::wstring& text);
}
