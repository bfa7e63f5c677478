// The program maps the network and device libraries only for a job that uses them: the dynamic
// loader's own account of every library it loads (LD_DEBUG=files on standard error) of a help run, a
// local job and a job with an FTP folder. The program links the toolkit, so GIO comes with it; a run
// without a display still never opens one.
#include "mirrorwright/tests/installation_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace mrq;
using namespace mrq::test;

namespace
{
const std::vector<std::string> lazyLibraries{"libcurl.so.4", "libssh2.so.1", "libmtp.so.9"};

// The loader's line for each library it maps: "file=libcurl.so.4 [0];  dynamically loaded by ..."
bool loaded(const ProcessResult& r, const std::string& soname) { return r.err.find("file=" + soname + " [") != std::string::npos; }

ProcessResult runTracingLibraries(TestInstallation& inst, const std::vector<std::string>& arguments)
{
    inst.extraEnvironment = {"LD_DEBUG=files"};
    ProcessResult r = inst.run(arguments);
    EXPECT_TRUE(loaded(r, "libc.so.6")) << "the loader's trace is missing:\n" << r.err;
    return r;
}

std::string makeJob(const TestInstallation& inst, const std::string& right)
{
    std::filesystem::create_directories(inst / "L");
    std::filesystem::create_directories(inst / "R");
    kiv::test::writeFile(inst / "L/a.txt", "alpha");
    return inst.writeJob("job.mwr_batch", inst.makeJob(inst / "L", right));
}
}

TEST(LoadedLibraries, HelpAndALocalJobLoadNoNetworkOrDeviceLibrary)
{
    TestInstallation inst;
    const ProcessResult help = runTracingLibraries(inst, {"-h"});
    const ProcessResult local = runTracingLibraries(inst, {makeJob(inst, inst / "R")});
    EXPECT_EQ(local.exitCode, 0) << local.err;
    EXPECT_EQ(inst.folderContent(inst / "R"), std::vector<std::string>{"a.txt=alpha"});
    for (const std::string& soname : lazyLibraries)
    {
        EXPECT_FALSE(loaded(help, soname)) << soname << " loaded by -h";
        EXPECT_FALSE(loaded(local, soname)) << soname << " loaded by a local job";
    }
}

// The counter-check: the first FTP session loads libcurl, even when the server refuses the connection
// (nothing listens on port 1).
TEST(LoadedLibraries, FtpFolderLoadsLibcurlAtItsFirstSession)
{
    TestInstallation inst;
    const ProcessResult r = runTracingLibraries(inst, {makeJob(inst, "ftp://127.0.0.1:1/R")});
    EXPECT_NE(r.exitCode, 0) << r.err;
    EXPECT_TRUE(loaded(r, "libcurl.so.4")) << r.err;
    EXPECT_FALSE(loaded(r, "libmtp.so.9")) << r.err;
}
