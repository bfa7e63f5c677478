// The base of every status handler (batch run, progress window, main window panel): the figures a
// handler keeps, the shared bodies of the report calls with the throttled display refresh and its
// cancel check, and the count-down shown before an automatic retry or an end action. CancelProcess
// is the only exception the shared bodies throw. All calls come on the thread that runs the operation.
//
//   requestUiUpdate(false) 10 ms after a refresh     => nothing
//   requestUiUpdate(false) exactly 50 ms after one   => refreshes
//   cancel arrives during the refresh                => forceUiUpdateNoThrow twice, then CancelProcess
#pragma once

#include "base/process_callback.h"
#include "base/run_pause.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace mrq
{
class StatusHandler : public ProcessCallback, public CancelCallback, public Statistics
{
public:
    // Every handler of the process refreshes through this one time point: only one is active at a time.
    static std::chrono::steady_clock::time_point lastUiUpdateTime;
    static constexpr std::chrono::milliseconds UI_UPDATE_INTERVAL{50};

    void updateDataTotal(int itemsDelta, int64_t bytesDelta) override;
    void requestUiUpdate(bool force = false) override;
    void updateStatus(std::wstring&& msg) override;

    // A user cancel wins over any earlier reason; the operation ends at its next refresh, and its
    // workers copy no further block meanwhile.
    void userRequestCancel() override;

    // Set by the display's Pause.
    const RunPause* getRunPause() const override { return &runPause_; }

    ProcessPhase getCurrentPhase() const override { return currentPhase_; }
    ProgressStats getStatsCurrent() const override { return statsCurrent_; }
    ProgressStats getStatsTotal() const override { return statsTotal_; }
    std::optional<CancelReason> taskCancelled() const override { return cancelReason_; }
    std::wstring currentStatusText() const override { return statusText_; }

protected:
    // What the display's Pause and Continue set.
    RunPause& runPause() { return runPause_; }

    // The clock of the throttle; tests step it by hand.
    virtual std::chrono::steady_clock::time_point now() const { return std::chrono::steady_clock::now(); }

    // The common start of initNewPhase: phase and totals stored, processed figures back to 0. The
    // handler then updates its own display and calls refreshForNewPhase.
    void startNewPhase(int itemsTotal, int64_t bytesTotal, ProcessPhase phase);
    // The unthrottled refresh that ends initNewPhase; moves the shared time point.
    void refreshForNewPhase();

    void addProcessed(int itemsDelta, int64_t bytesDelta);

    // A first-error cancel never replaces an earlier reason, a user cancel always does.
    [[noreturn]] void cancelProcessNow(CancelReason reason);

private:
    void refreshAndCheckCancel(std::chrono::steady_clock::time_point timeNow);

    ProcessPhase currentPhase_ = ProcessPhase::none;
    ProgressStats statsCurrent_;
    ProgressStats statsTotal_{-1, -1};
    std::wstring statusText_;
    std::optional<CancelReason> cancelReason_;
    RunPause runPause_;
};

// Waits the delay; with a callback, tells it "3 sec", "2 sec", ... every 25 ms, rounding the remaining
// time up to whole seconds. Whatever the callback throws ends the wait.
//   2.5 s => "3 sec" x20, "2 sec" x40, "1 sec" x40      0 or less => returns at once, no call
void delayAndCountDown(std::chrono::nanoseconds delay, const std::function<void(const std::wstring& msg)>& notifyStatus);
}
