// What several benchmarks share: the wall-clock time of one operation, the median of several, and other programs as peers
// (cp for a copy, rsync for a mirror, curl for a transfer). runProgram, runCp and runCurl throw std::runtime_error when the program
// cannot start or does not end with exit code 0.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace mwbench
{
inline double secondsOf(const std::function<void()>& operation)
{
    const auto start = std::chrono::steady_clock::now();
    operation();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The middle value; of an even count, the upper one of the two in the middle. At least one value.
template <class T>
T median(std::vector<T> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The program is looked up in PATH; its standard output goes to /dev/null when asked.
void runProgram(const std::vector<std::string>& argv, bool discardOutput = false);

inline void runCp(const std::string& source, const std::string& target) { runProgram({"cp", "--", source, target}); }

// curl with its arguments in a config file (a password stays off the command line).
inline void runCurl(const std::string& configFile) { runProgram({"curl", "--silent", "--show-error", "--fail", "--config", configFile}); }
}
