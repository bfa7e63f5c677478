// What the progress displays of a run show and when, decided without a window: the phase text, the
// overall fraction, the captions of a window and its notification-area icon, the text of the
// automatic-retry row, the run's stopwatch, the schedule on which the speed estimators are fed and
// the estimated end of the run is moved. Plain values and an injected clock; nothing here fails.
//
//   totals -1 / -1                         => totals unknown, no fraction shown
//   processed 3 items + 7 B of 0 + 0       => fraction 0
//   retryCountText(3)                      => "(3×)"
//   estimated end 40 s, now 10 s, 20 s left => moved to 30 s, but not again within 2 s
#pragma once

#include "base/process_callback.h"
#include "base/speed_estimator.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mrq
{
// "Paused"; else "Stop requested..." once a stop was asked for; else the phase's text.
std::wstring phaseStatusText(const Statistics& stats, bool paused);

// A negative total is one not known yet.
bool totalsKnown(const ProgressStats& total);
// An item counts as much as a byte; 0 while nothing is expected.
double totalFraction(const ProgressStats& processed, const ProgressStats& total);
double partFraction(int64_t processed, int64_t total);

// "(<count>×)"; the row is shown only for a count other than 0.
std::wstring retryCountText(size_t autoRetryCount);

// "a + b + c"
std::wstring joinJobNames(const std::vector<std::wstring>& jobNames);

struct ProgressCaption
{
    std::wstring toolTip; // of the notification-area icon
    std::wstring title;   // of the window, and of its parent frame
};
// progress: the percentage or the item count, empty in the summary; the run title (job names) goes
// into the title only of a window of its own.
ProgressCaption makeProgressCaption(const std::wstring& status, const std::wstring& progress, const std::wstring& runTitle,
                                    bool hasParentFrame);

// The elapsed time of a run, standing still while stopped.
class RunStopwatch
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit RunStopwatch(Clock now); // running from here
    void restart();
    void setRunning(bool running);
    bool isRunning() const { return startTime_.has_value(); }
    std::chrono::nanoseconds elapsed() const;
    // Stops it and gives the time counted.
    std::chrono::nanoseconds stop();

private:
    Clock now_;
    std::optional<std::chrono::steady_clock::time_point> startTime_;
    std::chrono::nanoseconds accumulated_{0};
};

// The estimators learn at most every 500 ms, and never in a phase's first second, when the figures
// still reflect its start-up rather than its pace.
class EstimatorSchedule
{
public:
    struct Step
    {
        bool refresh = false;   // the speed and remaining-time texts are due
        bool addSample = false; // and the estimators take a sample first
    };

    void startPhase(std::chrono::nanoseconds elapsed);
    Step step(std::chrono::nanoseconds elapsed);

private:
    std::chrono::nanoseconds phaseStart_{0};
    std::chrono::nanoseconds lastSample_ = -std::chrono::seconds(100);
};

// The speed (over the last 4 s) and the remaining time (over the last minute) of a phase, fed on the
// schedule above.
class PhaseEstimators
{
public:
    void startPhase(std::chrono::nanoseconds elapsed);
    // True when the speed and remaining-time texts are due.
    bool update(std::chrono::nanoseconds elapsed, const ProgressStats& processed);

    const SpeedEstimator& speed() const { return speed_; }
    std::optional<double> remainingSec(int64_t bytesRemaining) const { return remainingTime_.getRemainingSec(bytesRemaining); }

private:
    EstimatorSchedule schedule_;
    SpeedEstimator remainingTime_{60'000};
    SpeedEstimator speed_{4'000};
};

// The end of the run as the graphs predict it, in stopwatch seconds: never behind the present, and
// moved to a new estimate only when that is off by more than a fifth of the time left, at most every
// 2 s, so that the marker does not jitter.
class EstimatedEnd
{
public:
    void startPhase();
    // At every refresh: the end at least at the present, at the present once all bytes are done.
    double atRefresh(double seconds, bool allBytesDone);
    // When the estimators have a new figure (remaining 0 without an estimate).
    void considerEstimate(double seconds, double remaining, std::chrono::nanoseconds elapsed);
    double value() const { return end_; }

private:
    double end_ = 0;
    std::chrono::nanoseconds lastMove_ = -std::chrono::seconds(100);
};
}
