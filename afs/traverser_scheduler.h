// The parallel traversal shared by the back ends: a recursive listing is cut into small tasks that run
// on a named group of worker threads, while every result handler and every TraverserCallback call runs
// on the thread that started the traversal, one at a time, so callbacks need no locks (a back end's
// task may itself call a callback that is callableFromReadingTask).
// Errors: a kiv::FileError thrown by a task goes to the task's callback (reportFolderError when the
// context names no item, else reportItemError), whose answer retries the task at the front of the queue
// or drops it. Any other exception (from a task, a handler or a callback, e.g. a cancel request) ends
// the traversal: the workers are interrupted and joined before it reaches the caller.
//
//   empty base folder          => one listing result, the callback gets nothing
//   task fails, answer retry   => reported again with retryNumber 1, 2, ... (at the front of the queue)
//   task fails, answer ignore  => nothing of that task reaches the callback; the traversal goes on
#pragma once

#include "afs/abstract.h"
#include "kiv/thread.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace mrq
{
// Travels with every task and its result.
struct TravContext
{
    PathString errorItemName;  // empty: a failure of the task is one of the folder being read
    size_t errorRetryCount = 0; // earlier retries of this task
    std::shared_ptr<AbstractFileSystem::TraverserCallback> callback;
};

// Reports a failed task to its callback: the folder error when errorItemName is empty, else the item
// error of that name.
AbstractFileSystem::TraverserCallback::HandleError reportTaskError(AbstractFileSystem::TraverserCallback& callback,
                                                                    const PathString& errorItemName,
                                                                    const std::wstring& errorText,
                                                                    std::chrono::steady_clock::time_point failTime,
                                                                    size_t retryNumber);

// Context: a type with the fields of TravContext (it may carry more). Each task kind is a copyable type
// whose call operator (const Task&, const Context&) does the task's work on a worker thread and returns
// its value. Handlers: an object with one member per task kind,
//     void onResult(TaskScheduler& scheduler, Task&& task, Context&& context, Value&& value)
// called on the calling thread for every successful task; it may schedule more tasks with run(). A
// handler passes every listed name through acceptListedName (afs/listed_name.h) before it reports it.
// The constructor runs the whole traversal and returns when no result is waiting and no task is running.
template <class Context, class... Tasks>
class TaskScheduler
{
public:
    using AnyTask = std::variant<Tasks...>;

    template <class Handlers>
    TaskScheduler(std::vector<std::pair<AnyTask, Context>>&& initialTasks, size_t threadCountMax,
                  const PathString& threadGroupName, Handlers& handlers)
    {
        threadGroup_.emplace(threadCountMax, threadGroupName);

        for (std::pair<AnyTask, Context>& initial : initialTasks)
            std::visit([&](auto& task) { run(std::move(task), std::move(initial.second), false /*insertFront*/); }, initial.first);

        for (;;)
        {
            ResultQueues results;
            {
                std::unique_lock lock(lock_);
                if (allQueuesEmpty() && tasksInFlight_ == 0)
                    return;
                // The calling thread may itself be a worker of the caller: its stop request ends the wait.
                kiv::interruptibleWait(resultQueued_, lock, [this] { return !allQueuesEmpty(); });
                results.swap(queues_);
            }
            handleResults(results, handlers, std::index_sequence_for<Tasks...>());
        }
    }

    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    ~TaskScheduler() { threadGroup_.reset(); } // the workers still use the queues

    // Hands the task to the worker threads; insertFront puts it before all queued tasks.
    template <class Task>
    void run(Task&& task, Context&& context, bool insertFront)
    {
        using TaskType = std::decay_t<Task>;
        static_assert((std::is_same_v<TaskType, Tasks> || ...), "not a task kind of this scheduler");
        {
            // Counted before it is queued: the loop must never see it neither in flight nor finished.
            std::lock_guard guard(lock_);
            ++tasksInFlight_;
        }
        threadGroup_->run([this, task = TaskType(std::forward<Task>(task)), context = std::move(context)]() mutable
        {
            runJob(std::move(task), std::move(context));
        }, insertFront);
    }

private:
    template <class Task>
    struct Result
    {
        Task task;
        Context context;
        std::optional<std::invoke_result_t<const Task&, const Context&>> value; // none: error is set
        std::exception_ptr error;
        std::chrono::steady_clock::time_point failTime;
    };

    using ResultQueues = std::tuple<std::vector<Result<Tasks>>...>;

    // On a worker thread; never lets an exception escape.
    template <class Task>
    void runJob(Task&& task, Context&& context)
    {
        std::optional<Result<Task>> result;
        try
        {
            auto value = std::as_const(task)(std::as_const(context));
            result.emplace(Result<Task>{std::move(task), std::move(context), std::move(value), nullptr, {}});
        }
        catch (...)
        {
            result.emplace(Result<Task>{std::move(task), std::move(context), std::nullopt, std::current_exception(),
                                        std::chrono::steady_clock::now()});
        }
        {
            std::lock_guard guard(lock_);
            std::get<std::vector<Result<Task>>>(queues_).push_back(std::move(*result));
            --tasksInFlight_;
        }
        resultQueued_.notify_all();
    }

    bool allQueuesEmpty() const // lock_ held
    {
        return std::apply([](const auto&... queue) { return (queue.empty() && ...); }, queues_);
    }

    template <class Handlers, size_t... kinds>
    void handleResults(ResultQueues& results, Handlers& handlers, std::index_sequence<kinds...>)
    {
        (handleQueue(std::get<kinds>(results), handlers), ...); // in the order of the task kinds
    }

    template <class Task, class Handlers>
    void handleQueue(std::vector<Result<Task>>& queue, Handlers& handlers)
    {
        for (Result<Task>& result : queue)
        {
            if (!result.error)
            {
                handlers.onResult(*this, std::move(result.task), std::move(result.context), std::move(*result.value));
                continue;
            }
            try
            {
                std::rethrow_exception(result.error);
            }
            catch (const kiv::FileError& e) // every other exception leaves the traversal
            {
                using HandleError = AbstractFileSystem::TraverserCallback::HandleError;
                const Context& ctx = result.context;
                if (reportTaskError(*ctx.callback, ctx.errorItemName, e.toString(), result.failTime, ctx.errorRetryCount) ==
                    HandleError::retry)
                {
                    Context retryContext = ctx;
                    ++retryContext.errorRetryCount;
                    run(std::move(result.task), std::move(retryContext), true /*insertFront*/);
                }
            }
        }
    }

    std::mutex lock_;
    size_t tasksInFlight_ = 0; // handed to the workers, result not yet queued
    ResultQueues queues_;
    std::condition_variable_any resultQueued_;

    // Declared last, so it is destroyed first, also when the constructor throws: the workers are
    // interrupted and joined while the queues and the mutex still exist.
    std::optional<kiv::ThreadGroup<std::function<void()>>> threadGroup_;
};
}
