// The program maps what a run needs and nothing more: the dynamic loader's own account of every
// library it loads (LD_DEBUG=files on standard error). Without a display no run maps a library of the
// desktop (GTK, GDK, wxWidgets' GUI part, X11, the program's window library); on one the window
// library brings them. The network and device libraries come only with a job that uses them, ICU only
// with a name that is not ASCII, libsystemd only with a bus service other than logind's sleep lock,
// libblkid only with a volume named by its label.
#include "mirrorwright/tests/installation_testutil.h"

#include "wx+/private_display.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace mrq;
using namespace mrq::test;

namespace
{
const std::vector<std::string> lazyLibraries{"libcurl.so.4", "libssh2.so.1", "libmtp.so.9", "libssl.so.3", "libcrypto.so.3", "libsystemd.so.0",
                                             "libblkid.so.1"};
// Name beginnings: every version of a library counts.
// ICU: only a name that is not ASCII needs it.
const std::vector<std::string> unicodeLibraries{"libicuuc.so.", "libicui18n.so."};
const std::vector<std::string> desktopLibraries{"libmirrorwright_windows.so", "libgtk-", "libgdk-", "libwx_gtk", "libX11."};

// The loader's line for each library it maps: "file=libcurl.so.4 [0];  dynamically loaded by ...", or
// with the full path for one opened by it ("file=/tmp/x/Bin/libmirrorwright_windows.so [0]; ...").
bool loaded(const ProcessResult& r, const std::string& soname) { return r.err.find("file=" + soname + " [") != std::string::npos; }
bool loadedAnyNamed(const ProcessResult& r, const std::string& nameStart)
{
    return r.err.find("file=" + nameStart) != std::string::npos || r.err.find("/" + nameStart) != std::string::npos;
}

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

TEST(LoadedLibraries, HelpAndALocalJobLoadNoNetworkDeviceOrUnicodeLibrary)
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
    for (const std::string& nameStart : unicodeLibraries)
    {
        EXPECT_FALSE(loadedAnyNamed(help, nameStart)) << nameStart << " loaded by -h";
        EXPECT_FALSE(loadedAnyNamed(local, nameStart)) << nameStart << " loaded by a local job of ASCII names";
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

// Every route without a display: the help, a job, a job that fails at its first error, and a request
// for the main window, which is refused.
TEST(LoadedLibraries, WithoutADisplayNoRouteLoadsALibraryOfTheDesktop)
{
    TestInstallation inst;
    const std::string job = makeJob(inst, inst / "R");
    const std::string failingJob = inst.writeJob("failing.mwr_batch", inst.makeJob(inst / "L", inst / "L/a.txt/R"));
    const struct
    {
        std::vector<std::string> arguments;
        int exitCode;
    } cases[] = {
        {{"-h"}, 0},
        {{job}, 0},
        {{failingJob}, 3}, // stopped at its first error
        {{job, "-Edit"}, 4},
    };
    for (const auto& [arguments, exitCode] : cases)
    {
        const ProcessResult r = runTracingLibraries(inst, arguments);
        EXPECT_EQ(r.exitCode, exitCode) << arguments.back() << "\n" << r.err;
        for (const std::string& nameStart : desktopLibraries)
            EXPECT_FALSE(loadedAnyNamed(r, nameStart)) << nameStart << " loaded by " << arguments.back();
    }
    EXPECT_EQ(inst.folderContent(inst / "R"), std::vector<std::string>{"a.txt=alpha"});
}

// The counter-check: on a display the job shows its progress window, which the window library brings
// with the toolkit, and the job runs as it does without one.
TEST(LoadedLibraries, OnADisplayTheJobOpensTheWindowLibraryWithTheToolkit)
{
    const kiv::PrivateDisplay display("Adwaita");
    TestInstallation inst;
    inst.withDisplay = true;
    const ProcessResult r = runTracingLibraries(inst, {makeJob(inst, inst / "R")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(inst.folderContent(inst / "R"), std::vector<std::string>{"a.txt=alpha"});
    for (const std::string& nameStart : desktopLibraries)
        EXPECT_TRUE(loadedAnyNamed(r, nameStart)) << nameStart << " not loaded";
}

// A copy without its window library cannot start on a display: it says why and ends with exit code 4.
TEST(LoadedLibraries, OnADisplayACopyWithoutItsWindowLibraryEndsWith4AndTheReason)
{
    const kiv::PrivateDisplay display("Adwaita");
    TestInstallation inst;
    inst.withDisplay = true;
    std::filesystem::remove(inst / "Bin/libmirrorwright_windows.so");
    const ProcessResult r = inst.run({"-h"});
    EXPECT_EQ(r.exitCode, 4);
    const std::string library = inst / "Bin/libmirrorwright_windows.so";
    EXPECT_EQ(r.err, "Error: Error during process initialization.\n\n" + library + ": cannot open shared object file: No such file or directory [dlopen(" +
                         library + ")]\n");
    EXPECT_EQ(r.out, "");
}
