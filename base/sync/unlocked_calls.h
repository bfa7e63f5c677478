// Storage calls of the synchronisation workers made without the pass's single-thread lock, so that
// the workers wait for storage side by side while only one of them at a time changes the model. The
// arguments are copied while the lock is still held; the lock is taken back afterwards, also when the
// call throws (the exception then goes on with the lock held).
//
//   parallelScope(fun, lock) => lock released during fun, held again on return and on exception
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
}
