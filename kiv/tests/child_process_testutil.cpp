/*
 * Runs test functions in forked children and prepares locales for them. One way blocks until the
 * child has ended and returns its output and exit code; the other returns at once with a guard
 * that owns the process. In the guard a positive pid_ means "not reaped yet", and reaping moves
 * the result into status_ and sets pid_ to -1, so a process is never signalled or waited for after
 * that. The locale folder is shared between test processes and built under a file lock.
 */
#include "kiv/tests/child_process_testutil.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <utility>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kiv::test
{
ChildResult runInChild(const std::function<int()>& body)
{
    // Text still buffered at the fork would exist in both processes, and the child's exit would
    // write it a second time, here into the pipe.
    std::fflush(nullptr);
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};

    const pid_t pid = ::fork();
    if (pid < 0)
        return {};
    if (pid == 0)
    {
        ::close(pipeFds[0]);
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[1]);
        int code = 99;
        try
        {
            code = body();
        }
        catch (...)
        {
            // Caught here because the child has a copy of the test runner's stack: an exception
            // that left this function would go on running tests in the child.
            code = 98;
        }
        std::fflush(stdout);
        std::exit(code);
    }

    ::close(pipeFds[1]);
    ChildResult result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof(buffer))) != 0;)
        if (n > 0)
            result.output.append(buffer, static_cast<size_t>(n));
        else if (errno != EINTR)
            break;
    ::close(pipeFds[0]);

    // Reaped only after the pipe has been read to its end: a child with more output than the pipe
    // holds blocks in write, and waiting for it first would never return.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    result.exitedNormally = WIFEXITED(status);
    result.exitCode = result.exitedNormally ? WEXITSTATUS(status) : WTERMSIG(status);
    return result;
}

ChildGuard::~ChildGuard() { end(); }

// Both members are reset in the source: with pid_ at -1 its destructor has nothing to kill, and a
// moved-from optional would still hold a value.
ChildGuard::ChildGuard(ChildGuard&& other) noexcept : pid_(std::exchange(other.pid_, -1)), status_(std::exchange(other.status_, std::nullopt)) {}

ChildGuard& ChildGuard::operator=(ChildGuard&& other) noexcept
{
    if (this != &other)
    {
        // The child owned so far is ended first; once pid_ is overwritten nobody could kill or
        // reap it.
        end();
        pid_ = std::exchange(other.pid_, -1);
        status_ = std::exchange(other.status_, std::nullopt);
    }
    return *this;
}

void ChildGuard::end()
{
    // Also a guard against kill's special values: 0 would signal the whole process group and -1
    // every process this user may signal.
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    waitForEnd();
}

bool ChildGuard::running()
{
    if (pid_ <= 0)
        return false;
    int status = 0;
    pid_t reaped;
    while ((reaped = ::waitpid(pid_, &status, WNOHANG)) < 0 && errno == EINTR)
    {
    }
    if (reaped == 0)
        return true;
    // If waitpid fails, for example because the child was reaped elsewhere, the status is recorded
    // as -1 and the child counts as ended.
    status_ = reaped == pid_ ? status : -1;
    pid_ = -1;
    return false;
}

std::optional<int> ChildGuard::waitForEnd(std::chrono::milliseconds timeout)
{
    // running() is asked before the clock, so a timeout of zero still polls once and a child that
    // has ended is reported even after the deadline.
    for (const auto deadline = std::chrono::steady_clock::now() + timeout; running();)
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_;
}

int ChildGuard::waitForEnd()
{
    if (pid_ > 0)
    {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR)
        {
        }
        status_ = status;
        pid_ = -1;
    }
    return status_.value_or(-1);
}

ChildGuard startInChild(const std::function<int()>& body)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        int code = 98;
        try
        {
            code = body();
        }
        catch (...)
        {
        }
        std::exit(code);
    }
    return ChildGuard(pid);
}

std::string testLocaleFolder()
{
    namespace fs = std::filesystem;
    // Worked out once per process, so a failure is remembered too and later calls return the empty
    // string without another attempt.
    static const std::string folder = []() -> std::string
    {
        static const char* const names[] = {"en_US", "de_DE", "en_IN", "hi_IN", "fr_FR", "ar_EG"};
        const fs::path target = fs::path(MW_BINARY_DIR) / "test-locales";
        const auto complete = [&] { return std::all_of(std::begin(names), std::end(names), [&](const char* name) { return fs::exists(target / (std::string(name) + ".UTF-8")); }); };
        if (complete())
            return target.string();

        // One test process compiles, the others wait for it; built aside and renamed into place, so
        // nobody sees half a folder.
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        // O_CLOEXEC keeps the lock out of the localedef processes started below. If the file
        // cannot be opened, the work goes on without a lock.
        const int lockFd = ::open((target.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lockFd >= 0)
            ::flock(lockFd, LOCK_EX);
        struct Unlock
        {
            int fd;
            ~Unlock()
            {
                if (fd >= 0)
                    ::close(fd);
            }
        } unlock{lockFd};
        // Asked again under the lock, since another process may have finished the folder while
        // this one waited.
        if (complete())
            return target.string();

        const fs::path staging = target.string() + ".staging." + std::to_string(::getpid());
        fs::create_directories(staging, ec);
        for (const char* name : names)
        {
            const std::string command = std::string("localedef -i ") + name + " -f UTF-8 '" +
                                        (staging / (std::string(name) + ".UTF-8")).string() + "' >/dev/null 2>&1";
            if (std::system(command.c_str()) != 0)
            {
                fs::remove_all(staging, ec);
                return {};
            }
        }
        fs::remove_all(target, ec); // an incomplete folder of an older set
        fs::rename(staging, target, ec);
        if (ec)
            fs::remove_all(staging, ec);
        // The folder's contents decide, not the result of the rename.
        return complete() ? target.string() : std::string();
    }();
    return folder;
}
}
