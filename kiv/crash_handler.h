// Crash reports. Handlers of the fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGSYS,
// SIGTRAP) write a text report into a new file of mode 0600: the signal, the failing thread, a
// backtrace, the file names of the loaded modules and the versions of the program and the system. It
// holds no memory contents (passwords and tokens live in memory), so it can be mailed as it is. The
// user is told on standard error where the report is, and the process ends with exit code 4.
//
// The handlers are installed during static initialisation of every program that links this unit
// (programs make sure of that with the linker option --undefined=mw_crash_handler_linked); sanitizer
// builds leave the signals to the sanitizer. The crash path uses only async-signal-safe calls and
// fails in no way a caller sees: a report that cannot be written is named on standard error.
//
// The report's path is fixed when the handlers are installed, so its name carries the start time:
//   desktop folder exists  => ~/Desktop/mwtool 0.1 CrashDump 2026-12-17 175200.txt
//   otherwise              => $XDG_CONFIG_HOME/Mirrorwright/mwtool 0.1 CrashDump 2026-12-17 175200.txt
//   crash before start-up  => CrashDump.txt in the current folder
#pragma once

#include "kiv/path_string.h"

namespace kiv
{
// Builds the report path and (re)installs the handlers, with an alternate signal stack for the
// calling thread. Never fails: what cannot be found out is left out of the report.
void installCrashHandler();

// Gives the calling thread an alternate signal stack, so that a stack overflow on it is reported
// too; threads without one just end the process on an overflow. The stack lives as long as the thread.
void installCrashSignalStack();

// Whether installCrashHandler has run in this process: thread bodies then call installCrashSignalStack.
// These two live in an object file of their own, so that calling them links no handler into a program.
bool crashHandlerInstalled() noexcept;

namespace impl
{
void setCrashHandlerInstalled() noexcept;
}

// The path the next crash report would get, built afresh from the current time and folders.
PathString crashDumpFilePath();
}

extern "C" const int mw_crash_handler_linked;
