// Renaming many items through one text: the placeholder analysis of 1,000 names of 60 characters
// against a plain longest-common-substring table (dynamic programming, the shortest name against each
// other one) over the same names in the same run, then the analysis of 10,000 names.
#include "bench/bench_registry.h"
#include "bench/bench_timing.h"

#include "ui/view/rename_placeholders.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace
{
// Names as a camera and a user make them: a shared title, a counter, a free tail, an extension.
std::vector<std::wstring> makeNames(size_t count, size_t length)
{
    // The fixed seed gives the same names in every run.
    std::mt19937 random(42);
    std::uniform_int_distribution<int> letter('a', 'z');
    std::vector<std::wstring> names;
    for (size_t i = 0; i < count; ++i)
    {
        // Starting at 100000 keeps the counter at six digits, so this part has 35 characters; with
        // length 60 and a four-character extension, 21 random letters fill the rest.
        std::wstring name = L"Holiday 2026 - Lisbon - IMG_" + std::to_wstring(100000 + i) + L"_";
        // Every seventh name, from the first on, has the upper-case extension, so the names share
        // no common ending.
        const std::wstring extension = i % 7 == 0 ? L".JPG" : L".jpg";
        while (name.size() + extension.size() < length)
            name += static_cast<wchar_t>(letter(random));
        names.push_back(name + extension);
    }
    return names;
}

// Returns the smallest of the longest matches between the shortest name and each other one. names
// must not be empty. For 1,000 names of 60 characters this fills 999 x 3,600, about 3.6 million
// cells.
size_t longestCommonSubstringTable(const std::vector<std::wstring>& names)
{
    const auto shortest = std::min_element(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
    size_t best = shortest->size();
    std::vector<size_t> previous;
    std::vector<size_t> current;
    for (const std::wstring& other : names)
    {
        // Compares addresses, so a second name with equal text still takes part.
        if (&other == &*shortest)
            continue;
        previous.assign(other.size() + 1, 0);
        current.assign(other.size() + 1, 0);
        size_t longest = 0;
        for (size_t a = 1; a <= shortest->size(); ++a)
        {
            for (size_t b = 1; b <= other.size(); ++b)
            {
                // Length of the match ending at both characters. For "abc" against "xbc", b gives
                // 1 and c extends it diagonally to 2; a mismatch starts again at 0.
                current[b] = (*shortest)[a - 1] == other[b - 1] ? previous[b - 1] + 1 : 0;
                longest = std::max(longest, current[b]);
            }
            // Two rows are enough. Index 0 stays 0 in both, and the rest of current is overwritten
            // in the next pass.
            std::swap(previous, current);
        }
        best = std::min(best, longest);
    }
    return best;
}

int runRename(const std::vector<std::string>& args)
{
    const size_t rounds = args.empty() ? 5 : std::stoul(args[0]);
    const std::vector<std::wstring> names = makeNames(1000, 60);
    // Volatile, so that the compiler cannot drop the measured calls as unused.
    volatile size_t sink = 0;

    double placeholders = 1e9;
    double table = 1e9;
    for (size_t round = 0; round < rounds; ++round)
    {
        placeholders = std::min(placeholders, mwbench::secondsOf([&] { sink = sink + mrq::getPlaceholderText(names).text.size(); }));
        table = std::min(table, mwbench::secondsOf([&] { sink = sink + longestCommonSubstringTable(names); }));
    }
    std::printf("placeholders, 1,000 names of 60 characters   %9.3f ms\n", placeholders * 1e3);
    std::printf("longest-common-substring table, same names  %9.3f ms\n", table * 1e3);
    std::printf("ratio placeholders / table                  %9.2f (at most 10)\n", placeholders / table);

    // Timed once and only printed; the exit code depends on the ratio for 1,000 names.
    const std::vector<std::wstring> many = makeNames(10000, 60);
    const double manySeconds = mwbench::secondsOf([&] { sink = sink + mrq::getPlaceholderText(many).text.size(); });
    std::printf("placeholders, 10,000 names of 60 characters  %9.3f ms\n", manySeconds * 1e3);
    return placeholders / table <= 10 ? 0 : 1;
}

const mwbench::BenchCommand renameCommand{"rename", "[ROUNDS]: placeholders of many names against a common-substring table", runRename};
}
