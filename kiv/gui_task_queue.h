// AsyncGuiQueue runs short background jobs for a window without blocking the GUI thread: each job is
// computed on a new detached interruptible thread and its result handed to a continuation on the GUI
// thread. The GUI thread polls the pending jobs from a repeating timer of its event loop, reached
// through GuiEventLoop (the widget library implements it; tests use a console loop), so nothing is
// posted across threads. Jobs return their failures as part of their result (see thread.h for what
// ends the process); an exception thrown by a continuation leaves the timer event.
#pragma once

#include "kiv/thread.h"

#include <functional>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace kiv
{
// A repeating timer of the GUI's event loop. Destroying it stops it.
class GuiTimer
{
public:
    virtual ~GuiTimer() = default;
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
};

class GuiEventLoop
{
public:
    virtual ~GuiEventLoop() = default;
    // A stopped timer whose events call onTimer on the GUI thread.
    virtual std::unique_ptr<GuiTimer> createTimer(std::function<void()> onTimer) = 0;
};

namespace impl
{
class Task
{
public:
    virtual ~Task() = default;
    virtual bool resultReady() const = 0; // never blocks
    virtual void getResult() = 0;         // takes the result and calls the continuation with it
};

template <class Result, class Continuation>
class ConcreteTask : public Task
{
public:
    ConcreteTask(std::future<Result>&& asyncResult, Continuation&& evalOnGui) :
        asyncResult_(std::move(asyncResult)), evalOnGui_(std::move(evalOnGui)) {}

    bool resultReady() const override { return asyncResult_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }

    void getResult() override
    {
        if constexpr (std::is_void_v<Result>)
        {
            asyncResult_.get();
            evalOnGui_();
        }
        else
            evalOnGui_(asyncResult_.get());
    }

private:
    std::future<Result> asyncResult_;
    Continuation evalOnGui_;
};
}

// Owned by one window and used on the GUI thread only. The timer runs exactly while jobs are pending.
// Destroying the queue drops the pending jobs: their continuations are never called, their threads run
// to their end and the results are discarded.
class AsyncGuiQueue
{
public:
    AsyncGuiQueue(int pollingMs, GuiEventLoop& eventLoop);
    AsyncGuiQueue(const AsyncGuiQueue&) = delete;
    AsyncGuiQueue& operator=(const AsyncGuiQueue&) = delete;
    ~AsyncGuiQueue();

    // evalAsync: no arguments, returns a Result or nothing, runs on a new thread.
    // evalOnGui: takes the Result (or nothing), runs on the GUI thread at most one polling interval
    // after the result is there. Continuations of jobs ready in the same timer event run in start order.
    template <class Fun, class Continuation>
    void processAsync(Fun&& evalAsync, Continuation&& evalOnGui)
    {
        using Result = std::invoke_result_t<std::decay_t<Fun>>;
        std::promise<Result> promise;
        std::unique_ptr<impl::Task> task = makeTask(promise.get_future(), std::forward<Continuation>(evalOnGui));
        reserveTaskSlot(); // nothing can fail once the thread runs

        InterruptibleThread thread([promise = std::move(promise), evalAsync = std::forward<Fun>(evalAsync)]() mutable
        {
            if constexpr (std::is_void_v<Result>)
            {
                evalAsync();
                promise.set_value();
            }
            else
                promise.set_value(evalAsync());
        });
        thread.detach(); // on failure the thread object stops and joins it

        addTask(std::move(task));
    }

    // The same for a result that is computed elsewhere: the continuation gets it once the future is ready.
    template <class Result, class Continuation>
    void processFuture(std::future<Result>&& asyncResult, Continuation&& evalOnGui)
    {
        std::unique_ptr<impl::Task> task = makeTask(std::move(asyncResult), std::forward<Continuation>(evalOnGui));
        reserveTaskSlot();
        addTask(std::move(task));
    }

private:
    template <class Result, class Continuation>
    static std::unique_ptr<impl::Task> makeTask(std::future<Result>&& asyncResult, Continuation&& evalOnGui)
    {
        return std::make_unique<impl::ConcreteTask<Result, std::decay_t<Continuation>>>(
            std::move(asyncResult), std::decay_t<Continuation>(std::forward<Continuation>(evalOnGui)));
    }

    void reserveTaskSlot();
    void addTask(std::unique_ptr<impl::Task>&& task) noexcept; // after reserveTaskSlot
    void onTimer();

    const int pollingMs_;
    bool inRecursion_ = false; // continuations are running
    std::vector<std::unique_ptr<impl::Task>> tasks_; // in start order
    std::unique_ptr<GuiTimer> timer_;
};
}
