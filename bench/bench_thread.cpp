// Interruptible threads: how long a blocked thread takes to notice a stop, what idle thread-group
// workers cost while nothing is to do, what an interruption point costs in an inner loop, and the
// throughput of the asynchronous stream buffer between two threads.
#include "bench/bench_registry.h"

#include "kiv/stream_buffer.h"
#include "kiv/thread.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <future>
#include <latch>
#include <mutex>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace
{
using Clock = std::chrono::steady_clock;
using Micros = std::chrono::duration<double, std::micro>;

// Time from requestStop until the blocked function has left through ThreadStopRequest.
template <class Block>
void measureStopLatency(const char* label, int rounds, Block block)
{
    std::vector<double> latencies;
    for (int i = 0; i < rounds; ++i)
    {
        std::promise<void> blocking;
        std::promise<Clock::time_point> left;
        kiv::InterruptibleThread thread([&]
        {
            blocking.set_value();
            try
            {
                block();
            }
            catch (kiv::ThreadStopRequest&)
            {
                left.set_value(Clock::now());
                throw;
            }
        });
        blocking.get_future().wait();
        std::this_thread::sleep_for(std::chrono::microseconds(200)); // let it reach the wait
        const Clock::time_point requested = Clock::now();
        thread.requestStop();
        latencies.push_back(Micros(left.get_future().get() - requested).count());
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("%-36s median %8.1f us   p99 %8.1f us   max %8.1f us\n", label, latencies[latencies.size() / 2],
                latencies[latencies.size() * 99 / 100], latencies.back());
}

// Voluntary plus involuntary context switches of one thread of this process so far.
long contextSwitchesOf(pid_t threadId)
{
    std::ifstream status("/proc/self/task/" + std::to_string(threadId) + "/status");
    long switches = 0;
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("voluntary_ctxt_switches:") || line.starts_with("nonvoluntary_ctxt_switches:"))
            switches += std::stol(line.substr(line.find(':') + 1));
    return switches;
}

double processCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Context switches of the workers, and CPU time of the process, per second while every worker of a
// group waits for work that never comes.
void measureIdleWorkers(size_t workerCount, std::chrono::seconds idleTime)
{
    const kiv::PathString groupName = "Bench Idle";
    kiv::ThreadGroup<> group(workerCount, groupName);
    std::latch allStarted(static_cast<std::ptrdiff_t>(workerCount));
    for (size_t i = 0; i < workerCount; ++i) // each task holds its worker until all have one: every worker starts
        group.run([&allStarted] { allStarted.arrive_and_wait(); });
    group.wait();

    std::vector<pid_t> workers;
    for (const kiv::ThreadNameEntry& entry : kiv::getThreadNames())
        if (entry.name.view().starts_with(groupName.view()))
            workers.push_back(entry.threadId);

    const auto totalSwitches = [&workers] {
        long total = 0;
        for (const pid_t threadId : workers)
            total += contextSwitchesOf(threadId);
        return total;
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the workers settle in their wait
    const long switchesBefore = totalSwitches();
    const double cpuBefore = processCpuSeconds();
    std::this_thread::sleep_for(idleTime);
    const double seconds = std::chrono::duration<double>(idleTime).count();
    const double switchesPerSecond = static_cast<double>(totalSwitches() - switchesBefore) / seconds;
    const double cpuMillisPerSecond = (processCpuSeconds() - cpuBefore) * 1000 / seconds;

    const std::string label = "idle: " + std::to_string(workers.size()) + " ThreadGroup workers";
    std::printf("%-36s %8.0f context switches/s   %6.1f ms CPU/s\n", label.c_str(), switchesPerSecond, cpuMillisPerSecond);
}

int runThread(const std::vector<std::string>& args)
{
    const int rounds = args.empty() ? 200 : std::stoi(args[0]);

    measureStopLatency("stop latency: interruptibleSleep", rounds, [] { kiv::interruptibleSleep(std::chrono::hours(1)); });
    measureStopLatency("stop latency: interruptibleWait", rounds, []
    {
        std::mutex mutex;
        std::condition_variable_any neverNotified;
        std::unique_lock lock(mutex);
        kiv::interruptibleWait(neverNotified, lock, [] { return false; });
    });
    measureIdleWorkers(8, std::chrono::seconds(2));

    {
        constexpr long iterations = 100'000'000;
        double nanosPerCall = 0;
        kiv::InterruptibleThread([&]
        {
            const Clock::time_point start = Clock::now();
            for (long i = 0; i < iterations; ++i)
                kiv::interruptionPoint();
            nanosPerCall = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / iterations;
        }).join();
        std::printf("%-36s %8.2f ns/call\n", "interruptionPoint", nanosPerCall);
    }

    {
        constexpr size_t total = size_t(2) << 30;
        kiv::AsyncStreamBuffer buffer(1'048'576);
        const Clock::time_point start = Clock::now();
        std::thread producer([&]
        {
            std::vector<char> chunk(64 * 1024, 'x');
            for (size_t sent = 0; sent < total; sent += chunk.size())
                buffer.write(chunk.data(), chunk.size());
            buffer.closeWrite();
        });
        std::vector<char> chunk(64 * 1024);
        while (buffer.read(chunk.data(), chunk.size()) != 0)
            ;
        producer.join();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::printf("%-36s %8.0f MiB/s\n", "AsyncStreamBuffer, 64 KiB chunks", static_cast<double>(total) / seconds / (1 << 20));
    }
    return 0;
}

const mwbench::BenchCommand threadCommand{"thread", "[ROUNDS]: stop latency, idle workers, interruption points, stream buffer throughput", runThread};
}
