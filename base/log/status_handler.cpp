/*
 * Keeps a run's figures and drives its display: report calls change the totals, and every refresh
 * that may end the run passes through refreshAndCheckCancel. Cancelling is cooperative:
 * userRequestCancel just records the reason and holds the workers, and CancelProcess leaves from
 * the next refresh on the operation's own thread. A phase change first resets the figures through
 * startNewPhase, then refreshes without the throttle.
 */
#include "base/log/status_handler.h"

#include "kiv/i18n.h"
#include "kiv/thread.h"

using namespace mrq;

std::chrono::steady_clock::time_point StatusHandler::lastUiUpdateTime;

void StatusHandler::updateDataTotal(int itemsDelta, int64_t bytesDelta)
{
    statsTotal_.items += itemsDelta;
    statsTotal_.bytes += bytesDelta;
}

void StatusHandler::addProcessed(int itemsDelta, int64_t bytesDelta)
{
    statsCurrent_.items += itemsDelta;
    statsCurrent_.bytes += bytesDelta;
}

void StatusHandler::requestUiUpdate(bool force)
{
    const auto timeNow = now();
    if (!force && timeNow < lastUiUpdateTime + UI_UPDATE_INTERVAL)
        return;
    refreshAndCheckCancel(timeNow);
}

void StatusHandler::refreshAndCheckCancel(std::chrono::steady_clock::time_point timeNow)
{
    lastUiUpdateTime = timeNow;

    // Taken before the refresh to tell a cancel that arrives during it from an older one, which
    // the first refresh has already shown.
    const bool wasCancelled = cancelReason_.has_value();
    forceUiUpdateNoThrow(); // processes window events: a cancel click lands here
    if (!cancelReason_)
        return;
    if (!wasCancelled)
        forceUiUpdateNoThrow(); // so that the display shows the cancelled state
    throw CancelProcess();
}

void StatusHandler::updateStatus(std::wstring&& msg)
{
    statusText_ = std::move(msg);
    requestUiUpdate(false);
}

void StatusHandler::userRequestCancel()
{
    cancelReason_ = CancelReason::userRequest;
    runPause_.holdForStop();
}

void StatusHandler::startNewPhase(int itemsTotal, int64_t bytesTotal, ProcessPhase phase)
{
    currentPhase_ = phase;
    statsCurrent_ = {};
    statsTotal_ = {itemsTotal, bytesTotal};
}

void StatusHandler::refreshForNewPhase() { refreshAndCheckCancel(now()); }

void StatusHandler::cancelProcessNow(CancelReason reason)
{
    // Stored before the refresh, so the display can already read it through taskCancelled.
    if (!cancelReason_ || reason == CancelReason::userRequest)
        cancelReason_ = reason;
    forceUiUpdateNoThrow();
    throw CancelProcess();
}

void mrq::delayAndCountDown(std::chrono::nanoseconds delay, const std::function<void(const std::wstring& msg)>& notifyStatus)
{
    using namespace std::chrono;
    if (!notifyStatus)
    {
        if (delay > nanoseconds::zero())
            kiv::interruptibleSleep(delay); // the deadline saturates there
        return;
    }

    constexpr milliseconds step{25};
    for (nanoseconds remaining = delay; remaining > nanoseconds::zero(); remaining -= step)
    {
        // Rounded up twice, to milliseconds and then to seconds: 2001 ms gives 3000 / 1000 = 3,
        // 2000 ms gives 2999 / 1000 = 2.
        const int64_t seconds = (ceil<milliseconds>(remaining).count() + 999) / 1000;
        notifyStatus(kiv::translatePlural(L"1 sec", L"%x sec", seconds));
        kiv::interruptibleSleep(step);
    }
}
