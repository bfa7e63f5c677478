// Path filters on hot paths: a million relative paths against a thousand plain masks and fifty
// wildcard masks, with the exclude phrase (the common case) and the include phrase, and one
// backtracking trap: a mask of many stars against a 4,000-character path.
#include "bench/bench_registry.h"

#include "base/path_filter.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace
{
using kiv::PathString;

// Times NameFilter and the mask matcher on generated input. One random generator with a fixed seed
// yields first the paths and then the mask phrase, so the same build sees the same data for the
// same count, while another count changes the masks too. runFilter uses the phrase as the excludes
// of one filter and the includes of another, sends each path through the file test and the folder
// test of both, and ends with a single hard mask.
const char* const words[] = {"SRC", "BUILD", "DOCS", "CACHE", "PROJECT", "IMAGES", "ARCHIVE", "BACKUP", "TEMP", "DATA",
                             "MUSIC", "NOTES", "OLD", "REPORTS", "SHARED", "TOOLS", "VENDOR", "LOGS", "TEST", "MISC"};
const char* const extensions[] = {".TXT", ".CPP", ".H", ".JPG", ".PNG", ".LOG", ".TMP", ".BAK", ".PDF", ".ZIP", ".MP3", ".XML"};

std::string makeName(std::mt19937_64& rng)
{
    // 20 words and 40 numbers allow only 800 names, so names recur and generated masks can hit
    // generated paths.
    return std::string(words[rng() % std::size(words)]) + std::to_string(rng() % 40);
}

std::vector<PathString> makePaths(size_t count, std::mt19937_64& rng)
{
    std::vector<PathString> paths;
    paths.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        std::string path;
        // Zero to five parent folders. A depth of 2 gives a path such as SRC3/DOCS12/NOTES7.PDF,
        // without a leading separator.
        const size_t depth = rng() % 6;
        for (size_t d = 0; d < depth; ++d)
            path += makeName(rng) + '/';
        path += makeName(rng) + extensions[rng() % std::size(extensions)];
        paths.emplace_back(path);
    }
    return paths;
}

// 1,000 plain masks (files and folders, some below a parent) and 50 with wildcards.
PathString makePhrase(std::mt19937_64& rng)
{
    std::string phrase;
    for (int i = 0; i < 1000; ++i)
    {
        // Each shape comes 250 times. No generated path ends in .DAT or .OBJ, so the last two
        // shapes add masks that must be ruled out and never hit.
        switch (i % 4)
        {
            case 0: phrase += makeName(rng) + extensions[rng() % std::size(extensions)]; break;
            case 1: phrase += makeName(rng) + '/' + makeName(rng) + '/'; break;
            case 2: phrase += '/' + makeName(rng) + '/' + makeName(rng) + ".DAT"; break;
            default: phrase += makeName(rng) + "/" + makeName(rng) + "/" + makeName(rng) + ".OBJ"; break;
        }
        phrase += '|';
    }
    for (int i = 0; i < 50; ++i)
    {
        switch (i % 5)
        {
            case 0: phrase += "*.X" + std::to_string(i); break;
            case 1: phrase += "*/" + makeName(rng) + "/*.TMP"; break;
            case 2: phrase += makeName(rng) + "/*"; break;
            case 3: phrase += "*?" + makeName(rng) + "?*.BAK"; break;
            default: phrase += "*" + std::string(words[rng() % std::size(words)]) + "*/*" + std::to_string(i) + ".LOG:"; break;
        }
        phrase += '\n';
    }
    return PathString(phrase);
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int runFilter(const std::vector<std::string>& args)
{
    const size_t count = args.empty() ? 1'000'000 : std::stoul(args[0]);
    std::mt19937_64 rng(42);
    const std::vector<PathString> paths = makePaths(count, rng);
    const PathString phrase = makePhrase(rng);

    const mrq::NameFilter excludeFilter(PathString("*"), phrase);
    const mrq::NameFilter includeFilter(phrase, PathString());

    // The list takes its element type from the first entry, which is why that one is spelled out
    // and the second can be bare braces.
    for (const auto& [label, filter] : {std::pair<const char*, const mrq::NameFilter*>{"exclude", &excludeFilter}, {"include", &includeFilter}})
    {
        size_t passed = 0;
        auto start = std::chrono::steady_clock::now();
        for (const PathString& path : paths)
            passed += filter->passFileFilter(path);
        const double fileSeconds = secondsSince(start);

        size_t folders = 0;
        start = std::chrono::steady_clock::now();
        for (const PathString& path : paths)
        {
            // Set anew for each path because the call can write to it. The || completes the call
            // before it reads the flag, so a path counts once, whether it passes itself or
            // something below it might.
            bool childItemMightMatch = true;
            folders += filter->passDirFilter(path, &childItemMightMatch) || childItemMightMatch;
        }
        const double folderSeconds = secondsSince(start);

        std::printf("%s phrase, %zu paths: files %.3f s (%zu pass, %.0f ns/path), folders %.3f s (%zu pass or might)\n", label, paths.size(),
                    fileSeconds, passed, fileSeconds * 1e9 / static_cast<double>(paths.size()), folderSeconds, folders);
    }

    const std::string longPath(4000, 'A');
    const auto start = std::chrono::steady_clock::now();
    // The text has no B, so the match must fail, and a matcher that tried every placing of the
    // five A's would face about 8.5e15 of them. Since the first call gives false, || goes on to
    // the second, and the time covers both.
    const bool matched = mrq::matchesMask(longPath, "*A*A*A*A*A*B") || mrq::matchesMaskOrParent(longPath, "*A*A*A*A*A*B");
    std::printf("*A*A*A*A*A*B against 4,000 characters: %s in %.3f ms\n", matched ? "match" : "no match", secondsSince(start) * 1e3);
    return 0;
}

const mwbench::BenchCommand filterCommand{"filter", "[PATHS]: path filter with 1,000 plain and 50 wildcard masks; many-star trap", runFilter};
}
