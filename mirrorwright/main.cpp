// The main program's process entry. The route is picked before any widget library is loaded: without
// a display a batch job runs, help is printed, and a request for the main window ends with exit code
// 4; with one the window library is opened, the toolkit starts under the desktop's application id and
// the launch runs from its event loop.
#include "mirrorwright/application.h"
#include "mirrorwright/window_library.h"

#include "afs/ftp/ftp_backend.h"
#include "afs/gdrive/gdrive_backend.h"
#include "afs/mtp/mtp_backend.h"
#include "afs/native/native.h"
#include "afs/sftp/sftp_backend.h"

#include "kiv/end_signals.h"
#include "kiv/headless_session.h"
#include "kiv/i18n.h"
#include "kiv/lazy_library.h"
#include "kiv/process_exit.h"
#include "kiv/shutdown.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"
#include "wx+/toolkit_leak_suppressions.h"

#include <chrono>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return kiv::toolkitLeakSuppressions; }
#endif

namespace
{
constinit kiv::LazyLibrary windowLibrary(mrq::windowLibraryName, kiv::LazyLibrary::inProgramFolder);

// Every back end of the program; each is started with the program and ended with it (Application).
void registerBackEnds()
{
    mrq::registerBackEnd(mrq::nativeBackEnd());
    mrq::registerBackEnd(mrq::ftpBackEnd());
    mrq::registerBackEnd(mrq::sftpBackEnd());
    mrq::registerBackEnd(mrq::gdriveBackEnd());
    mrq::registerBackEnd(mrq::mtpBackEnd());
}

int runWithoutDisplay(std::chrono::system_clock::time_point startTime, kiv::EndSignalWatcher& watcher, int argc, char* argv[])
{
    const mrq::EndSignalRequests endSignals(watcher);
    std::vector<kiv::PathString> arguments; // as given: the shell has split them already
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);

    int exitCode = 0;
    {
        mrq::Application app(startTime, endSignals);
        exitCode = app.launch(arguments);
    }
    // Told to end, with the summary and the logs written: a thread still waiting on a silent server
    // (a handshake under a long time-out) would hold the exit up for that time-out. What has not
    // stopped by now is left to the system.
    if (endSignals.endRequested())
    {
        std::fflush(nullptr);
        kiv::runShutdownCallbacks();
        kiv::terminateProcess(static_cast<uint32_t>(exitCode));
    }
    return exitCode;
}

std::wstring describeStartFailure(const kiv::SysError& e)
{
    return kiv::translate(L"Error during process initialization.") + L"\n\n" + e.toString();
}

// Standard error, and on a desktop also the box where nobody reads it, when the window library opens.
void showEarlyStartupError(bool headless, int argc, char* argv[], const std::wstring& text)
{
    if (!headless)
        try
        {
            windowLibrary.resolve<decltype(mwShowEarlyStartupError)>("mwShowEarlyStartupError")(argc, argv, text);
            return;
        }
        catch (const kiv::SysError&) {}
    mrq::showStartupError(text);
}

int runOnDesktop(std::chrono::system_clock::time_point startTime, kiv::EndSignalWatcher& watcher, int argc, char* argv[])
{
    decltype(mwRunDesktopApplication)* runDesktopApplication = nullptr;
    try
    {
        runDesktopApplication = windowLibrary.resolve<decltype(mwRunDesktopApplication)>("mwRunDesktopApplication");
    }
    catch (const kiv::SysError& e) // an installation without its windows: nothing to show a box with
    {
        mrq::showStartupError(describeStartFailure(e));
        return static_cast<int>(mrq::ExitCode::exception);
    }
    return runDesktopApplication(argc, argv, startTime, watcher);
}

int runMirrorwright(int argc, char* argv[])
{
    registerBackEnds();
    const auto startTime = std::chrono::system_clock::now();
    const bool headless = kiv::isHeadlessSession();

    kiv::EndSignalWatcher* watcher = nullptr;
    try
    {
        kiv::blockEndSignals(); // before any thread exists: all of them inherit the blocked set
        // Never destroyed: the watcher sees signals until the process is gone, also while the end waits.
        watcher = new kiv::EndSignalWatcher(static_cast<uint32_t>(mrq::ExitCode::cancelled));
    }
    catch (const kiv::SysError& e)
    {
        showEarlyStartupError(headless, argc, argv, describeStartFailure(e));
        return static_cast<int>(mrq::ExitCode::exception);
    }

    if (headless)
        return runWithoutDisplay(startTime, *watcher, argc, argv);
    return runOnDesktop(startTime, *watcher, argc, argv);
}
}

int main(int argc, char* argv[])
{
    kiv::protectStandardStreams();
    try
    {
        return runMirrorwright(argc, argv);
    }
    catch (const std::bad_alloc& e) // the toolkit is down by now: no box
    {
        mrq::showStartupError(kiv::translate(L"Out of memory.") + L"\n\n" + kiv::utfConvert<std::wstring>(std::string(e.what())));
        kiv::terminateProcess(static_cast<uint32_t>(mrq::ExitCode::exception));
    }
}
