/*
 * Crashes child processes on purpose and checks what the crash handler leaves behind: the exit
 * code, the report file with its place, name, access rights and text, and the message on standard
 * error. A child gets a temporary home folder, so the parent can look for the report there
 * afterwards. The last test runs without a crash and looks just at the path of the report.
 */
#include "kiv/crash_handler.h"

#include "kiv/tests/child_process_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/thread.h"

#include <cstdlib>
#include <dirent.h>
#include <regex>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

namespace kiv
{
namespace
{
using test::readFile;
using test::TempFolder;

// Volatile, so the compiler cannot work out that the recursion below has no reachable end; the
// stack is used up long before depth gets here.
volatile size_t unreachableDepth = static_cast<size_t>(-1);

// A page without access rights: the write faults for real, also where the sanitizers check pointers.
void writeToForbiddenPage()
{
    // The page is mapped but has no access rights, which the kernel reports as SIGSEGV with code
    // 2; an address with no mapping would give code 1.
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
}

size_t overflowStack(size_t depth)
{
    // A frame takes at least 4 KiB, so a stack of 8 MiB is gone after about 2000 calls.
    volatile char block[4096];
    block[0] = static_cast<char>(depth);
    if (depth == unreachableDepth)
        return block[0];
    // Adding block[0] after the call keeps the frame in use until the call returns; as a plain
    // tail call the recursion could become a loop that never overflows.
    return overflowStack(depth + 1) + block[0];
}

enum class Crash
{
    forbiddenWrite,
    abort,
    forbiddenWriteOnOtherThread,
    stackOverflow,
    stackOverflowOnInterruptibleThread,
};

struct CrashCase
{
    Crash crash;
    // Text the report must contain, cut off where the address or process number begins, as these
    // differ from run to run.
    const char* signalLine;
};

// A child with a home folder of its own installs the handler, keeps a secret in memory and crashes.
test::ChildResult crashInChild(const std::string& home, Crash crash, const std::string& secret)
{
    // Standard error is joined to standard output because runInChild collects just the latter.
    // XDG_DESKTOP_DIR is removed, so that a value inherited from the user's session cannot lead
    // the report away from the temporary home.
    return test::runInChild([&]() -> int {
        ::dup2(STDOUT_FILENO, STDERR_FILENO);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        ::unsetenv("XDG_DESKTOP_DIR");
        installCrashHandler();

        const std::string heapSecret = secret;
        // Volatile, so the copy is really written to the stack, where a report that dumped stack
        // memory would show it.
        volatile char stackSecret[64] = {};
        for (size_t i = 0; i < secret.size() && i < sizeof(stackSecret); ++i)
            stackSecret[i] = secret[i];

        switch (crash)
        {
            case Crash::forbiddenWrite:
                writeToForbiddenPage();
                break;
            case Crash::abort:
                std::abort();
            case Crash::forbiddenWriteOnOtherThread:
                std::thread(writeToForbiddenPage).join();
                break;
            case Crash::stackOverflow:
                overflowStack(0);
                break;
            case Crash::stackOverflowOnInterruptibleThread:
                // A handler cannot run on a stack that is full, and the alternate signal stack it
                // needs is set per thread. An overflow on a second thread is therefore a case of
                // its own.
                InterruptibleThread([] { overflowStack(0); }).join();
                break;
        }
        return heapSecret.size() + stackSecret[0]; // not reached
    });
}

TEST(CrashHandler, crashingChildWritesReportAndExitsWithCode4)
{
    const CrashCase cases[] = {
        {Crash::forbiddenWrite, "Signal: 11 (SIGSEGV), code 2, address 0x"},
        {Crash::abort, "Signal: 6 (SIGABRT), code -6, sent by process "},
        {Crash::forbiddenWriteOnOtherThread, "Signal: 11 (SIGSEGV), code 2, address 0x"},
        {Crash::stackOverflow, "Signal: 11 (SIGSEGV), code "},
        {Crash::stackOverflowOnInterruptibleThread, "Signal: 11 (SIGSEGV), code "},
    };
    for (const CrashCase& c : cases)
    {
        SCOPED_TRACE(c.signalLine);
        const TempFolder home;
        // Without this folder the report would go below .config, as the next test shows.
        ASSERT_EQ(::mkdir((home / "Desktop").c_str(), 0755), 0);
        // Differs per run and case, for example "MW-SECRET-1234-1" for abort in test process 1234,
        // so finding it in the report can only mean that memory was copied there.
        const std::string secret = "MW-SECRET-" + std::to_string(::getpid()) + "-" + std::to_string(static_cast<int>(c.crash));

        const test::ChildResult result = crashInChild(home.path(), c.crash, secret);
        // The signal must not end the child itself: the handler turns it into an ordinary exit
        // with code 4.
        EXPECT_TRUE(result.exitedNormally);
        EXPECT_EQ(result.exitCode, 4);

        const std::vector<std::string> reports = kiv::test::listFolderNames(home / "Desktop");
        ASSERT_EQ(reports.size(), 1u) << result.output;
        EXPECT_TRUE(std::regex_match(reports[0], std::regex("kiv_crash_handler_test 0\\.1 CrashDump \\d{4}-\\d\\d-\\d\\d \\d{6}\\.txt")))
            << reports[0];
        const std::string reportPath = home / ("Desktop/" + reports[0]);
        struct stat info;
        ASSERT_EQ(::stat(reportPath.c_str(), &info), 0);
        // The mask drops the file type and keeps all permission bits, so the report has to be
        // readable and writable for its owner and nobody else.
        EXPECT_EQ(info.st_mode & 07777, 0600u);

        const std::string report = readFile(reportPath);
        EXPECT_EQ(report.rfind("Mirrorwright has crashed :(\n", 0), 0u) << report;
        EXPECT_NE(report.find(c.signalLine), std::string::npos) << report;
        EXPECT_NE(report.find("Version: " MW_VERSION "\n"), std::string::npos) << report;
        EXPECT_NE(report.find("\nSystem: "), std::string::npos) << report;
        EXPECT_NE(report.find("\nThread: "), std::string::npos) << report;
        EXPECT_EQ(report.find(secret), std::string::npos) << "memory contents in the report";

        const size_t backtrace = report.find("\nBacktrace:\n");
        // The heading has 10 characters with its two line breaks, which is the 10 skipped below to
        // reach the first module.
        const size_t modules = report.find("\nModules:\n");
        ASSERT_NE(backtrace, std::string::npos) << report;
        ASSERT_NE(modules, std::string::npos) << report;
        // A frame of the program itself: "prog(+0x…)" when position-independent, "prog[0x…]" otherwise.
        EXPECT_TRUE(std::regex_search(report.substr(backtrace, modules - backtrace), std::regex("/kiv_crash_handler_test[(\\[]")))
            << report;
        // File names only, each a path of its own line: no address ranges, offsets or inodes.
        const std::string moduleList = report.substr(modules + 10);
        EXPECT_NE(moduleList.find("/libc.so.6\n"), std::string::npos) << moduleList;
        EXPECT_TRUE(std::regex_match(moduleList, std::regex("(/[^\n]*\n)+"))) << moduleList;

        EXPECT_NE(result.output.find("A crash dump file was written:\n\"" + reportPath + "\""), std::string::npos) << result.output;
    }
}

TEST(CrashHandler, withoutDesktopTheReportGoesIntoTheConfigurationFolder)
{
    const TempFolder home;
    const test::ChildResult result = crashInChild(home.path(), Crash::forbiddenWrite, "unused");
    EXPECT_EQ(result.exitCode, 4);
    const std::string folder = home / ".config/Mirrorwright";
    const std::vector<std::string> reports = kiv::test::listFolderNames(folder);
    ASSERT_EQ(reports.size(), 1u) << result.output;
    EXPECT_NE(reports[0].find(" CrashDump "), std::string::npos);
    struct stat info;
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
}

TEST(CrashHandler, reportThatCannotBeWrittenIsNamedAndTheProcessStillEnds)
{
    const TempFolder home;
    // With a plain file in the place of .config no folder can be made below it, and opening the
    // report fails with ENOTDIR.
    test::writeFile(home / ".config", "a file where the folder should be");
    const test::ChildResult result = crashInChild(home.path(), Crash::forbiddenWrite, "unused");
    EXPECT_TRUE(result.exitedNormally);
    EXPECT_EQ(result.exitCode, 4);
    EXPECT_NE(result.output.find("Cannot write file \"" + home.path() + "/.config/Mirrorwright/"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("ENOTDIR"), std::string::npos) << result.output;
}

TEST(CrashHandler, reportPathCarriesProgramVersionAndTime)
{
    // Searched and anchored at the end rather than matched as a whole, because the folder in front
    // depends on the machine's home.
    const std::string path(crashDumpFilePath().c_str());
    EXPECT_TRUE(std::regex_search(path, std::regex("/kiv_crash_handler_test 0\\.1 CrashDump \\d{4}-\\d\\d-\\d\\d \\d{6}\\.txt$"))) << path;
}
}
}
