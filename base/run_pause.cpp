/*
 * Keeps holding_ equal to paused_ or stopping_ under the lock, so a resume during a stop wakes
 * nobody.
 */
#include "base/run_pause.h"

#include "kiv/thread.h"

namespace mrq
{
void RunPause::setPaused(bool paused)
{
    std::lock_guard lock(lock_);
    paused_ = paused;
    holding_ = paused_ || stopping_;
    if (!holding_)
        changed_.notify_all();
}

bool RunPause::isPaused() const
{
    std::lock_guard lock(lock_);
    return paused_;
}

void RunPause::holdForStop()
{
    std::lock_guard lock(lock_);
    stopping_ = true;
    holding_ = true;
}

void RunPause::holdWorker() const
{
    kiv::interruptionPoint();
    // Read without the lock; the wait's predicate tests again under it, so a resume in between
    // cannot strand the thread.
    if (!holding_.load() || !kiv::isInterruptible())
        return;
    std::unique_lock lock(lock_);
    kiv::interruptibleWait(changed_, lock, [this] { return !paused_ && !stopping_; });
}
}
