// mwbench unicode [COUNT]: keys and orders of COUNT generated names, pure ASCII against names with
// accents, with the ICU calls each operation made.
#include "bench/bench_registry.h"

#include "kiv/unicode_compare.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace
{
// The seed is fixed, so each run with the same count gets the same names. Without accents there
// are only 8 words times 1,000 numbers, 8,000 different names, so the default 200,000 contain many
// duplicates.
std::vector<kiv::Utf8String> makeNames(size_t count, bool withAccents)
{
    static const char* const words[] = {"report", "Photo", "IMG_", "notes", "Backup", "draft", "final", "Music"};
    // The second literal is split because a hex escape takes in every hex digit that follows: an e
    // right after 9F would become part of the escape.
    static const char* const accented[] = {"r\xC3\xA9sum\xC3\xA9", "Stra\xC3\x9F" "e", "e\xCC\x81t\xC3\xA9", "\xC3\x84rger"};
    std::mt19937 random(42);
    std::vector<kiv::Utf8String> names;
    names.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        std::string name = words[random() % std::size(words)];
        if (withAccents)
            name += accented[random() % std::size(accented)];
        name += ' ' + std::to_string(random() % 1000) + ".txt";
        names.emplace_back(name.c_str());
    }
    return names;
}

// Reads the ICU call counter before and after run and divides both the difference and the time by
// operations, which must therefore match the number of calls run makes.
template <class Function>
void measure(const char* label, size_t operations, Function&& run)
{
    const uint64_t callsBefore = kiv::impl::threadIcuCallCount();
    const auto start = std::chrono::steady_clock::now();
    run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double calls = static_cast<double>(kiv::impl::threadIcuCallCount() - callsBefore);
    std::printf("  %-26s %9.1f ns/op  %6.2f ICU calls/op\n", label, seconds * 1e9 / static_cast<double>(operations),
                calls / static_cast<double>(operations));
}

int runUnicode(const std::vector<std::string>& args)
{
    const size_t count = args.empty() ? 200000 : std::stoul(args[0]);
    // load the normalisers and the collation outside the measurements
    kiv::getUpperCase(kiv::Utf8String("\xC3\xA4"));
    kiv::compareNatural("\xC3\xA4", "a");

    for (const bool withAccents : {false, true})
    {
        std::printf("%s names (%zu):\n", withAccents ? "accented" : "ASCII", count);
        const std::vector<kiv::Utf8String> names = makeNames(count, withAccents);
        // Collects a part of every result, and the test after the measurements reads it, so the
        // compiler cannot discard the loops.
        size_t sink = 0;
        measure("getUnicodeNormalForm", count, [&] { for (const auto& n : names) sink += kiv::getUnicodeNormalForm(n).length(); });
        measure("getUpperCase", count, [&] { for (const auto& n : names) sink += kiv::getUpperCase(n).length(); });
        // Each name is compared with the one before it, so 200,000 names make 199,999 operations.
        measure("equalNoCase", count - 1, [&] { for (size_t i = 1; i < count; ++i) sink += kiv::equalNoCase(names[i - 1], names[i]); });
        measure("compareNoCase", count - 1, [&] { for (size_t i = 1; i < count; ++i) sink += kiv::compareNoCase(names[i - 1], names[i]) < 0; });
        measure("compareNatural", count - 1, [&] { for (size_t i = 1; i < count; ++i) sink += kiv::compareNatural(names[i - 1], names[i]) < 0; });
        // Copied before the measurement, so the row shows the sorting alone and names keeps its
        // order.
        std::vector<kiv::Utf8String> sorted = names;
        // The time is divided by the names, not by the comparisons. Sorting 200,000 names takes in
        // the order of 18 comparisons per name (log2 of the count), so this row lies well above
        // the one for compareNatural.
        measure("sort by compareNatural", count, [&] { std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return kiv::compareNatural(a, b) < 0; }); });
        if (sink == 0)
            std::printf("(nothing measured)\n");
    }
    return 0;
}

const mwbench::BenchCommand unicodeCommand{"unicode", "[COUNT]: Unicode keys and natural order, ASCII against accented names", runUnicode};
}
