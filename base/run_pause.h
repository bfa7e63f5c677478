// The user's pause of a run, between the display that sets it and the worker threads that honour it:
// a worker asks after every block it copies and is held there while the run is paused, and from a stop
// on until its thread is stopped, so that a stop lets no further block through. Only a thread that
// notices stop requests is held (the stop ends the hold at once with ThreadStopRequest); the thread
// that runs the display holds itself in the display's own wait, and a clean-up that holds stop
// requests off is never held. Thread-safe; nothing fails but the thread primitives.
//
//   paused, a worker ends a block      => held until resumed or stopped
//   stop while paused                  => still held: its thread's stop request ends the hold
//   the main thread ends a block       => returns at once
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace mrq
{
class RunPause
{
public:
    void setPaused(bool paused);
    bool isPaused() const;

    // The run is being stopped: workers are held from their next block on, paused or not.
    void holdForStop();

    // After each block: an interruption point, and the hold described above.
    void holdWorker() const;

private:
    mutable std::mutex lock_;
    mutable std::condition_variable_any changed_;
    bool paused_ = false;
    bool stopping_ = false;
    std::atomic<bool> holding_{false}; // paused_ or stopping_: one load per block while the run goes on
};
}
