#include "kiv/gui_task_queue.h"

namespace kiv
{
AsyncGuiQueue::AsyncGuiQueue(int pollingMs, GuiEventLoop& eventLoop) :
    pollingMs_(pollingMs), timer_(eventLoop.createTimer([this] { onTimer(); }))
{
}

AsyncGuiQueue::~AsyncGuiQueue()
{
    timer_.reset(); // no timer event may reach a half-destroyed queue
}

void AsyncGuiQueue::reserveTaskSlot()
{
    if (tasks_.size() == tasks_.capacity())
        tasks_.reserve(tasks_.empty() ? 4 : 2 * tasks_.size());
}

void AsyncGuiQueue::addTask(std::unique_ptr<impl::Task>&& task) noexcept
{
    tasks_.push_back(std::move(task));
    if (!timer_->isRunning())
        timer_->start(pollingMs_);
}

void AsyncGuiQueue::onTimer()
{
    // A continuation may run a nested event loop (a modal dialog): its timer events must not run
    // further continuations inside it.
    if (!inRecursion_)
    {
        inRecursion_ = true;
        struct ClearRecursion
        {
            bool& inRecursion;
            ~ClearRecursion() { inRecursion = false; }
        } clearRecursion{inRecursion_};

        std::vector<std::unique_ptr<impl::Task>> readyTasks;
        std::vector<std::unique_ptr<impl::Task>> pendingTasks;
        readyTasks.reserve(tasks_.size()); // no allocation failure once tasks are moved out
        pendingTasks.reserve(tasks_.size());
        for (std::unique_ptr<impl::Task>& task : tasks_)
            (task->resultReady() ? readyTasks : pendingTasks).push_back(std::move(task));
        tasks_ = std::move(pendingTasks);

        for (const std::unique_ptr<impl::Task>& task : readyTasks)
            task->getResult();
    }

    if (tasks_.empty())
        timer_->stop();
}
}
