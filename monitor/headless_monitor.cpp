/*
 * Runs the monitoring with standard error as its user interface and with signals as the way to
 * stop it. The signal handler only sets a flag; StandardErrorUi looks at the flag when the loop
 * reports a status or an error and answers requestExit, which ends the run. Afterwards the
 * configuration is saved for the next start, unless it was refused.
 */
#include "monitor/headless_monitor.h"

#include "monitor/folder_monitor.h"
#include "monitor/monitor_app.h"
#include "monitor/monitor_config.h"

#include "base/config/program_folders.h"
#include "kiv/extra_log.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/i18n.h"
#include "kiv/utf.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include <unistd.h>

namespace nwt
{
namespace
{
// Shared by the signal handler and the interface. It is not reset, so once a signal has come, a
// later run in this process would end at its first status.
std::atomic<bool> endRequested{false};

void requestEnd(int /*signal*/)
{
    endRequested = true;
}

// Without SA_RESTART: a wait in poll ends early, so the request is seen within one tick.
void installEndSignals()
{
    struct sigaction action{};
    action.sa_handler = requestEnd;
    ::sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
}

void writeLine(const std::wstring& text)
{
    // Text and line break go out in one unbuffered call; a failed or partial write is ignored.
    const std::string line = kiv::utfConvert<std::string>(text) + "\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}

class StandardErrorUi : public MonitorUi
{
public:
    void showError(const std::wstring& message) override
    {
        showErrorMessage(message);
        configurationUnusable_ = true;
    }

    bool configurationUnusable() const { return configurationUnusable_; }

    std::optional<CancelReason> updateStatus(const PathString* folderWaitedFor) override
    {
        // The text contains the folder, so going from one missing folder to another writes a new
        // line, while repeated calls for the same one stay silent.
        const std::wstring status = folderWaitedFor ? waitingForFolderText(*folderWaitedFor)
                                                    : kiv::translate(L"Directory monitoring active");
        if (status != lastStatus_)
        {
            writeLine(status);
            lastStatus_ = status;
        }
        return endReason();
    }

    std::optional<CancelReason> reportError(const std::wstring& errorText) override
    {
        showErrorMessage(errorText);
        lastStatus_.clear(); // the state is told again when monitoring starts over
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        // The pause is cut into slices because sleep_for sleeps on after a signal: the flag is
        // seen after 100 ms or so, not after 15 s.
        while (std::chrono::steady_clock::now() < until)
        {
            if (const std::optional<CancelReason> reason = endReason())
                return reason;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // Catches a signal that came during the last slice.
        return endReason();
    }

private:
    static std::optional<CancelReason> endReason()
    {
        if (endRequested)
            return CancelReason::requestExit;
        return std::nullopt;
    }

    std::wstring lastStatus_;
    // Tells a refused configuration from a run that has ended, which the returned CancelReason
    // alone does not show.
    bool configurationUnusable_ = false;
};
}

int runHeadlessMonitor(const PathString& configFile)
{
    // Comes before the configuration is read: a signal during loading is remembered and ends the
    // run at its first status instead of killing the process.
    installEndSignals();
    const PathString lastRunFile = kiv::appendPath(mrq::getConfigDirPath(), "LastRun.mwr_real");
    ConfigWithWarning loaded;
    try
    {
        loaded = readConfig(configFile.empty() ? lastRunFile : configFile);
    }
    catch (const kiv::FileError& e)
    {
        showErrorMessage(e.toString());
        return EXIT_CODE_START_FAILED;
    }
    if (!loaded.warning.empty()) // a service cannot ask: monitor what could be read
        showErrorMessage(loaded.warning);

    StandardErrorUi ui;
    const CancelReason reason = runFolderMonitor(loaded.config, ui);
    if (ui.configurationUnusable()) // the last run that worked stays the one remembered
        return EXIT_CODE_START_FAILED;
    try
    {
        // Goes to the last-run file even if another file was named, so an imported batch job is
        // kept there as a monitoring configuration. A failure is only logged and leaves the exit
        // code as it is.
        writeConfig(loaded.config, lastRunFile);
    }
    catch (const kiv::FileError& e)
    {
        kiv::logExtraError(e.toString());
    }
    return reason == CancelReason::requestExit ? EXIT_CODE_CANCELLED : 0;
}
}
