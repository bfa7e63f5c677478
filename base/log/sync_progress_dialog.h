// The progress display of a synchronisation run as its status handler drives it: phases and amounts,
// refreshes, the options the user may change while the run goes on (ignore errors, end action,
// auto-close), the stopwatch of the run's time and the final close. One display serves one run; a
// window form and the headless sink on standard error both implement it. Nothing here throws except
// allocation failure; a display that cannot show something leaves it out.
//
//   close() of a display without a window => auto-close on and an empty rectangle: nothing to store back
#pragma once

#include "base/process_callback.h"
#include "base/sync_result.h"
#include "kiv/extra_log.h"
#include "kiv/shared_ref.h"
#include "kiv/window_layout.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class wxFrame;
class wxWindow;

namespace mrq
{
class RunPause;

// The end action chosen in the progress display.
enum class PostSyncAction : int32_t
{
    none = 0,
    exit,
    sleep,
    shutdown,
};

class SyncProgressDialog
{
public:
    virtual ~SyncProgressDialog() = default;

    // What the caller keeps for the next run: "Auto-close" as the user left it, and the window's place.
    struct CloseResult
    {
        bool autoClose = false;
        kiv::WindowLayout::Rect windowRect;
    };
    // Without autoClose the display shows the final state and the log and returns only when the user
    // closes it. restoreParent shows the parent frame again (a batch display has none).
    virtual CloseResult close(bool autoClose, bool restoreParent, SyncResult finalResult,
                              const kiv::SharedRef<const std::vector<kiv::LogEntry>>& log) = 0;

    // The window while it is shown, else null (minimised to the notification area, or no window at all).
    virtual wxWindow* getWindowIfVisible() = 0;

    virtual void initNewPhase(int itemsTotal, int64_t bytesTotal, ProcessPhase phase) = 0;
    virtual void notifyProgressChange(int itemsDelta, int64_t bytesDelta) = 0;
    // Each entry as it joins the run's log, once (a window shows the whole log at its close instead).
    virtual void notifyLogEntry(const kiv::LogEntry& entry) = 0;
    // Shows the handler's figures and status now (as far as the display's own pace allows) and
    // handles pending window events, so a cancel click lands in the cancel callback.
    virtual void updateGui() = 0;

    virtual bool getOptionIgnoreErrors() const = 0;
    virtual void setOptionIgnoreErrors(bool ignoreErrors) = 0;
    virtual PostSyncAction getOptionPostSyncAction() const = 0;
    virtual bool getOptionAutoCloseDialog() const = 0;

    // The stopwatch of the run's time: paused during popups and count-downs.
    virtual void timerSetStatus(bool active) = 0;
    virtual bool timerIsRunning() const = 0;
    // Stops the stopwatch for good.
    virtual int64_t pauseAndGetTotalTimeMs() = 0;
};

// What a progress display is created with, in the order a display form receives it.
struct SyncProgressDialogArgs
{
    kiv::WindowLayout::Rect windowRect;
    std::function<void()> userRequestCancel;
    const Statistics& syncStats;
    wxFrame* parentFrame = nullptr; // the main window of a run started there; null for a batch run
    bool showProgress = true; // false: starts minimised to the notification area
    bool autoCloseDialog = false;
    std::vector<std::wstring> jobNames;
    time_t syncStartTime = 0; // seconds since 1970
    bool ignoreErrors = false;
    size_t autoRetryCount = 0;
    PostSyncAction postSyncAction = PostSyncAction::none;
    RunPause* runPause = nullptr; // what Pause and Continue set for the run's workers; null: only the display holds
};

using SyncProgressDialogFactory = std::function<std::unique_ptr<SyncProgressDialog>(const SyncProgressDialogArgs& args)>;
}
