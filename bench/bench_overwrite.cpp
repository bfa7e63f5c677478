// mwbench overwrite DIR [COUNT]: the cost of making a fail-safe replacement durable. COUNT (default
// 1,000) small files in DIR are overwritten through copyFileViaTemp, which flushes the temporary file
// before it replaces the old one, and as often by the same steps without the flush (temporary copy,
// deletion of the old file, rename). The two alternate, one overwrite each, so that both see the same
// disk; the figures are the mean time per overwrite and their ratio.
#include "bench/bench_timing.h"
#include "bench/bench_registry.h"

#include "afs/fail_safe_temp_name.h"
#include "afs/native/native.h"
#include "kiv/file_path.h"
#include "kiv/file_remove.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

namespace
{
using mwbench::secondsOf;

using mrq::AbstractFileSystem;
using mrq::AbstractPath;

void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

int runOverwrite(const std::vector<std::string>& args)
{
    if (args.empty())
    {
        std::fprintf(stderr, "usage: mwbench overwrite DIR [COUNT]\n");
        return 2;
    }
    const size_t count = args.size() > 1 ? std::stoul(args[1]) : 1000;
    const std::string folder = args[0] + "/mwbench-overwrite";
    if (::mkdir(folder.c_str(), 0755) != 0)
        throw std::runtime_error("cannot create " + folder + " (left over from an earlier run?)");

    const std::string content(1000, 'x');
    writeFile(folder + "/source", content);
    writeFile(folder + "/flushed", "old");
    writeFile(folder + "/unflushed", "old");
    const AbstractFileSystem::StreamAttributes attr{0, content.size(), 0};
    const AbstractPath source = mrq::createNativeItemPath(kiv::PathString((folder + "/source").c_str()));
    const AbstractPath flushed = mrq::createNativeItemPath(kiv::PathString((folder + "/flushed").c_str()));
    const AbstractPath unflushed = mrq::createNativeItemPath(kiv::PathString((folder + "/unflushed").c_str()));
    const AbstractPath parent = *AbstractFileSystem::getParentPath(unflushed);

    double flushedSeconds = 0;
    double unflushedSeconds = 0;
    for (size_t i = 0; i < count; ++i)
    {
        flushedSeconds += secondsOf([&] {
            AbstractFileSystem::copyFileViaTemp(source, attr, flushed, false, true, [&] { AbstractFileSystem::removeFilePlain(flushed); },
                                                nullptr);
        });
        unflushedSeconds += secondsOf([&] {
            const AbstractPath temp = AbstractFileSystem::appendRelPath(parent, mrq::makeFailSafeTempName("unflushed"));
            AbstractFileSystem::copyFileViaTemp(source, attr, temp, false, false, nullptr, nullptr);
            AbstractFileSystem::removeFilePlain(unflushed);
            AbstractFileSystem::moveAndRenameItem(temp, unflushed);
        });
    }
    kiv::removeFolderRecursively(kiv::PathString(folder.c_str()));

    const double n = static_cast<double>(count);
    std::printf("%zu overwrites of %zu bytes in %s\n", count, content.size(), args[0].c_str());
    std::printf("with flush     %9.1f us per overwrite\n", flushedSeconds / n * 1e6);
    std::printf("without flush  %9.1f us per overwrite\n", unflushedSeconds / n * 1e6);
    std::printf("ratio          %9.1f\n", flushedSeconds / unflushedSeconds);
    return 0;
}

const mwbench::BenchCommand overwriteCommand{"overwrite", "DIR [COUNT]: fail-safe overwrites of small files with and without the flush",
                                             runOverwrite};
}
