// Waiting in tests for a condition that another thread or process makes true: eventually() asks
// again every few milliseconds and gives up only after a generous limit, so a loaded machine slows a
// test down without failing it.
#pragma once

#include <chrono>
#include <thread>

namespace kiv::test
{
// True as soon as condition() is; false when it still is not after limit.
template <class Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(60))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
}
