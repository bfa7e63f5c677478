// mwbench cloud: the cloud back end against the tests' fake drive service on 127.0.0.1 (started and
// ended here), in one run, best of six interleaved rounds (download) or three (traversal):
//   one 200 MB download:    a cloud input stream against the curl command fetching the same file
//                           (goal: at least 0.8 of curl's rate)
//   64 folders, 50 ms each: a traversal of the 64 folders on 8 threads against the ideal 64 x 50 ms / 8
//                           (goal: at most 1.5 of it)
#include "bench/bench_registry.h"
#include "bench/bench_timing.h"

#include "afs/gdrive/gdrive_device.h"
#include "afs/gdrive/gdrive_session_store.h"
#include "afs/gdrive/tests/cloud_fake_testutil.h"
#include "kiv/utf.h"
#include "libcurl/curl_wrap.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>

namespace
{
using mwbench::secondsOf;
using namespace mrq;

// Decimal megabytes: the rates below divide by 1e6, so this is exactly 200 MB.
constexpr uint64_t downloadSize = 200'000'000;
constexpr int folderCount = 64;
// In seconds. It is both sent to the service as the delay and used to work out the ideal time, so
// the two cannot drift apart.
constexpr double listingDelay = 0.05;
constexpr size_t threadCount = 8;

using mwbench::runCurl;

// Counts files into a counter owned by the caller. Callbacks made for subfolders refer to the same
// counter, which therefore has to outlive the traversal.
struct CountingCallback : AbstractFileSystem::TraverserCallback
{
    explicit CountingCallback(size_t& files) : files_(files) {}
    void onFile(const AbstractFileSystem::FileInfo&) override { ++files_; }
    HandleLink onSymlink(const AbstractFileSystem::SymlinkInfo&) override { return HandleLink::skip; }
    std::shared_ptr<TraverserCallback> onFolder(const AbstractFileSystem::FolderInfo&) override { return std::make_shared<CountingCallback>(files_); }
    // Errors are thrown rather than ignored, since a skipped folder would make the traversal look
    // faster than it is.
    HandleError reportFolderError(const ErrorInfo& e) override { throw kiv::FileError(e.msg); }
    HandleError reportItemError(const ErrorInfo& e, const PathString&) override { throw kiv::FileError(e.msg); }
    size_t& files_;
};

// Builds the service's content as JSON: one large file and 64 folders in the root, each folder
// holding one small file. A complete traversal of the folders thus finds as many files as there
// are folders.
std::string serviceConfig()
{
    // The large file is described by a size and a seed instead of its content, which keeps the
    // configuration small.
    std::string items = R"("big": {"name": "big.bin", "mimeType": "application/octet-stream", "parents": ["root-1"], "generatedSize": )" +
                        std::to_string(downloadSize) + R"(, "seed": 5})";
    for (int d = 0; d < folderCount; ++d)
    {
        // The id also serves as the folder's name, so the path "d7" leads to the item "d7"; its
        // file has the id "fd7".
        const std::string id = "d" + std::to_string(d);
        items += R"(, ")" + id + R"(": {"name": ")" + id + R"(", "mimeType": "application/vnd.google-apps.folder", "parents": ["root-1"]})";
        items += R"(, "f)" + id + R"(": {"name": "f", "mimeType": "text/plain", "parents": [")" + id + R"("], "content": "x"})";
    }
    return R"({"items": {)" + items + "}}";
}

int runCloud(const std::vector<std::string>& args)
{
    if (!args.empty())
    {
        std::cerr << "usage: mwbench cloud\n";
        return 2;
    }
    kiv::initLibcurl();
    int rc = 0;
    {
        // The block ends the lifetime of the service and the device before libcurl is torn down
        // below.
        test::CloudFakeService service;
        service.installPool();
        const std::string config = service.folder() + "/config";
        const GdriveLogin login{test::CloudAccountTest::email, {}, 10};
        const auto device = kiv::makeSharedRef<GdriveFileSystem>(login);
        try
        {
            // ---- download
            test::startTestAccount(service, serviceConfig(), config);
            // Looks the file up before any clock starts, and yields the access token that curl
            // needs to fetch the same file.
            const AsyncAccessInfo info = accessGdriveFileState(login, [](GdriveFileStateAtLocation& location) { location.requireItemId("big.bin", false); });
            const std::string curlConfig = service.folder() + "/download.curl";
            // The stream is a temporary: it is closed at the end of this statement, so the file is
            // complete before curl reads it. The proxy exception keeps curl's requests going
            // straight to the local service.
            std::ofstream(curlConfig) << "url = \"https://" << service.host() << "/drive/v3/files/big?alt=media\"\n"
                                      << "cacert = \"" << service.caFile() << "\"\nnoproxy = \"*\"\n"
                                      << "header = \"Authorization: Bearer " << info.access.accessToken << "\"\noutput = \"/dev/null\"\n";
            const auto downloadOurs = [&] {
                auto in = AbstractFileSystem::openInputStream(AbstractPath(device, AfsPath(PathString("big.bin"))));
                std::vector<char> block(in->getBlockSize());
                uint64_t total = 0;
                // A read of 0 bytes is the end of the stream; the loop copes with reads shorter
                // than the block.
                while (const size_t n = in->tryRead(block.data(), block.size(), nullptr))
                    total += n;
                // A download cut short would otherwise count as a fast one.
                if (total != downloadSize)
                    throw std::runtime_error("download gave " + std::to_string(total) + " bytes");
            };
            // Start values larger than any real run, so that the first measurement replaces them.
            double curlTime = 1e9, oursTime = 1e9;
            for (int round = 0; round < 6; ++round) // each side first in every other round
                if (round % 2 == 0)
                    curlTime = std::min(curlTime, secondsOf([&] { runCurl(curlConfig); }));
                else
                    oursTime = std::min(oursTime, secondsOf(downloadOurs));
            // The same again with the order swapped. The first loop runs curl before ours three
            // times, this one ours before curl three times, which gives six runs per side.
            for (int round = 0; round < 6; ++round)
                if (round % 2 == 0)
                    oursTime = std::min(oursTime, secondsOf(downloadOurs));
                else
                    curlTime = std::min(curlTime, secondsOf([&] { runCurl(curlConfig); }));
            const double mb = downloadSize / 1e6;
            // Time of curl over our time is our rate over curl's: with 0.5 s for ours and 0.4 s
            // for curl, 400 against 500 MB/s, the ratio is 0.80.
            std::printf("%-40s ours %7.1f MB/s   curl %7.1f MB/s   rate ratio %5.2f   (goal >= 0.8)\n", "200 MB download through a stream",
                        mb / oursTime, mb / curlTime, curlTime / oursTime);

            // ---- traversal: a fresh sign-in per round, so that no listing is cached
            AbstractFileSystem::TraverserWorkload workload;
            size_t files = 0;
            // The workload is built once and reused by each round; all its callbacks add to the
            // one counter.
            for (int d = 0; d < folderCount; ++d)
                workload.emplace_back(AfsPath(PathString("d" + std::to_string(d))), std::make_shared<CountingCallback>(files));
            double traversal = 1e9;
            for (int round = 0; round < 3; ++round)
            {
                test::startTestAccount(service, serviceConfig(), config);
                // Must come before the delay is set and outside the timed part, so that only the
                // listings of the 64 folders are measured.
                accessGdriveFileState(login, [](GdriveFileStateAtLocation& location) { location.requireItemId("d0", false); }); // the root's listing
                // The limit of 1000 uses is well above the 64 listings a round needs, so the delay
                // does not run out halfway.
                service.fault(R"({"contains": "+in+parents", "delay": )" + std::to_string(listingDelay) + R"(, "times": 1000})");
                // The callbacks only add, so without this the second round would end at 128 and
                // fail the check.
                files = 0;
                traversal = std::min(traversal, secondsOf([&] { device.ref().traverseFolders(workload, threadCount); }));
                if (files != folderCount)
                    throw std::runtime_error("traversal found " + std::to_string(files) + " files");
            }
            // 64 listings of 0.05 s spread over 8 threads take 0.4 s; the goal of 1.5 therefore
            // allows 0.6 s.
            const double ideal = folderCount * listingDelay / threadCount;
            std::printf("%-40s ours %7.3f s      ideal %7.3f s      ratio %5.2f   (goal <= 1.5)\n", "64 folders of 50 ms on 8 threads", traversal,
                        ideal, traversal / ideal);
        }
        catch (const std::exception& e)
        {
            std::cerr << "mwbench cloud: " << e.what() << "\n";
            rc = 1;
        }
        catch (const kiv::FileError& e)
        {
            std::cerr << "mwbench cloud: " << kiv::utfConvert<std::string>(e.toString()) << "\n";
            rc = 1;
        }
        catch (const kiv::SysError& e)
        {
            std::cerr << "mwbench cloud: " << kiv::utfConvert<std::string>(e.toString()) << "\n";
            rc = 1;
        }
        // Reached after success and after a handled error alike, while the service and the device
        // still exist.
        globalGdriveSessionStore.set(nullptr);
    }
    kiv::tearDownLibcurl();
    return rc;
}

const mwbench::BenchCommand cloud{"cloud", "200 MB download and 64-folder traversal against the fake cloud service", runCloud};
}
