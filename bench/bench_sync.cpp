// The synchronisation's workers against a slow device: 1,000 files created on an in-memory device
// that takes 20 ms for every call, with 8 workers. The peer is the ideal overlap, the device's calls
// times 20 ms divided by 8; the run should take at most 1.5 times that.
#include "bench/bench_registry.h"

#include "afs/tests/mem_fs_testutil.h"
#include "base/path_filter.h"
#include "base/sync/folder_pair_syncer.h"

#include <chrono>
#include <cstdio>

namespace
{
class QuietCallback : public mrq::PhaseCallback
{
public:
    void updateDataProcessed(int, int64_t) override {}
    void updateDataTotal(int, int64_t) override {}
    void requestUiUpdate(bool) override {}
    void updateStatus(std::wstring&&) override {}
    void logMessage(const std::wstring&, MsgType) override {}
    void reportWarning(const std::wstring&, bool&) override {}
    Response reportError(const ErrorInfo& errorInfo) override
    {
        std::fprintf(stderr, "error: %ls\n", errorInfo.msg.c_str());
        return Response::ignore;
    }
    void reportFatalError(const std::wstring& msg) override { std::fprintf(stderr, "fatal error: %ls\n", msg.c_str()); }
};

int runSyncLatency(const std::vector<std::string>& args)
{
    if (args.empty() || args[0] != "--latency")
    {
        std::fprintf(stderr, "usage: mwbench sync --latency [FILES]\n");
        return 2;
    }
    const int files = args.size() > 1 ? std::stoi(args[1]) : 1000;
    constexpr size_t workers = 8;
    const std::chrono::milliseconds latency(20);

    mrq::test::MemFsOptions slow;
    slow.latency = latency;
    const mrq::test::MemVolume left("bench-left");
    const mrq::test::MemVolume right("bench-right", slow);
    mrq::BaseFolderPair base(left.root, mrq::FolderAvailability::available, right.root, mrq::FolderAvailability::available,
                             std::make_shared<mrq::NullFilter>(), mrq::CompareVariant::timeAndSize, 2, {});
    for (int i = 0; i < files; ++i)
    {
        const mrq::PathString name(("file " + std::to_string(i)).c_str());
        left.device.addFile(name, "content", 1000);
        base.addFileLeftOnly(name, {1000, 7, 0, false}).setSyncDir(mrq::SyncDirection::right);
    }

    bool warned = false;
    bool warnSwitch = true;
    mrq::DeletionHandler delLeft(left.root, warned, warnSwitch, mrq::DeletionPolicy::permanent, left.root, mrq::VersioningStyle::replace, 0);
    mrq::DeletionHandler delRight(right.root, warned, warnSwitch, mrq::DeletionPolicy::permanent, right.root, mrq::VersioningStyle::replace, 0);
    QuietCallback callback;
    const auto start = std::chrono::steady_clock::now();
    mrq::FolderPairSyncer::runSync({false, false, true, nullptr, delLeft, delRight, workers}, base, callback);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const size_t calls = right.device.getTotalCallCount();
    const double ideal = static_cast<double>(calls) * std::chrono::duration<double>(latency).count() / workers;
    std::printf("sync --latency: %d creates, %zu device calls at %lld ms, %zu workers\n", files, calls,
                static_cast<long long>(latency.count()), workers);
    std::printf("  wall %.2f s, ideal overlap %.2f s, ratio %.2f (limit 1.50)\n", wall, ideal, wall / ideal);
    return wall <= 1.5 * ideal ? 0 : 1;
}

const mwbench::BenchCommand syncCommand{"sync", "--latency [FILES]: creates on a 20 ms device with 8 workers against the ideal overlap",
                                        runSyncLatency};
}
