// The main program's process around its work: the exit code that is only ever raised, the process
// error log that receives errors recorded outside a run, the storage back ends' start-up and
// teardown, the error text shown where no window can be relied on, and the launch (command line,
// global settings, then help, a batch run or the main window; without a display the main window is
// refused). Every failure is reported here and ends as an exit code; nothing leaves as an exception but
// std::bad_alloc, which the process entry turns into exit code 4.
//
//   raiseExitCode(error) after warning => error          raiseExitCode(warning) after error => error
//   start 2026-12-17 13:45:02.083      => error log "ErrorLog 2026-12-17 134502.083.xml", written
//                                         only when errors are still pending at the end
#pragma once

#include "base/config/global_config.h"
#include "base/config/job_config.h"
#include "kiv/end_signals.h"
#include "kiv/extra_log.h"
#include "kiv/path_string.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mrq
{
class DesktopRoute;

enum class ExitCode : int32_t
{
    success = 0,
    warning = 1,
    error = 2,
    cancelled = 3,  // a run was cancelled, or the process was told to end
    exception = 4,  // out of memory, or the launch failed
};

// What the process learns from outside while it runs: whether it was told to end (a signal), and
// whether it was told twice, so that it ends at once and prints nothing more.
class EndRequests
{
public:
    virtual ~EndRequests() = default;
    virtual bool endRequested() const = 0;
    virtual bool endsAtOnce() const = 0;
};

// The process's one signal watcher, as the end requests the launch and the batch run read.
class EndSignalRequests : public EndRequests
{
public:
    explicit EndSignalRequests(const kiv::EndSignalWatcher& watcher) : watcher_(watcher) {}
    bool endRequested() const override { return watcher_.endRequested(); }
    bool endsAtOnce() const override { return watcher_.endsAtOnce(); }

private:
    const kiv::EndSignalWatcher& watcher_;
};

class Application
{
public:
    // Start-up: the error log file's name and the extra log's writer, the translations, the storage
    // back ends. A failing step is recorded in the extra log; start-up goes on.
    // desktop: what a start on a desktop adds (not owned); null for the route without windows.
    Application(std::chrono::system_clock::time_point startTime, const EndRequests& endRequests, DesktopRoute* desktop = nullptr);
    // Teardown: the back ends save what they keep and release their pools; pending extra-log entries
    // go into the error log file.
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Reads the arguments (argv without the program, as given) and does what they ask. Returns the
    // process exit code.
    int launch(const std::vector<kiv::PathString>& arguments);

    // While a batch job runs, an end signal cancels it (any thread may ask).
    bool inBatchRun() const { return inBatchRun_; }

    void raiseExitCode(ExitCode code);
    ExitCode exitCode() const { return exitCode_; }

    void runBatchMode(const MwrBatchConfig& batchCfg, const kiv::PathString& batchFilePath, GlobalConfig globalCfg,
                      const kiv::PathString& globalCfgFilePath);

private:
    void launchImpl(const std::vector<kiv::PathString>& arguments); // throw FileError

    const EndRequests& endRequests_;
    DesktopRoute* const desktop_;
    const kiv::PathString errorLogFilePath_;
    ExitCode exitCode_ = ExitCode::success;
    std::wstring batchOptionNotes_;
    std::atomic<bool> inBatchRun_{false};
};

// translate("Error") + ": " + text and one line break on standard error, in UTF-8; called on the main
// thread, also the box installed with setStartupErrorBox (a desktop start has no one reading stderr).
void showStartupError(const std::wstring& text);
// The box, once the toolkit can show one; an empty function removes it. Main thread only.
void setStartupErrorBox(std::function<void(const std::wstring& text)> showBox);

// True when no user can answer a dialog: the route without windows.
bool isNonInteractiveSession(const DesktopRoute* desktop);

// The process error log's path for a start at startTime, in the configuration folder.
kiv::PathString getErrorLogFilePath(std::chrono::system_clock::time_point startTime);

// Writes the entries as the XML error log; a failure is shown with showStartupError.
void writeExtraLogFile(const std::vector<kiv::LogEntry>& entries, const kiv::PathString& filePath);
}
