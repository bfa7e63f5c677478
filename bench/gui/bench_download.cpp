// The update download loop (progress window, 64 KiB blocks into a temporary, renamed when complete)
// against curl -o of the same file from the same local HTTPS server, in the same run: the loop's
// rate as a ratio of curl's (target at least 0.8x).
#include "bench/bench_registry.h"
#include "bench/bench_timing.h"
#include "bench/gui/bench_gui_start.h"

#include "kiv/file_error.h"
#include "kiv/utf.h"
#include "libcurl/curl_wrap.h"
#include "libcurl/tests/https_server_testutil.h"
#include "ui/dialogs/update_download.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Returns 1 when the GUI does not start, curl fails or the download throws a FileError.
int runDownload(const std::vector<std::string>& args)
{
    // Megabytes are decimal: the default 200 becomes 200,000,000 bytes.
    const int64_t size = (args.empty() ? 200 : std::stoll(args[0])) * 1'000'000;
    const mwbench::BenchGui gui("download");
    if (!gui.started())
        return 1;
    kiv::initLibcurl();
    int rc = 0;
    {
        // The inner scope ends the server's life before libcurl is torn down.
        const kiv::test::TestHttpsServer server;
        const std::string url = server.httpsUrl("/big?size=" + std::to_string(size));
        // The process id keeps the folders of simultaneous runs apart.
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("mwbench-download-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        ::setenv("XDG_CACHE_HOME", folder.c_str(), 1);

        // The quotes keep the shell from interpreting the ? in the URL; curl checks the server
        // against the same CA file as the loop below.
        const std::string curlCommand = "curl -s --cacert '" + server.caFile() + "' -o '" + (folder / "peer.bin").string() + "' '" + url + "'";
        // Includes starting the shell and curl. A failure is kept in rc, and the loop is still
        // measured.
        const double peer = mwbench::secondsOf([&] {
            if (std::system(curlCommand.c_str()) != 0)
                rc = 1;
        });
        try
        {
            const double loop = mwbench::secondsOf([&] {
                mrq::downloadUpdateFiles(nullptr, {{url, kiv::PathString("update.bin"), size}}, "1.0", kiv::PathString(server.caFile()));
            });
            std::printf("%lld MB from 127.0.0.1 over https\n", static_cast<long long>(size / 1'000'000));
            std::printf("%-40s %10.3f s  %8.1f MB/s\n", "curl -o (peer)", peer, size / peer / 1e6);
            // For equal sizes the ratio of rates is the inverse ratio of times: curl at 0.5 s and
            // the loop at 0.625 s give 0.80x.
            std::printf("%-40s %10.3f s  %8.1f MB/s  %6.2fx peer's rate (target >= 0.8x)\n", "update download loop", loop, size / loop / 1e6,
                        peer / loop);
        }
        catch (const kiv::FileError& e)
        {
            std::fprintf(stderr, "%s\n", kiv::utfConvert<std::string>(e.toString()).c_str());
            rc = 1;
        }
        // Also reached after a caught FileError, so a failed download leaves no folder behind.
        std::filesystem::remove_all(folder);
    }
    kiv::tearDownLibcurl();
    return rc;
}

const mwbench::BenchCommand downloadCommand{"download", "[MB]: the update download loop against curl -o of the same file (default 200 MB)", runDownload};
}
