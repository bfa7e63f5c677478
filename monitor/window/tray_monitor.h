// A monitoring run of the desktop program: the configuration's checks as error popups, then the
// monitor loop with the notification-area icon (tray_icon.h) shown for the run. The loop's callbacks
// let the toolkit handle pending events at most every 100 ms and turn the icon's Configure and Quit
// into the run's end; an error flashes the icon for up to 15 s, during which the user may look at it
// and retry or cancel, else the loop retries by itself. The clock, the sleep, the yield and the error
// prompt are injectable for tests. GUI thread only.
//
//   Configure => requestConfigWindow        Quit => requestExit
//   error, "Show error message", Retry => monitoring resumes at once; Cancel => requestConfigWindow
#pragma once

#include "monitor/folder_monitor.h"
#include "monitor/window/tray_icon.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace nwt
{
inline constexpr std::chrono::milliseconds MONITOR_YIELD_INTERVAL{100};
inline constexpr std::chrono::seconds ERROR_CHOICE_TIMEOUT{15};

struct MonitorClock
{
    std::function<std::chrono::steady_clock::time_point()> now;
    std::function<void(std::chrono::milliseconds)> sleep;
    std::function<void()> yield; // lets the toolkit handle pending events
};
MonitorClock systemMonitorClock();

// The error's popup with "&Retry": true to retry, false for Cancel.
using RetryPrompt = std::function<bool(const std::wstring& errorText)>;
bool showRetryPopup(const std::wstring& errorText);

class TrayMonitorUi : public MonitorUi
{
public:
    TrayMonitorUi(std::wstring jobName, kiv::GuiEventLoop& eventLoop, MonitorClock clock = systemMonitorClock(), RetryPrompt retryPrompt = showRetryPopup);

    void showError(const std::wstring& message) override;
    std::optional<CancelReason> updateStatus(const PathString* folderWaitedFor) override;
    std::optional<CancelReason> reportError(const std::wstring& errorText) override;

    // Created with the first status, after the configuration passed its checks; none before.
    TrayIcon* trayIcon() { return trayIcon_.get(); }

private:
    TrayIcon& icon();
    std::optional<CancelReason> endRequest();

    const std::wstring jobName_;
    kiv::GuiEventLoop& eventLoop_;
    const MonitorClock clock_;
    const RetryPrompt retryPrompt_;
    std::chrono::steady_clock::time_point lastYield_{}; // the first call yields at once
    std::unique_ptr<TrayIcon> trayIcon_;
};

// Monitors until the user asks for the window or to quit.
CancelReason runFolderMonitor(const MwrRealConfig& config, const std::wstring& jobName);
}
