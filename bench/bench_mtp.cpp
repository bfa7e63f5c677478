// Traversal of a portable device against the local device on the same folder, in the same run: the
// device emulator serves a temporary tree of 20,000 files (20 x 10 folders of 100 files below the
// storage "Card") through the MTP back end, and the local device lists the same folder. Reports the
// best time of each, their ratio (the bound is 3x) and the device-layer calls per item: one property
// read per child, each folder listed once.
//   mwbench mtp [--threads N] [--repeat N]
#include "bench/bench_registry.h"

#include "afs/mtp/mtp.h"
#include "afs/native/native.h"
#include "afs/mtp/tests/mtp_emulator_testutil.h"
#include "kiv/file_error.h"
#include "kiv/utf.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// Counts a whole tree with one object. It has to be owned by a shared_ptr while it traverses,
// because onFolder calls shared_from_this; an instance on the stack can only hold finished counts.
struct CountingCallback : mrq::AFS::TraverserCallback, std::enable_shared_from_this<CountingCallback>
{
    void onFile(const mrq::AFS::FileInfo&) override { ++files; }
    HandleLink onSymlink(const mrq::AFS::SymlinkInfo&) override { return HandleLink::skip; }
    // Returning the same object makes the traversal descend and keeps adding to the same two
    // counters.
    std::shared_ptr<TraverserCallback> onFolder(const mrq::AFS::FolderInfo&) override
    {
        ++folders;
        return shared_from_this();
    }
    // Both handlers throw rather than skip, so that an incomplete listing is not timed as a full
    // one.
    HandleError reportFolderError(const ErrorInfo& e) override { throw kiv::FileError(e.msg); }
    HandleError reportItemError(const ErrorInfo& e, const kiv::PathString&) override { throw kiv::FileError(e.msg); }

    size_t files = 0;
    size_t folders = 0;
};

// Makes 20 + 20 x 10 = 220 folders and 20 x 10 x 100 = 20,000 files. The storage folder must not
// exist yet, and its parent must.
bool createTree(const std::string& storage)
{
    if (::mkdir(storage.c_str(), 0755) != 0)
        return false;
    for (int a = 0; a < 20; ++a)
    {
        const std::string level1 = storage + "/a" + std::to_string(a);
        if (::mkdir(level1.c_str(), 0755) != 0)
            return false;
        for (int b = 0; b < 10; ++b)
        {
            const std::string level2 = level1 + "/b" + std::to_string(b);
            if (::mkdir(level2.c_str(), 0755) != 0)
                return false;
            for (int f = 0; f < 100; ++f)
            {
                const int fd = ::open((level2 + "/f" + std::to_string(f) + ".jpg").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
                if (fd < 0 || ::write(fd, "jpeg", 4) != 4)
                    return false;
                ::close(fd);
            }
        }
    }
    return true;
}

// Returns the fastest of the runs, while last receives the counts of the final run alone. repeat
// must be at least 1, otherwise the result stays at 1e9 and last is not written.
double bestSeconds(const mrq::AbstractPath& folder, size_t threads, int repeat, CountingCallback& last)
{
    double best = 1e9;
    for (int run = 0; run < repeat; ++run)
    {
        // A new callback for each run keeps the counts from adding up over the repeats.
        auto callback = std::make_shared<CountingCallback>();
        const auto start = std::chrono::steady_clock::now();
        folder.afsDevice.ref().traverseFolders({{folder.afsPath, callback}}, threads);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Copies the counts only: assigning an enable_shared_from_this base leaves the target's
        // ownership untouched.
        last = *callback;
    }
    return best;
}

// Exit code 2 means wrong usage, 1 a failed setup or traversal or differing counts, 0 equal counts
// on both devices. The 3x bound is printed but does not affect the code.
int runMtp(const std::vector<std::string>& args)
{
    size_t threads = 4;
    int repeat = 3;
    // Options come as name and value pairs. A value of 0 or one that is no number becomes 1
    // through the max.
    for (size_t i = 0; i + 1 < args.size(); i += 2)
        if (args[i] == "--threads")
            threads = std::max(1, std::atoi(args[i + 1].c_str()));
        else if (args[i] == "--repeat")
            repeat = std::max(1, std::atoi(args[i + 1].c_str()));
        else
            return std::fprintf(stderr, "usage: mwbench mtp [--threads N] [--repeat N]\n"), 2;

    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/mwbench-mtp-XXXXXX";
    // mkdtemp replaces the X characters inside the string itself, so folder holds the real name
    // from here on.
    if (!::mkdtemp(folder.data()))
        return std::perror("mkdtemp"), 1;
    // Declared before the emulator and therefore destroyed after it: the tree stays in place as
    // long as the emulated device serves it. It also clears a half-made tree when createTree
    // fails.
    struct Cleanup
    {
        ~Cleanup() { std::filesystem::remove_all(path); }
        std::string path;
    } cleanup{folder};
    if (!createTree(folder + "/Card"))
        return std::perror("creating the tree"), 1;

    mrq::test::ScopedMtpEmulator emulator;
    // The device serves the parent folder, so its subfolder Card appears as a storage, reached
    // below as mtp:/Bench/Card.
    const std::shared_ptr<mrq::test::MtpEmulatedDevice> device = emulator->addDevice(folder, {.friendlyName = "Bench"});
    try
    {
        CountingCallback local, mtp;
        const double localSeconds = bestSeconds(mrq::createNativeItemPath(kiv::PathString((folder + "/Card").c_str())), threads, repeat, local);
        // Clears whatever was counted so far, so that the figures below belong to the timed MTP
        // runs.
        device->counts().reset();
        const double mtpSeconds = bestSeconds(mrq::createMtpItemPath("mtp:/Bench/Card"), threads, repeat, mtp);

        const double items = static_cast<double>(mtp.files + mtp.folders);
        // The device's counters run on over all repeats, whereas items comes from one run, hence
        // the division. With each folder listed once, about 221 listings for 20,220 items print as
        // 0.011 per item.
        const double listings = static_cast<double>(device->counts().childListings) / repeat;
        const double reads = static_cast<double>(device->counts().propertyReads) / repeat;
        std::printf("items       %zu files, %zu folders (local: %zu, %zu), %zu thread(s), best of %d\n", mtp.files, mtp.folders, local.files,
                    local.folders, threads, repeat);
        std::printf("local       %.3f s\n", localSeconds);
        std::printf("mtp         %.3f s\n", mtpSeconds);
        std::printf("ratio       %.2f (bound 3.00: %s)\n", mtpSeconds / localSeconds, mtpSeconds <= 3 * localSeconds ? "kept" : "EXCEEDED");
        // The base folder is found by path: the root's listing and one read of the storage come on top.
        std::printf("per item    %.3f property reads, %.3f listings; %.0f listings for %zu folders + the base and its path\n", reads / items,
                    listings / items, listings, mtp.folders);
        // Equal counts show that both devices walked the same tree; without that the ratio would
        // mean nothing.
        return mtp.files == local.files && mtp.folders == local.folders ? 0 : 1;
    }
    catch (const kiv::FileError& e)
    {
        std::fprintf(stderr, "%s\n", kiv::utfConvert<std::string>(e.toString()).c_str());
        return 1;
    }
}

const mwbench::BenchCommand mtpCommand{"mtp", "[--threads N] [--repeat N]: traverse 20,000 files on the device emulator against the local device",
                                       runMtp};
}
