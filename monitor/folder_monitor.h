// A monitoring run: the configuration's checks, the monitor loop with the change command, and the
// user interface it reports to (the tray icon of the window program, standard error without one),
// which also ends the run. Returns why it ended.
//
//   no folder left after dropping blank entries => ui.showError("A folder input field is empty."), requestConfigWindow
//   command line blank                          => ui.showError("Command \"\" failed."), requestConfigWindow
#pragma once

#include "monitor/monitor_config.h"
#include "monitor/monitor_loop.h"

#include <optional>
#include <string>

namespace nwt
{
enum class CancelReason
{
    requestConfigWindow = 0,
    requestExit = 1,
};

class MonitorUi
{
public:
    virtual ~MonitorUi() = default;
    // A configuration that cannot be monitored.
    virtual void showError(const std::wstring& message) = 0;
    // At least once per 50 ms: the folder waited for, or null while monitoring is active. A reason ends the run.
    virtual std::optional<CancelReason> updateStatus(const PathString* folderWaitedFor) = 0;
    // An error of the loop; may take up to 15 s before monitoring starts over. A reason ends the run.
    virtual std::optional<CancelReason> reportError(const std::wstring& errorText) = 0;
};

// The status while the run waits for a missing folder, named in its display form (no password).
std::wstring waitingForFolderText(const PathString& folderPath);

CancelReason runFolderMonitor(const MwrRealConfig& config, MonitorUi& ui, const MonitorPlatform& platform = getSystemMonitorPlatform());
}
