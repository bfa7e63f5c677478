// Threads that their owner can ask to stop, and the services that run work on them: thread groups with
// a shared queue, one-off asynchronous calls and the first of several asynchronous results.
// A stop request is noticed only at interruption points and inside interruptibleWait/interruptibleSleep,
// which then throw ThreadStopRequest; the thread body swallows it, so the thread ends quietly. On any
// thread not made by InterruptibleThread (the main thread, runAsync) these never throw it.
// Work run on these threads returns its failures as values: an allocation failure reaching the thread
// body ends the process with "Out of memory." on standard error and in the extra log (handed to its
// consumer at once: the program's error log) and exit code 4, never a box; any other escaping
// exception ends it through std::terminate. Thread primitives fail with std::system_error.
#pragma once

#include "kiv/file_error.h"
#include "kiv/path_string.h"
#include "kiv/ring_buffer.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace kiv
{
// Thrown where a stop request is noticed. Deliberately outside the std::exception hierarchy, so
// handlers written for ordinary errors let it pass.
class ThreadStopRequest
{
};

namespace impl
{
struct InterruptionStatus
{
    std::atomic<bool> interrupted{false}; // set once, never reset; read by interruptionPoint
    // Set right after the flag: wakes the thread's interruptible wait or sleep through the condition
    // it waits on, under that condition's own lock, so a waiter between its last look and its sleep
    // cannot miss it.
    std::stop_source stopSource;

    void requestStop()
    {
        interrupted.exchange(true);
        stopSource.request_stop();
    }
};

// Null on every thread not started by InterruptibleThread.
extern constinit thread_local InterruptionStatus* currentStatus;
inline InterruptionStatus* currentInterruptionStatus() { return currentStatus; }

// The thread body: gives the thread the crash signal stack where the crash handler is installed,
// installs the status for the calling thread and runs the function, swallowing ThreadStopRequest and
// turning an allocation failure into the out-of-memory exit.
void runInterruptibleThreadBody(const std::shared_ptr<InterruptionStatus>& status, void (*invoke)(void*), void* function);

// A saturating "now + duration" on the monotonic clock: a duration of zero or less gives now.
template <class Rep, class Period>
std::chrono::steady_clock::time_point deadlineAfter(const std::chrono::duration<Rep, Period>& duration)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point now = Clock::now();
    if (duration <= duration.zero())
        return now;
    // Compared in floating point: converting a large duration to the clock's ticks would overflow.
    if (std::chrono::duration<long double>(duration) >= std::chrono::duration<long double>(Clock::time_point::max() - now))
        return Clock::time_point::max();
    return now + std::chrono::ceil<Clock::duration>(duration);
}
}

class InterruptibleThread
{
public:
    InterruptibleThread() = default;

    template <class Function>
    explicit InterruptibleThread(Function&& function) : status_(std::make_shared<impl::InterruptionStatus>())
    {
        thread_ = std::thread([function = std::forward<Function>(function), status = status_]() mutable
        {
            impl::runInterruptibleThreadBody(status, [](void* fun) { (*static_cast<std::decay_t<Function>*>(fun))(); }, &function);
        });
    }

    InterruptibleThread(InterruptibleThread&&) noexcept = default;
    // Stops and joins the thread held so far (as the destructor does), then takes over the other one.
    InterruptibleThread& operator=(InterruptibleThread&& other) noexcept;
    // A thread still joinable is asked to stop and joined.
    ~InterruptibleThread() { stopAndJoin(); }

    bool joinable() const { return thread_.joinable(); }
    void join() { thread_.join(); }
    void detach() { thread_.detach(); }

    // Any number of times, from any thread, also after the thread has ended.
    void requestStop()
    {
        if (status_)
            status_->requestStop();
    }

private:
    void stopAndJoin() noexcept
    {
        if (thread_.joinable())
        {
            requestStop();
            thread_.join(); // a failure here ends the process (noexcept)
        }
    }

    std::shared_ptr<impl::InterruptionStatus> status_;
    std::thread thread_;
};

// Throws ThreadStopRequest on an InterruptibleThread whose stop was requested; one thread-local read and
// one atomic load otherwise.
inline void interruptionPoint()
{
    if (impl::InterruptionStatus* status = impl::currentInterruptionStatus())
        if (status->interrupted.load())
            throw ThreadStopRequest();
}

// The calling thread notices stop requests: an InterruptibleThread outside InterruptionHeldOff. Only
// such a thread may wait for something that only its stop could end.
inline bool isInterruptible() { return impl::currentInterruptionStatus() != nullptr; }

// Waits until the predicate holds, with the lock held on return. The thread sleeps until the condition
// is notified or, on an InterruptibleThread, a stop is requested; a change of the predicate's data
// needs a notification to be seen. A stop request wins: ThreadStopRequest is thrown (lock held) even
// when the predicate is true as well. The condition is a condition_variable_any because a stop request
// notifies it under its internal lock, which is what keeps that wake-up from being lost.
//   stop requested before the call, predicate true  => throws at once
//   no InterruptibleThread                          => plain cv.wait(lock, predicate)
template <class Predicate>
void interruptibleWait(std::condition_variable_any& cv, std::unique_lock<std::mutex>& lock, Predicate predicate)
{
    impl::InterruptionStatus* status = impl::currentInterruptionStatus();
    if (!status)
    {
        cv.wait(lock, predicate);
        return;
    }
    if (!status->interrupted.load())
        cv.wait(lock, status->stopSource.get_token(), predicate);
    if (status->interrupted.load())
        throw ThreadStopRequest();
}

// Sleeps for the duration; on an InterruptibleThread throws ThreadStopRequest as soon as a stop is
// requested (at once when it already was, also for a duration of zero or less).
template <class Rep, class Period>
void interruptibleSleep(const std::chrono::duration<Rep, Period>& duration)
{
    const std::chrono::steady_clock::time_point deadline = impl::deadlineAfter(duration);
    impl::InterruptionStatus* status = impl::currentInterruptionStatus();
    if (!status)
    {
        std::this_thread::sleep_until(deadline);
        return;
    }

    if (!status->interrupted.load())
    {
        std::mutex mutex; // nobody else notifies: only the stop request wakes the sleeper early
        std::condition_variable_any wakeUp;
        std::unique_lock lock(mutex);
        wakeUp.wait_until(lock, status->stopSource.get_token(), deadline, [] { return false; });
    }
    if (status->interrupted.load())
        throw ThreadStopRequest();
}

// Holds stop requests off the calling thread while it lives: clean-up that must not stay half done
// (removing a temporary after a failure or a stop) runs to its end through interruption points and
// interruptible sleeps, and a stop requested before or meanwhile is seen at the first interruption
// point after the scope. Nests; on a thread not made by InterruptibleThread it changes nothing.
class InterruptionHeldOff
{
public:
    InterruptionHeldOff() : status_(impl::currentStatus) { impl::currentStatus = nullptr; }
    ~InterruptionHeldOff() { impl::currentStatus = status_; }
    InterruptionHeldOff(const InterruptionHeldOff&) = delete;
    InterruptionHeldOff& operator=(const InterruptionHeldOff&) = delete;

private:
    impl::InterruptionStatus* const status_;
};

// Names the calling thread for debuggers, crash reports and logs. Linux shows at most 15 bytes
// (/proc/self/task/*/comm); the kernel gets a shortened form that keeps a trailing "[...]" index, and
// the full name is kept for getThreadName. The entry goes when the thread ends. Never fails.
//   "Compare[2/4]"                => "Compare[2/4]"
//   "Crash Watcher[1/1]"          => "Crash Watc[1/1]"
//   "DirExist: /home/anna/Photos" => "DirExist: /home"
void setCurrentThreadName(const PathString& name);

// The name the kernel gets for a full thread name (the shortening above; never splits a UTF-8 sequence).
PathString shortenThreadNameForKernel(const PathString& name);

struct ThreadNameEntry
{
    pid_t threadId; // kernel thread id (gettid), as in /proc/self/task
    PathString name;
};

// The full name given by setCurrentThreadName to a living thread of this process; empty if it has none.
PathString getThreadName(pid_t threadId);
// All named living threads, in order of thread id.
std::vector<ThreadNameEntry> getThreadNames();

// True on the thread that ran the program's static initialisation; also true while that record does
// not exist (early static initialisation, static destruction).
bool runningOnMainThread();

// A named pool of interruptible workers with one queue. Workers start lazily, one per run() while fewer
// than min(threadCountMax, pending tasks) exist, and are named groupName + "[n/threadCountMax]".
// Destroying the group interrupts the running tasks at their next interruption point and waits for
// the workers (unless detached); queued tasks never run.
// Function: a callable without arguments, e.g. std::function<void()> or std::packaged_task<bool()>.
template <class Function = std::function<void()>>
class ThreadGroup
{
public:
    ThreadGroup(size_t threadCountMax, const PathString& groupName) :
        workLoad_(std::make_shared<WorkLoad>()), threadCountMax_(threadCountMax), groupName_(groupName)
    {
        KIV_CHECK_CONTRACT(threadCountMax > 0);
    }

    ThreadGroup(const ThreadGroup&) = delete;
    ThreadGroup& operator=(const ThreadGroup&) = delete;

    ~ThreadGroup()
    {
        for (InterruptibleThread& thread : worker_) // all wake at once instead of one by one in the joins
            thread.requestStop();
        if (detach_)
            for (InterruptibleThread& thread : worker_)
                thread.detach();
        groupName_ = PathString();
        workLoad_.reset();
        // worker_'s destructor now joins the workers still joinable
    }

    // Queues the task (at the front with insertFront) and starts one more worker when needed. When
    // starting the worker fails (std::system_error), the task is already queued.
    void run(Function&& task, bool insertFront = false)
    {
        {
            std::lock_guard guard(workLoad_->lock);
            if (insertFront)
                workLoad_->tasks.push_front(std::move(task));
            else
                workLoad_->tasks.push_back(std::move(task));
            ++workLoad_->tasksPending;
            if (worker_.size() < std::min(threadCountMax_, workLoad_->tasksPending))
                startWorkerThread();
        }
        workLoad_->conditionNewTask.notify_all();
    }

    // Calls the callback once no task is pending: at once on the calling thread when none is, else
    // on the worker that finishes the last one.
    void notifyWhenDone(const std::function<void()>& onCompletion)
    {
        {
            std::lock_guard guard(workLoad_->lock);
            if (workLoad_->tasksPending != 0)
            {
                workLoad_->onCompletionCallbacks.push_back(onCompletion);
                return;
            }
        }
        onCompletion();
    }

    // Blocks until no task is pending; not an interruption point.
    void wait()
    {
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> allDone = done->get_future();
        notifyWhenDone([done] { done->set_value(); });
        allDone.get();
    }

    // The destructor then lets the workers run on instead of waiting for them.
    void detach() { detach_ = true; }

private:
    struct WorkLoad
    {
        std::mutex lock;
        RingBuffer<Function> tasks;
        size_t tasksPending = 0; // queued plus running
        std::condition_variable_any conditionNewTask;
        std::vector<std::function<void()>> onCompletionCallbacks;
    };

    void startWorkerThread() // workLoad_->lock held
    {
        PathString threadName = groupName_ + "[" + std::to_string(worker_.size() + 1).c_str() + "/" +
                                std::to_string(threadCountMax_).c_str() + "]";
        worker_.emplace_back([workLoad = workLoad_, threadName = std::move(threadName)]
        {
            setCurrentThreadName(threadName);
            runWorkerLoop(*workLoad);
        });
    }

    static void runWorkerLoop(WorkLoad& workLoad)
    {
        std::unique_lock lock(workLoad.lock);
        for (;;)
        {
            interruptibleWait(workLoad.conditionNewTask, lock, [&tasks = workLoad.tasks] { return !tasks.empty(); });

            Function task = std::move(workLoad.tasks.front());
            workLoad.tasks.pop_front();

            lock.unlock();
            task();
            lock.lock();

            if (--workLoad.tasksPending == 0 && !workLoad.onCompletionCallbacks.empty())
            {
                std::vector<std::function<void()>> callbacks = std::move(workLoad.onCompletionCallbacks);
                workLoad.onCompletionCallbacks.clear();
                lock.unlock();
                for (const std::function<void()>& callback : callbacks)
                    callback();
                lock.lock();
            }
        } // the task is destroyed with the lock held
    }

    std::vector<InterruptibleThread> worker_;
    std::shared_ptr<WorkLoad> workLoad_; // the workers hold it too, so it outlives a detached group
    bool detach_ = false;
    size_t threadCountMax_;
    PathString groupName_;
};

// Transforms every item on a thread group of at most as many threads as the machine has hardware
// threads (and one per item), waiting on the calling thread; the results keep the items' order. The
// first exception a transform raised is rethrown on the calling thread once all have finished.
//   no items => no thread, an empty result
template <class Item, class Transform>
auto parallelTransform(const std::vector<Item>& items, Transform transform, const PathString& groupName)
{
    using Result = std::invoke_result_t<Transform&, const Item&>;
    std::vector<std::optional<Result>> results(items.size());
    if (!items.empty())
    {
        std::mutex lockFailure;
        std::exception_ptr firstFailure;
        {
            ThreadGroup<std::function<void()>> group(std::min<size_t>(items.size(), std::max(1u, std::thread::hardware_concurrency())), groupName);
            for (size_t i = 0; i < items.size(); ++i)
                group.run([&, i]
                {
                    try
                    {
                        results[i] = transform(items[i]);
                    }
                    catch (...)
                    {
                        std::lock_guard guard(lockFailure);
                        if (!firstFailure)
                            firstFailure = std::current_exception();
                    }
                });
            group.wait();
        }
        if (firstFailure)
            std::rethrow_exception(firstFailure);
    }
    std::vector<Result> output;
    output.reserve(results.size());
    for (std::optional<Result>& result : results)
        output.push_back(std::move(*result));
    return output;
}

// Runs the function on a new detached plain thread (not interruptible) and returns its future; an
// exception thrown by the function, ThreadStopRequest included, is rethrown by the future's get.
template <class Function>
auto runAsync(Function&& function)
{
    using Result = std::invoke_result_t<std::decay_t<Function>>;
    std::packaged_task<Result()> task(std::forward<Function>(function));
    std::future<Result> result = task.get_future();
    std::thread(std::move(task)).detach();
    return result;
}

// Runs jobs in parallel, each on its own detached interruptible thread, and yields the first non-empty
// result. A job returns std::optional<T>, empty for failure; T may be an empty tag type. Jobs still
// running when the result is taken (or the owner is gone) run to their end; their results are dropped.
template <class T>
class AsyncFirstResult
{
public:
    AsyncFirstResult() : asyncResult_(std::make_shared<AsyncResult>()) {}

    template <class Job>
    void addJob(Job&& job)
    {
        InterruptibleThread thread([asyncResult = asyncResult_, job = std::forward<Job>(job)]() mutable
        {
            asyncResult->reportFinished(job());
        });
        thread.detach(); // on failure the thread object stops and joins it
        ++jobsTotal_;
    }

    // Waits until a result is there or every job has reported, at most for the duration; false on
    // time-out. Not an interruption point.
    template <class Rep, class Period>
    bool timedWait(const std::chrono::duration<Rep, Period>& duration) const
    {
        return asyncResult_->waitForResult(jobsTotal_, impl::deadlineAfter(duration));
    }

    // Waits without limit until a result is there or every job has reported; the result is moved out.
    //   no job added => nothing, at once
    std::optional<T> get()
    {
        return asyncResult_->getResult(jobsTotal_);
    }

private:
    struct AsyncResult
    {
        void reportFinished(std::optional<T>&& jobResult)
        {
            {
                std::lock_guard guard(lock);
                ++jobsFinished;
                if (!result && jobResult)
                    result = std::move(jobResult);
            }
            conditionJobDone.notify_all();
        }

        bool waitForResult(size_t jobsTotal, std::chrono::steady_clock::time_point deadline)
        {
            std::unique_lock guard(lock);
            return conditionJobDone.wait_until(guard, deadline, [&] { return isDone(jobsTotal); });
        }

        std::optional<T> getResult(size_t jobsTotal)
        {
            std::unique_lock guard(lock);
            conditionJobDone.wait(guard, [&] { return isDone(jobsTotal); });
            return std::exchange(result, std::nullopt);
        }

        bool isDone(size_t jobsTotal) const { return result || jobsFinished >= jobsTotal; } // lock held

        std::mutex lock;
        std::optional<T> result;
        size_t jobsFinished = 0;
        std::condition_variable conditionJobDone;
    };

    std::shared_ptr<AsyncResult> asyncResult_;
    size_t jobsTotal_ = 0;
};
}
