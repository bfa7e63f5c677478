// Storage calls of the synchronisation workers made without the pass's single-thread lock, so that
// the workers wait for storage side by side while only one of them at a time changes the model. The
// arguments are copied while the lock is still held; the lock is taken back afterwards, also when the
// call throws (the exception then goes on with the lock held).
//
// SingleThreadLock says how a work item stands to that lock: one that holds it releases it for every
// storage call; one that runs without it (a file's own work: its path, its copy, its removal) takes
// it only for the length of a change of state that workers share.
//
//   parallelScope(fun, lock)                       => lock released during fun, held again on return and on exception
//   SingleThreadLock::notHeld(lock).storageCall(f) => f as it is
//   SingleThreadLock::notHeld(lock).sharedState(f) => lock taken during f
#pragma once

#include <exception>
#include <mutex>
#include <utility>

namespace mrq
{
template <class Function>
auto parallelScope(Function&& fun, std::mutex& singleThread)
{
    singleThread.unlock();
    struct Relock
    {
        std::mutex& m;
        ~Relock() { m.lock(); }
    } relock{singleThread};
    return fun();
}

class SingleThreadLock
{
public:
    // Named at each use: a lock taken for held would be released by a thread that does not own it.
    static SingleThreadLock held(std::mutex& singleThread) { return SingleThreadLock(singleThread, true); }
    static SingleThreadLock notHeld(std::mutex& singleThread) { return SingleThreadLock(singleThread, false); }

    template <class Function>
    auto storageCall(Function&& fun)
    {
        return held_ ? parallelScope(std::forward<Function>(fun), singleThread_) : fun();
    }

    template <class Function>
    auto sharedState(Function&& fun)
    {
        if (held_)
            return fun();
        std::lock_guard lock(singleThread_);
        return fun();
    }

private:
    SingleThreadLock(std::mutex& singleThread, bool held) : singleThread_(singleThread), held_(held) {}

    std::mutex& singleThread_;
    bool held_;
};
}
