// What several benchmarks share: the wall-clock time of one operation, and cp as the peer of a copy.
// runCp throws std::runtime_error when cp cannot start or fails.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace mwbench
{
inline double secondsOf(const std::function<void()>& operation)
{
    const auto start = std::chrono::steady_clock::now();
    operation();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void runCp(const std::string& source, const std::string& target);
}
