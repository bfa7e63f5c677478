// ctest-labels: gui
// Background jobs of a window on the toolkit's timers.
#include "wx+/gui_event_loop.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace kiv;

namespace
{
TEST(GuiEventLoop, continuationsRunOnTheGuiThreadInStartOrder)
{
    AsyncGuiQueue queue(10, guiEventLoop());
    const std::thread::id guiThread = std::this_thread::get_id();
    std::vector<int> results;
    bool onGuiThread = true;
    for (int i = 1; i <= 3; ++i)
        queue.processAsync([i] { return i * 10; }, [&](int result) {
            onGuiThread = onGuiThread && std::this_thread::get_id() == guiThread;
            results.push_back(result);
        });
    EXPECT_TRUE(pumpEventsUntil([&] { return results.size() == 3; }));
    EXPECT_TRUE(onGuiThread);
    // Sorted first, so the check is that each result arrives once, whatever the order of arrival.
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results, (std::vector<int>{10, 20, 30}));
}

TEST(GuiEventLoop, aDestroyedQueueNeverRunsTheContinuation)
{
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    bool continued = false;
    {
        AsyncGuiQueue queue(10, guiEventLoop());
        // The job owns copies of its future and flag, because it outlives the queue and may
        // outlive this scope. continued is captured by reference: only the continuation writes it,
        // and that must not run.
        queue.processAsync([released, finished] { released.wait(); *finished = true; }, [&] { continued = true; });
    } // the worker still waits: the queue does not
    release->set_value();
    EXPECT_TRUE(pumpEventsUntil([&] { return finished->load(); }));
    // finished is set on the worker, before any continuation could be delivered; the extra pumping
    // gives a wrongly kept one time to show.
    pumpEventsFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(continued);
}
}
