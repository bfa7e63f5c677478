/*
 * Turns run statistics and elapsed times into the texts, fractions and timing decisions of a
 * progress display. Only the stopwatch reads a clock; the schedule, the estimators and the
 * estimated end take the elapsed time as an argument. PhaseEstimators asks its schedule first,
 * feeds both estimators the same sample if one is due, and reports whether the texts need a
 * refresh. Each startPhase drops what was learned before, so it belongs ahead of the first update
 * of a phase.
 */
#include "ui/view/progress_figures.h"

#include "kiv/format_unit.h"
#include "kiv/i18n.h"

#include <cmath>

using namespace mrq;
using namespace std::chrono;

std::wstring mrq::phaseStatusText(const Statistics& stats, bool paused)
{
    if (paused)
        return kiv::translate(L"Paused");
    if (stats.taskCancelled())
        return kiv::translate(L"Stop requested...");
    switch (stats.getCurrentPhase())
    {
        case ProcessPhase::none:
            return kiv::translate(L"Initializing...");
        case ProcessPhase::scanning:
            return kiv::translate(L"Scanning...");
        case ProcessPhase::comparingContent:
            return kiv::translate(L"Comparing content...");
        case ProcessPhase::synchronizing:
            return kiv::translate(L"Synchronizing...");
    }
    return {};
}

bool mrq::totalsKnown(const ProgressStats& total) { return total.items >= 0 || total.bytes >= 0; }

double mrq::totalFraction(const ProgressStats& processed, const ProgressStats& total)
{
    // Converted before adding, so large counts cannot overflow the integer type. 3 items + 7 bytes
    // of 10 + 10 give 0.5. Unknown totals of -1 enter the sum as they are, so totalsKnown has to
    // be asked first.
    const double expected = static_cast<double>(total.items) + static_cast<double>(total.bytes);
    if (expected == 0)
        return 0;
    return (static_cast<double>(processed.items) + static_cast<double>(processed.bytes)) / expected;
}

double mrq::partFraction(int64_t processed, int64_t total) { return total == 0 ? 0 : static_cast<double>(processed) / static_cast<double>(total); }

std::wstring mrq::retryCountText(size_t autoRetryCount) { return L"(" + kiv::formatNumber(static_cast<int64_t>(autoRetryCount)) + L"\u00d7)"; }

std::wstring mrq::joinJobNames(const std::vector<std::wstring>& jobNames)
{
    std::wstring joined;
    for (const std::wstring& name : jobNames)
    {
        // Compares addresses, not texts, so that equal names keep their separator: "a", "a" gives
        // "a + a".
        if (&name != &jobNames.front())
            joined += L" + ";
        joined += name;
    }
    return joined;
}

// Progress follows the status in the tooltip but leads the title. Status "Scanning...", progress
// "120" and run title "Job" give the title "120 Scanning... – Job" without a parent frame, and
// "120 Scanning..." with one.
ProgressCaption mrq::makeProgressCaption(const std::wstring& status, const std::wstring& progress, const std::wstring& runTitle,
                                         bool hasParentFrame)
{
    ProgressCaption caption;
    caption.toolTip = L"Mirrorwright";
    if (!runTitle.empty())
        caption.toolTip += L" \u2013 " + runTitle;
    caption.toolTip += L'\n' + status;
    if (!progress.empty())
    {
        caption.toolTip += L' ' + progress;
        caption.title = progress + L' ';
    }
    caption.title += status;
    if (!runTitle.empty() && !hasParentFrame)
        caption.title += L" \u2013 " + runTitle;
    return caption;
}

// Relies on now_ being declared before startTime_: members are initialised in declaration order,
// and the clock must be in place before it is called.
RunStopwatch::RunStopwatch(Clock now) : now_(std::move(now)), startTime_(now_()) {}

void RunStopwatch::restart()
{
    startTime_ = now_();
    accumulated_ = {};
}

// startTime_ is set only during a running stretch, and accumulated_ holds the finished ones.
// Repeating the current state changes nothing, so a second start does not lose the time already
// running.
void RunStopwatch::setRunning(bool running)
{
    if (running && !startTime_)
        startTime_ = now_();
    else if (!running && startTime_)
    {
        accumulated_ += now_() - *startTime_;
        startTime_.reset();
    }
}

nanoseconds RunStopwatch::elapsed() const { return startTime_ ? accumulated_ + (now_() - *startTime_) : accumulated_; }

nanoseconds RunStopwatch::stop()
{
    setRunning(false);
    return accumulated_;
}

void EstimatorSchedule::startPhase(nanoseconds elapsed)
{
    phaseStart_ = elapsed;
    // Far enough in the past that the first step of the phase is due at once, even at elapsed 0.
    lastSample_ = -seconds(100);
}

EstimatorSchedule::Step EstimatorSchedule::step(nanoseconds elapsed)
{
    if (abs(elapsed - lastSample_) < milliseconds(500))
        return {};
    lastSample_ = elapsed;
    // With a phase started at 10 s, steps at 10.0, 10.3, 10.5 and 11.0 s give a refresh, nothing,
    // a refresh, and a refresh with a sample.
    return {.refresh = true, .addSample = abs(elapsed - phaseStart_) >= seconds(1)};
}

void PhaseEstimators::startPhase(nanoseconds elapsed)
{
    schedule_.startPhase(elapsed);
    remainingTime_.clear();
    speed_.clear();
}

bool PhaseEstimators::update(nanoseconds elapsed, const ProgressStats& processed)
{
    const EstimatorSchedule::Step step = schedule_.step(elapsed);
    if (step.addSample)
    {
        speed_.addSample(elapsed.count(), processed.items, processed.bytes);
        remainingTime_.addSample(elapsed.count(), processed.items, processed.bytes);
    }
    return step.refresh;
}

void EstimatedEnd::startPhase()
{
    end_ = 0;
    lastMove_ = -seconds(100);
}

double EstimatedEnd::atRefresh(double seconds, bool allBytesDone)
{
    end_ = allBytesDone ? seconds : std::max(seconds, end_);
    return end_;
}

void EstimatedEnd::considerEstimate(double seconds, double remaining, nanoseconds elapsed)
{
    // With the end at 32 s, now 10 s and 20 s left, the new end would be 30 s; being off by 2 s is
    // within the 4 s allowed, so it stays. A rejected estimate leaves lastMove_ alone and does not
    // delay the next. The parameter hides the chrono name, hence the qualified seconds(2).
    if (std::abs(end_ - (seconds + remaining)) > 0.2 * remaining && abs(elapsed - lastMove_) >= std::chrono::seconds(2))
    {
        lastMove_ = elapsed;
        end_ = seconds + remaining;
    }
}
