// Process-wide holders on hot paths: translation lookups, number formatting and the holders' lock
// under contention, against std::mutex.
#include "bench/bench_registry.h"

#include "kiv/extra_log.h"
#include "kiv/format_unit.h"
#include "kiv/globals.h"
#include "kiv/i18n.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// Times the whole loop with one pair of clock reads, so reading the clock does not weigh on single
// calls; the figure is a mean that includes the loop itself. 1,000,000 iterations in 50 ms print
// as 50.0 ns/call.
template <class Function>
void measure(const char* label, long iterations, Function fun)
{
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < iterations; ++i)
        fun(i);
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("%-40s %10.1f ns/call\n", label, elapsed.count() / static_cast<double>(iterations));
}

// Divides wall time by the locks taken by all threads together, so the result is the cost per lock
// of the whole group, not the wait of one thread: 4 threads of 250,000 locks in 40 ms give 40 ns.
// Starting and joining the threads is inside the time.
template <class Lock>
double contendedNanosPerLock(Lock& lock, int threadCount, long perThread)
{
    long counter = 0;
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back([&]
        {
            for (long i = 0; i < perThread; ++i)
            {
                std::lock_guard guard(lock);
                // The counter is a plain long that only the lock protects, so the increment must
                // stay under the guard.
                ++counter;
            }
        });
    // After the joins the counter can be read without the lock.
    for (std::thread& thread : threads)
        thread.join();
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / static_cast<double>(counter);
}

// Hands the text back unchanged, so the measurement shows the cost of reaching a handler and not
// of a translation.
class IdentityTranslation : public kiv::TranslationHandler
{
public:
    std::wstring translatePlural(const std::wstring& s, const std::wstring&, int64_t) const override { return s; }
    std::wstring translate(const std::wstring& text) const override { return text; }
    bool layoutIsRtl() const override { return false; }
};

int runGlobals(const std::vector<std::string>& args)
{
    const long iterations = args.empty() ? 1'000'000 : std::stol(args[0]);
    // Volatile, so the compiler cannot drop the measured calls as unused.
    volatile size_t sink = 0;
    const std::wstring text = L"Cannot read file %x.";

    measure("translate, no handler", iterations, [&](long) { sink = sink + kiv::translate(text).size(); });
    // The run without a handler has to come first; the handler is taken out again before the later
    // measurements.
    kiv::setTranslator(std::make_unique<IdentityTranslation>());
    measure("translate, handler installed", iterations, [&](long) { sink = sink + kiv::translate(text).size(); });
    kiv::setTranslator(nullptr);
    measure("formatNumber (user's locale)", iterations, [&](long i) { sink = sink + kiv::formatNumber(i * 7919).size(); });
    measure("logExtraError", iterations / 10, [&](long) { kiv::logExtraError(text); });
    (void)kiv::impl::fetchExtraLogEntries();

    constinit static kiv::SpinLock spinLock;
    std::mutex mutex;
    for (int threads : {1, 4, 8})
    {
        // Shares out the same total: 1,000,000 iterations are 125,000 for each of 8 threads.
        const long perThread = iterations / threads;
        // The order in which the two arguments are evaluated is unspecified, but each call joins
        // its threads before it returns, so the two locks never compete.
        std::printf("lock+unlock, %d thread(s): SpinLock %6.1f ns, std::mutex %6.1f ns\n", threads,
                    contendedNanosPerLock(spinLock, threads, perThread), contendedNanosPerLock(mutex, threads, perThread));
    }
    return 0;
}

const mwbench::BenchCommand globalsCommand{"globals", "[ITERATIONS]: translation, number formatting and holder locks", runGlobals};
}
