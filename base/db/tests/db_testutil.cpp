/*
 * Turns hexadecimal text into bytes and back, runs one test of the program again in a child
 * process, and works on files a test has on disk. Setup that fails is reported by an exception, so
 * a test stops at the helper that could not do its part. ChildOfThisTest owns a process and
 * ReadCounter an inotify descriptor, and their destructors give these back. renewCommonSession
 * loads both database files and finds their common session before it writes, so a pair without one
 * stays untouched.
 */
#include "base/db/tests/db_testutil.h"

#include "base/db/db_container.h"
#include "base/db/last_sync_state.h"
#include "kiv/tests/polling_testutil.h"
#include "kiv/tests/sandbox_testutil.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace mrq::test
{
std::string fromHex(std::string_view hex)
{
    std::string bytes;
    // The first digit of a pair waits here, -1 when none does. "4d" keeps 4, then appends 4 * 16 +
    // 13 = 77. Blanks are skipped within a pair too, so "4 d" gives the same byte.
    int high = -1;
    for (const char c : hex)
    {
        if (c == ' ' || c == '\n')
            continue;
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0)
            throw std::invalid_argument("not a hexadecimal digit");
        if (high < 0)
            high = digit;
        else
        {
            bytes += static_cast<char>(high * 16 + digit);
            high = -1;
        }
    }
    // A digit still waiting has no partner: "4d 6" is refused rather than cut to one byte.
    if (high >= 0)
        throw std::invalid_argument("odd number of hexadecimal digits");
    return bytes;
}

std::string toHex(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes)
    {
        if (!hex.empty())
            hex += ' ';
        // Where char is signed, a byte such as 0xcf is negative and would index before the array,
        // hence the cast.
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 15];
    }
    return hex;
}

ChildOfThisTest::ChildOfThisTest(const std::string& testName, const std::string& variable, const std::string& value)
{
    std::vector<std::string> envStrings;
    for (char** env = environ; *env; ++env)
        envStrings.emplace_back(*env);
    envStrings.push_back(variable + "=" + value);
    // Pointers are taken only once envStrings is complete, as a growing vector moves its strings
    // and short ones carry their text with them.
    std::vector<char*> envp;
    for (std::string& entry : envStrings)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string filter = "--gtest_filter=" + testName;
    std::string name = "child";
    char* argv[] = {name.data(), filter.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's test report would otherwise mix with that of the parent. Its stderr is still
    // inherited.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rv = ::posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rv != 0)
        throw std::runtime_error("posix_spawn failed");
    pid_ = pid;
}

ChildOfThisTest::~ChildOfThisTest() { kill(); }

void ChildOfThisTest::kill()
{
    // A pid of -1 would send the signal to every process we may signal, so a second call has to
    // stop here.
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

InSyncFile syncFile(int64_t modTimeLeft, int64_t modTimeRight, uint64_t fileSize, uint64_t printLeft, uint64_t printRight,
                    CompareVariant cmpVar)
{
    return {modTimeLeft, printLeft, modTimeRight, printRight, cmpVar, fileSize};
}

// Non-blocking, so that reads() can empty the queue and return instead of waiting for the next
// event.
ReadCounter::ReadCounter(const std::vector<std::string>& folders, const std::string& fileName) :
    fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), fileName_(fileName)
{
    if (fd_ < 0)
        throw std::runtime_error("inotify_init1 failed");
    // A constructor that throws runs no destructor, so the descriptor is closed by hand before the
    // throw.
    for (const std::string& folder : folders)
        if (::inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_NOWRITE) < 0)
        {
            ::close(fd_);
            throw std::runtime_error("cannot watch " + folder);
        }
}

ReadCounter::~ReadCounter() { ::close(fd_); }

int ReadCounter::reads()
{
    alignas(inotify_event) char buffer[64 * 1024];
    // Takes batches until the queue is empty and read fails. The total stays in reads_, so a later
    // call adds only newer events.
    for (ssize_t bytes; (bytes = ::read(fd_, buffer, sizeof(buffer))) > 0;)
        for (ssize_t pos = 0; pos < bytes;)
        {
            inotify_event event;
            std::memcpy(&event, buffer + pos, sizeof(event));
            if (event.len > 0 && std::strcmp(buffer + pos + sizeof(event), fileName_.c_str()) == 0)
                ++reads_;
            // Events vary in size: len counts the name with its padding zeros, and is 0 for an
            // event without a name.
            pos += static_cast<ssize_t>(sizeof(event) + event.len);
        }
    return reads_;
}

void waitForChangeTimeToPass(const std::string& filePath)
{
    struct stat info{};
    if (::stat(filePath.c_str(), &info) != 0)
        throw std::runtime_error("cannot stat " + filePath);
    const bool passed = kiv::test::eventually([&]
    {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        // Nanoseconds decide only within the same second, and an equal time has not passed yet.
        return now.tv_sec != info.st_ctim.tv_sec ? now.tv_sec > info.st_ctim.tv_sec : now.tv_nsec > info.st_ctim.tv_nsec;
    });
    if (!passed)
        throw std::runtime_error("the clock stays before the change time of " + filePath);
}

void renewCommonSession(const std::string& dbFileL, const std::string& dbFileR)
{
    DbSessionMap sessionsL = parseSyncDbContainerBytes(kiv::test::readFile(dbFileL));
    DbSessionMap sessionsR = parseSyncDbContainerBytes(kiv::test::readFile(dbFileR));
    const auto common = findCommonSession(sessionsL, sessionsR, L"left", L"right");
    if (!common)
        throw std::runtime_error("no common session in " + dbFileL + " and " + dbFileR);
    // The id must differ from the current one even when a pair is renewed repeatedly, so the two
    // names alternate.
    const std::string newId = common->first->first == "renewed session" ? "renewed again" : "renewed session";
    // Moved out first, because erasing the entries ends the iterators in common.
    DbSession sessionL = std::move(common->first->second);
    DbSession sessionR = std::move(common->second->second);
    sessionsL.erase(common->first);
    sessionsR.erase(common->second);
    sessionsL.emplace(newId, std::move(sessionL));
    sessionsR.emplace(newId, std::move(sessionR));
    for (const auto& [dbFile, sessions] : {std::pair(dbFileL, &sessionsL), std::pair(dbFileR, &sessionsR)})
    {
        // Written beside the old file and renamed over it, so the path leads to a new file and
        // never to a half-written one.
        kiv::test::writeFile(dbFile + ".new", serializeSyncDbContainer(*sessions));
        if (std::rename((dbFile + ".new").c_str(), dbFile.c_str()) != 0)
            throw std::runtime_error("cannot replace " + dbFile);
    }
}
}
