// A synchronisation that reports every 10 µs, through the progress window's status handler into the
// window, against the wall time of the same run: refreshing may take at most 5 % of it, and the
// window refreshes about once per 50 ms however often the run reports. Refreshing is counted as the GUI
// thread's processor time: the display server's drawing runs in a process of its own.
#include "bench/bench_registry.h"
#include "bench/gui/bench_gui_start.h"

#include "ui/progress/floating_dialog_handler.h"
#include "ui/progress/sync_progress_window.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace
{
using namespace std::chrono;

// The processor time the calling thread has used so far. Time spent blocked, or in other threads
// and processes, is not in it, so a difference means something only between two readings on the
// same thread.
nanoseconds threadCpuTime()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return seconds(now.tv_sec) + nanoseconds(now.tv_nsec);
}

// The window with the time of its refreshes measured.
class TimedWindow : public mrq::SyncProgressDialog
{
public:
    // Takes ownership of the real window. All calls go on to it unchanged; updateGui alone adds
    // its measurement around the forwarded call.
    explicit TimedWindow(std::unique_ptr<SyncProgressDialog> window) : window_(std::move(window)) {}

    CloseResult close(bool autoClose, bool restoreParent, mrq::SyncResult result, const kiv::SharedRef<const std::vector<kiv::LogEntry>>& log) override
    {
        return window_->close(autoClose, restoreParent, result, log);
    }
    wxWindow* getWindowIfVisible() override { return window_->getWindowIfVisible(); }
    void initNewPhase(int items, int64_t bytes, mrq::ProcessPhase phase) override { window_->initNewPhase(items, bytes, phase); }
    void notifyProgressChange(int items, int64_t bytes) override { window_->notifyProgressChange(items, bytes); }
    void notifyLogEntry(const kiv::LogEntry& entry) override { window_->notifyLogEntry(entry); }
    void updateGui() override
    {
        // Both readings enclose just the forwarded call, so the handler's own work, such as
        // deciding whether a refresh is due, stays out of the sum.
        const nanoseconds start = threadCpuTime();
        window_->updateGui();
        refreshTime += threadCpuTime() - start;
        ++refreshes;
    }
    bool getOptionIgnoreErrors() const override { return window_->getOptionIgnoreErrors(); }
    void setOptionIgnoreErrors(bool value) override { window_->setOptionIgnoreErrors(value); }
    mrq::PostSyncAction getOptionPostSyncAction() const override { return window_->getOptionPostSyncAction(); }
    bool getOptionAutoCloseDialog() const override { return window_->getOptionAutoCloseDialog(); }
    void timerSetStatus(bool active) override { window_->timerSetStatus(active); }
    bool timerIsRunning() const override { return window_->timerIsRunning(); }
    int64_t pauseAndGetTotalTimeMs() override { return window_->pauseAndGetTotalTimeMs(); }

    // Static because the handler gets the window from the factory and runProgress keeps no pointer
    // to it. The totals therefore span all instances and have to be reset before a measured run.
    static inline nanoseconds refreshTime{0};
    static inline int refreshes = 0;

private:
    std::unique_ptr<SyncProgressDialog> window_;
};

int runProgress(const std::vector<std::string>& args)
{
    const mwbench::BenchGui gui("progress");
    if (!gui.started())
        return 1;
    const seconds runTime(args.empty() ? 10 : std::stoi(args[0]));
    // Large enough that the run stays far from its end: one item per 10 µs is about 1,000,000
    // items in 10 s, 0.1 % of the total.
    const int items = 1'000'000'000;

    mrq::StatusHandlerFloatingDialog handler(nullptr, {L"bench"}, system_clock::now(), false, 0, seconds(0), {}, {}, {}, true /*autoClose*/, {},
                                             [](const mrq::SyncProgressDialogArgs& args) {
                                                 return std::make_unique<TimedWindow>(mrq::createSyncProgressWindow(args));
                                             });
    // The widening comes before the multiplication: 1,000,000,000 * 4096 is about 4.1e12 bytes,
    // which does not fit in 32 bits.
    handler.initNewPhase(items, int64_t{items} * 4096, mrq::ProcessPhase::synchronizing);
    // Reset only after the phase has begun, so that refreshes made while the window opens do not
    // count towards the run.
    TimedWindow::refreshTime = {};
    TimedWindow::refreshes = 0;

    const steady_clock::time_point start = steady_clock::now();
    steady_clock::time_point next = start;
    while (steady_clock::now() - start < runTime)
    {
        // The schedule moves by fixed steps and not from the current time. After a refresh of 2 ms
        // the next 200 or so reports follow without waiting, so the average stays at 100,000
        // reports a second.
        next += microseconds(10);
        // Spins instead of sleeping, since a sleep this short would overshoot the 10 µs. The
        // spinning uses processor time too, but outside updateGui, so it is not counted as
        // refreshing.
        while (steady_clock::now() < next)
        {
        }
        handler.updateDataProcessed(1, 4096);
        handler.requestUiUpdate(false);
    }
    // Taken before the result is prepared and shown, so that closing the window does not lengthen
    // the run.
    const double wall = duration<double>(steady_clock::now() - start).count();
    handler.prepareResult();
    handler.showResult();

    const double refreshing = duration<double>(TimedWindow::refreshTime).count();
    // One refresh per 50 ms: a run of 10 s expects 200, and 190 counted refreshes would print as
    // 0.95.
    const double expectedRefreshes = wall / 0.05;
    std::printf("a run reporting every 10 us for %.1f s through the progress window's handler\n", wall);
    std::printf("%-40s %12.3f s\n", "wall time of the run (peer)", wall);
    std::printf("%-40s %12.3f s  %8.4fx peer (limit 0.05x)\n", "GUI thread time spent refreshing", refreshing, refreshing / wall);
    std::printf("%-40s %12d    %8.4fx of wall / 50 ms (limit 0.9 .. 1.1)\n", "refreshes", TimedWindow::refreshes,
                TimedWindow::refreshes / expectedRefreshes);
    return 0;
}

const mwbench::BenchCommand progressCommand{"progress", "[SECONDS]: a run reporting every 10 us into the progress window against its wall time",
                                            runProgress};
}
