// Text conversion and string utilities on hot paths: the ASCII fast path of utfConvert against
// decoding, number text, replacing, and the ring buffer as a queue.
#include "bench/bench_registry.h"

#include "kiv/path_string.h"
#include "kiv/ring_buffer.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Calls fun with each index from 0 to iterations - 1 and divides the time of the whole loop by the
// count, so the clock is read twice however short one call is. iterations is the divisor and must
// be above zero.
template <class Function>
void measure(const char* label, long iterations, size_t bytesPerCall, Function fun)
{
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < iterations; ++i)
        fun(i);
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    const double nanosPerCall = elapsed.count() / static_cast<double>(iterations);
    // Zero marks an operation without a meaningful byte size; its row has no ns/byte column, which
    // would divide by zero.
    if (bytesPerCall)
        std::printf("%-44s %10.1f ns/call %8.2f ns/byte\n", label, nanosPerCall, nanosPerCall / static_cast<double>(bytesPerCall));
    else
        std::printf("%-44s %10.1f ns/call\n", label, nanosPerCall);
}

int runText(const std::vector<std::string>& args)
{
    const long iterations = args.empty() ? 200'000 : std::stol(args[0]);
    // Each lambda adds its result here. Accesses to a volatile must really happen, so the
    // optimiser cannot drop the measured work as unused.
    volatile size_t sink = 0;

    const std::string asciiName = "Documents/Projects/mirrorwright/source/kiv/string_tools.cpp";
    const std::string accentedName = "Dokumente/Projekte/Spiegelmacher/Quelltext/\xC3\xBC\xC3\xA4\xC3\xB6\xC3\x9F.cpp";
    const std::wstring asciiWide = kiv::utfConvert<std::wstring>(asciiName);
    const std::wstring accentedWide = kiv::utfConvert<std::wstring>(accentedName);

    measure("utfConvert UTF-8 -> wide, ASCII", iterations, asciiName.size(),
            [&](long) { sink = sink + kiv::utfConvert<std::wstring>(asciiName).size(); });
    measure("utfConvert UTF-8 -> wide, accented", iterations, accentedName.size(),
            [&](long) { sink = sink + kiv::utfConvert<std::wstring>(accentedName).size(); });
    // The byte count stays that of the UTF-8 text although the source is wide, so the ns/byte
    // figures of both directions share one base.
    measure("utfConvert wide -> PathString, ASCII", iterations, asciiName.size(),
            [&](long) { sink = sink + kiv::utfConvert<kiv::PathString>(asciiWide).size(); });
    measure("utfConvert wide -> PathString, accented", iterations, accentedName.size(),
            [&](long) { sink = sink + kiv::utfConvert<kiv::PathString>(accentedWide).size(); });
    measure("utfConvert UTF-8 -> UTF-16, accented", iterations, accentedName.size(),
            [&](long) { sink = sink + kiv::utfConvert<std::u16string>(accentedName).size(); });
    // The factor varies the digits and the offset brings in the sign: i = 126 gives -2,206, i =
    // 127 gives 5,713.
    measure("numberTo<std::wstring>(int64)", iterations, 0,
            [&](long i) { sink = sink + kiv::numberTo<std::wstring>(int64_t{i} * 7919 - 1'000'000).size(); });
    measure("stringTo<int64_t>", iterations, 0,
            [&](long) { sink = sink + static_cast<size_t>(kiv::stringTo<int64_t>(std::string(" -9223372036854775807"))); });
    // The replacement works in place, so each call needs a fresh copy; the time of copying is part
    // of the result.
    measure("replace '/' by '\\' in place", iterations, asciiName.size(), [&](long) {
        std::string copy = asciiName;
        kiv::replace(copy, '/', '\\');
        sink = sink + copy.size();
    });
    measure("replaceCopy term by longer term", iterations, asciiName.size(),
            [&](long) { sink = sink + kiv::replaceCopy(asciiName, "/", "%2F").size(); });

    kiv::RingBuffer<size_t> ring;
    measure("RingBuffer push_back + pop_front (64 deep)", iterations * 10, 0, [&](long i) {
        ring.push_back(static_cast<size_t>(i));
        // The ring lives across calls. The first 64 calls only push; from the 65th on, each push
        // makes 65 elements and one pop brings it back to 64.
        if (ring.size() > 64)
        {
            sink = sink + ring.front();
            ring.pop_front();
        }
    });
    return 0;
}

const mwbench::BenchCommand textCommand{"text", "[ITERATIONS]: UTF conversion (ASCII and accented), number text, replacing, ring buffer", runText};
}
