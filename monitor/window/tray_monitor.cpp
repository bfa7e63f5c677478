/*
 * Connects the monitor loop to the icon and lets the user interrupt it. The loop runs on the GUI
 * thread, so clicks arrive only while one of its callbacks yields to the toolkit; the callbacks
 * then read the icon's requests and return a cancel reason, or nothing to carry on. The icon is
 * created on first use and lives as long as the TrayMonitorUi.
 */
#include "monitor/window/tray_monitor.h"

#include "kiv/i18n.h"
#include "wx+/gui_event_loop.h"
#include "wx+/popup_dialog.h"

#include <wx/app.h>

#include <thread>

namespace nwt
{
MonitorClock systemMonitorClock()
{
    return {
        .now = [] { return std::chrono::steady_clock::now(); },
        .sleep = [](std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); },
        .yield = [] { wxTheApp->Yield(true); },
    };
}

bool showRetryPopup(const std::wstring& errorText)
{
    return kiv::showConfirmationDialog(nullptr, kiv::DialogInfoType::error, kiv::PopupDialogCfg().setDetailText(errorText),
                                       kiv::translate(L"&Retry")) == kiv::ConfirmationButton::accept;
}

TrayMonitorUi::TrayMonitorUi(std::wstring jobName, kiv::GuiEventLoop& eventLoop, MonitorClock clock, RetryPrompt retryPrompt) :
    jobName_(std::move(jobName)), eventLoop_(eventLoop), clock_(std::move(clock)), retryPrompt_(std::move(retryPrompt))
{
}

TrayIcon& TrayMonitorUi::icon()
{
    if (!trayIcon_)
        trayIcon_ = std::make_unique<TrayIcon>(jobName_, eventLoop_);
    return *trayIcon_;
}

void TrayMonitorUi::showError(const std::wstring& message)
{
    kiv::showNotificationDialog(nullptr, kiv::DialogInfoType::error, kiv::PopupDialogCfg().setMainText(message));
}

// If both were asked for, configure wins over quit.
std::optional<CancelReason> TrayMonitorUi::endRequest()
{
    if (icon().requested(TrayRequest::configure))
        return CancelReason::requestConfigWindow;
    if (icon().requested(TrayRequest::quit))
        return CancelReason::requestExit;
    return std::nullopt;
}

std::optional<CancelReason> TrayMonitorUi::updateStatus(const PathString* folderWaitedFor)
{
    if (folderWaitedFor)
        icon().setMode(TrayMode::waiting, *folderWaitedFor);
    else
        icon().setMode(TrayMode::active, {});

    const auto now = clock_.now();
    // The mode is set on every call, but events and requests wait for the interval: a call 60 ms
    // after the last yield returns at once, one after 101 ms yields and checks.
    if (now - lastYield_ <= MONITOR_YIELD_INTERVAL)
        return std::nullopt;
    lastYield_ = now;
    clock_.yield();
    return endRequest();
}

std::optional<CancelReason> TrayMonitorUi::reportError(const std::wstring& errorText)
{
    icon().setMode(TrayMode::error, {});
    // A request left from an earlier error would otherwise open the popup before the user has
    // reacted to this one.
    icon().clearShowErrorRequest();
    for (const auto until = clock_.now() + ERROR_CHOICE_TIMEOUT; clock_.now() < until;)
    {
        clock_.yield();
        // Configure and quit are checked before the popup, so they end the run without showing it.
        if (const std::optional<CancelReason> reason = endRequest())
            return reason;
        if (icon().requested(TrayRequest::showError))
            return retryPrompt_(errorText) ? std::nullopt : std::optional(CancelReason::requestConfigWindow);
        // The pause keeps the wait from using a whole processor core and delays the answer to a
        // click by about 100 ms.
        clock_.sleep(std::chrono::milliseconds(100));
    }
    return std::nullopt; // no choice: the loop retries by itself
}

CancelReason runFolderMonitor(const MwrRealConfig& config, const std::wstring& jobName)
{
    TrayMonitorUi ui(jobName, kiv::guiEventLoop());
    return runFolderMonitor(config, ui);
}
}
