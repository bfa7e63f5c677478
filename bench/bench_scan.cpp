// Recursive traversal of a folder tree with the base library's listing, to hold against
// find DIR -printf '%s %T@\n' on the same warm tree.
#include "bench/bench_registry.h"

#include "kiv/dir_traverser.h"
#include "kiv/file_error.h"
#include "kiv/utf.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
int runScan(const std::vector<std::string>& args)
{
    if (args.size() != 1)
    {
        std::fprintf(stderr, "usage: mwbench scan DIR\n");
        return 2;
    }
    uint64_t files = 0;
    uint64_t folders = 0;
    uint64_t links = 0;
    uint64_t bytes = 0;
    std::vector<kiv::PathString> pending{kiv::PathString(args[0].c_str(), args[0].size())};

    const auto start = std::chrono::steady_clock::now();
    try
    {
        while (!pending.empty())
        {
            const kiv::PathString folder = std::move(pending.back());
            pending.pop_back();
            kiv::traverseFolder(
                folder,
                [&](const kiv::FileInfo& fi) {
                    ++files;
                    bytes += fi.fileSize;
                },
                [&](const kiv::FolderInfo& fi) {
                    ++folders;
                    pending.push_back(fi.fullPath);
                },
                [&](const kiv::SymlinkInfo&) { ++links; });
        }
    }
    catch (const kiv::FileError& e)
    {
        std::fprintf(stderr, "%s\n", kiv::utfConvert<std::string>(e.toString()).c_str());
        return 1;
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    std::printf("items   %" PRIu64 " (%" PRIu64 " files, %" PRIu64 " folders, %" PRIu64 " links)\n", files + folders + links, files, folders, links);
    std::printf("bytes   %" PRIu64 "\n", bytes);
    std::printf("seconds %.3f\n", elapsed.count());
    return 0;
}

const mwbench::BenchCommand scanCommand{"scan", "DIR: traverse a folder tree recursively", runScan};
}
