// Interruptible threads: how long a blocked thread takes to notice a stop, what an interruption point
// costs in an inner loop, and the throughput of the asynchronous stream buffer between two threads.
#include "bench/bench_registry.h"

#include "kiv/stream_buffer.h"
#include "kiv/thread.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <future>
#include <mutex>
#include <vector>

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

int runThread(const std::vector<std::string>& args)
{
    const int rounds = args.empty() ? 200 : std::stoi(args[0]);

    measureStopLatency("stop latency: interruptibleSleep", rounds, [] { kiv::interruptibleSleep(std::chrono::hours(1)); });
    measureStopLatency("stop latency: interruptibleWait", rounds, []
    {
        std::mutex mutex;
        std::condition_variable neverNotified;
        std::unique_lock lock(mutex);
        kiv::interruptibleWait(neverNotified, lock, [] { return false; });
    });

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

const mwbench::BenchCommand threadCommand{"thread", "[ROUNDS]: stop latency, interruption points, stream buffer throughput", runThread};
}
