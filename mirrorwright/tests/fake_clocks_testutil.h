// The clocks of a batch handler test: the engine's failure times and the handler's throttle read the
// steady one, log entries the wall one. Both move only when a test (or a fake count-down) moves them.
#pragma once

#include <chrono>
#include <ctime>

namespace mrq::test
{
struct FakeClock
{
    std::chrono::steady_clock::time_point steady = std::chrono::steady_clock::time_point() + std::chrono::hours(1000);
    std::chrono::system_clock::time_point wall = std::chrono::system_clock::from_time_t(1'700'000'000);

    void advance(std::chrono::milliseconds delta)
    {
        steady += delta;
        wall += delta;
    }
    time_t wallSeconds() const { return std::chrono::system_clock::to_time_t(wall); }
};
}
