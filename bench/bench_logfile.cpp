// mwbench logfile [DIR] [ENTRIES]: saveLogFile of a run log with many entries (text and HTML) against cp
// of the file it wrote, in one run and on the same disk (DIR: a folder of the temporary folder by default). Each is made three times, alternating with
// cp, and the fastest time counts; the files are removed afterwards.
#include "bench/bench_timing.h"
#include "bench/bench_registry.h"

#include "afs/native/native.h"
#include "base/log/log_files.h"
#include "kiv/file_access.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <spawn.h>
#include <stdexcept>

extern char** environ;

namespace
{
using mwbench::secondsOf;
using mwbench::runCp;

std::vector<kiv::LogEntry> makeLog(size_t count)
{
    std::vector<kiv::LogEntry> log;
    log.reserve(count);
    const int64_t now = std::time(nullptr);
    for (size_t i = 0; i < count; ++i)
    {
        const auto type = i % 50 == 0 ? kiv::MessageType::error : i % 10 == 0 ? kiv::MessageType::warning : kiv::MessageType::info;
        const std::string message = i % 50 == 0 ? "Cannot write file \"/home/user/Documents/report " + std::to_string(i) +
                                                      ".odt\".\n\nEACCES: Permission denied [open]"
                                                : "Updating file \"/home/user/Documents/folder/item " + std::to_string(i) + ".txt\"";
        log.push_back({now + static_cast<int64_t>(i / 1000), type, kiv::Utf8String(message.c_str())});
    }
    return log;
}

int runLogFile(const std::vector<std::string>& args)
{
    // a folder of its own: the clean-up after each save lists it
    const bool ownFolder = args.empty();
    const std::string folder = ownFolder ? std::string(kiv::getTempFolderPath().view()) + "/mwbench-logfile-" + std::to_string(::getpid()) : args[0];
    if (ownFolder && ::mkdir(folder.c_str(), 0700) != 0)
        throw std::runtime_error("cannot create " + folder);
    const size_t entries = args.size() > 1 ? std::stoul(args[1]) : 100000;
    const std::vector<kiv::LogEntry> log = makeLog(entries);

    mrq::ProcessSummary summary;
    summary.startTime = std::chrono::system_clock::now();
    summary.result = mrq::SyncResult::finishedError;
    summary.jobNames = {L"Benchmark"};
    summary.statsProcessed = {static_cast<int32_t>(entries), 123456789};

    const mrq::AfsDevice device = kiv::makeSharedRef<mrq::NativeFileSystem>(kiv::PathString(folder.c_str()));
    for (const mrq::LogFileFormat format : {mrq::LogFileFormat::text, mrq::LogFileFormat::html})
    {
        const kiv::PathString name = mrq::generateLogFileName(format, summary);
        const std::string filePath = folder + "/" + std::string(name.view());
        const std::string cpTarget = filePath + ".cp";
        const mrq::AbstractPath logPath(device, mrq::AfsPath(name));

        double best = 1e9, bestCp = 1e9;
        const auto measureOwn = [&] {
            best = std::min(best, secondsOf([&] { mrq::saveLogFile(logPath, summary, log, 30, format, {}, nullptr); }));
        };
        const auto measureCp = [&] {
            bestCp = std::min(bestCp, secondsOf([&] { runCp(filePath, cpTarget); }));
            ::unlink(cpTarget.c_str());
        };
        uint64_t bytes = 0;
        for (int round = 0; round < 3; ++round)
        {
            measureOwn(); // cp needs the file; the order within the pair alternates the cache state only slightly
            bytes = kiv::getFileSize(kiv::PathString(filePath.c_str()));
            measureCp();
            ::unlink(filePath.c_str());
        }
        std::printf("%s: entries %zu, bytes %llu\nsaveLogFile %.3f s\ncp %.3f s\nratio %.2f (limit 5)\n",
                    format == mrq::LogFileFormat::text ? "text" : "html", entries, static_cast<unsigned long long>(bytes), best,
                    bestCp, best / bestCp);
    }
    if (ownFolder)
        ::rmdir(folder.c_str());
    return 0;
}

const mwbench::BenchCommand logFileCommand{"logfile", "[DIR] [ENTRIES]: saveLogFile (text, HTML) of 100,000 entries, against cp",
                                           runLogFile};
}
