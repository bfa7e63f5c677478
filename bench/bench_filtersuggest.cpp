// The suggestions the settings dialog makes before it stores a filter: a 10,000-item exclude phrase
// against 100 folder pairs' base folders, none of which occurs in it (the common case: nothing to
// suggest), held against the upper case of the same texts in the same run, fastest of five each.
#include "bench/bench_registry.h"

#include "afs/device_factory.h"
#include "kiv/unicode_compare.h"
#include "ui/view/filter_suggestions.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace
{
using kiv::PathString;
using Clock = std::chrono::steady_clock;

double fastestOfFive(const std::function<void()>& run)
{
    double best = 1e9;
    for (int i = 0; i < 5; ++i)
    {
        const auto start = Clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

int runFilterSuggest(const std::vector<std::string>&)
{
    std::string exclude;
    for (int i = 0; i < 10'000; ++i)
        exclude += (i % 3 == 0 ? "/Projects/Build" + std::to_string(i) + "/" : "*.tmp" + std::to_string(i)) + (i % 2 ? "\n" : "|");
    mrq::FilterConfig filter;
    filter.exclude = PathString(exclude.data(), exclude.size());

    std::vector<mrq::AbstractPath> folders;
    for (int i = 0; i < 100; ++i)
        folders.push_back(mrq::createAbstractPath(PathString(("/srv/share/Folder" + std::to_string(i)).c_str())));

    size_t asked = 0;
    const double suggest = fastestOfFive([&] {
        mrq::FilterConfig copy = filter;
        if (!mrq::suggestFilterChanges(copy, folders, [&](const std::wstring&) { return ++asked, mrq::FilterChangeAnswer::change; }))
            std::printf("declined\n");
    });
    size_t length = 0;
    const double upperCase = fastestOfFive([&] { length += kiv::getUpperCase(filter.include).size() + kiv::getUpperCase(filter.exclude).size(); });

    std::printf("suggestions    %.3f ms (fastest of 5, %zu asked)\n", suggest * 1e3, asked);
    std::printf("upper case     %.3f ms (fastest of 5, %zu bytes)\n", upperCase * 1e3, length / 5);
    std::printf("ratio          %.2f (limit 3.00)\n", suggest / upperCase);
    return 0;
}

const mwbench::BenchCommand filterSuggestCommand{"filtersuggest", ": filter suggestions over 10,000 items and 100 folders", runFilterSuggest};
}
