// Nightwatcher's process entry: on a desktop the configuration window and the notification-area
// icon from the window library, in a session without a display (a systemd user service, a console)
// monitoring without them, and without loading any GUI library.
#include "monitor/headless_monitor.h"
#include "monitor/monitor_app.h"
#include "monitor/monitor_config.h"
#include "monitor/window/monitor_application.h"
#include "monitor/window_library.h"

#include "afs/native/native.h"
#include "base/config/program_folders.h"
#include "localization/translations.h"

#include "kiv/end_signals.h"
#include "kiv/extra_log.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/headless_session.h"
#include "kiv/i18n.h"
#include "kiv/lazy_library.h"
#include "kiv/process_exit.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"
#include "wx+/toolkit_leak_suppressions.h"

#include <new>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return kiv::toolkitLeakSuppressions; }
#endif

namespace
{
constexpr uint32_t EXIT_CODE_OUT_OF_MEMORY = 4;

constinit kiv::LazyLibrary windowLibrary(nwt::windowLibraryName, kiv::LazyLibrary::inProgramFolder);

int runWindowProgram(int argc, char* argv[], const nwt::GlobalUiSettings& uiSettings, kiv::EndSignalWatcher& endSignals)
{
    decltype(nwtRunMonitorWindowProgram)* runMonitorWindowProgram = nullptr;
    try
    {
        runMonitorWindowProgram = windowLibrary.resolve<decltype(nwtRunMonitorWindowProgram)>("nwtRunMonitorWindowProgram");
    }
    catch (const kiv::SysError& e) // an installation without its windows
    {
        nwt::showErrorMessage(kiv::translate(L"Error during process initialization.") + L"\n\n" + e.toString());
        return nwt::EXIT_CODE_START_FAILED;
    }
    return runMonitorWindowProgram(argc, argv, uiSettings, endSignals);
}

int runNightwatcher(int argc, char* argv[])
{
    // On a desktop the end signals reach the event loop through the one watcher; it must block them
    // before any thread exists, so that every thread inherits the blocked set.
    kiv::EndSignalWatcher* endSignals = nullptr;
    if (!kiv::isHeadlessSession())
        try
        {
            kiv::blockEndSignals();
            endSignals = new kiv::EndSignalWatcher(nwt::EXIT_CODE_SESSION_END); // never destroyed: it watches until the process is gone
        }
        catch (const kiv::SysError& e)
        {
            nwt::showErrorMessage(kiv::translate(L"Error during process initialization.") + L"\n\n" + e.toString());
            return nwt::EXIT_CODE_START_FAILED;
        }

    // Nightwatcher watches local folders only: remote phrases are refused as not in this build.
    mrq::registerBackEnd(mrq::nativeBackEnd());

    // Errors recorded outside any run are shown together when the process ends.
    kiv::impl::installExtraLogConsumer(nwt::showExtraLog);

    // A start-up step that fails is reported at the end; the later steps still run.
    try
    {
        mrq::initTranslations(kiv::appendPath(mrq::getResourceDirPath(), "Languages.zip"));
    }
    catch (const kiv::FileError& e)
    {
        kiv::logExtraError(e.toString());
    }

    // The main program's settings name the language.
    nwt::GlobalUiSettings uiSettings;
    try
    {
        uiSettings = nwt::readGlobalUiSettings();
    }
    catch (const kiv::FileError& e)
    {
        kiv::logExtraError(e.toString());
    }
    try
    {
        mrq::setLanguage(uiSettings.language);
    }
    catch (const kiv::FileError& e)
    {
        kiv::logExtraError(e.toString());
    }

    if (endSignals)
        return runWindowProgram(argc, argv, uiSettings, *endSignals);

    std::vector<kiv::PathString> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    kiv::PathString configFile;
    try
    {
        configFile = nwt::getConfigFileFromCommandLine(arguments);
    }
    catch (const kiv::FileError& e)
    {
        nwt::showErrorMessage(e.toString());
        return nwt::EXIT_CODE_START_FAILED;
    }
    return nwt::runHeadlessMonitor(configFile);
}
}

int main(int argc, char* argv[])
{
    kiv::protectStandardStreams();
    try
    {
        return runNightwatcher(argc, argv);
    }
    catch (const std::bad_alloc& e)
    {
        nwt::showErrorMessage(kiv::translate(L"Out of memory.") + L"\n\n" + kiv::utfConvert<std::wstring>(std::string(e.what())));
        kiv::terminateProcess(EXIT_CODE_OUT_OF_MEMORY);
    }
}
