/*
 * Starts child processes, waits for them and collects their output, and opens or shows items
 * through the desktop. A run goes from spawnProcess, with the null device as input, to
 * waitForProcess, and the console variants then read the output back from a temporary file. As
 * that file takes the place of a pipe, a child never blocks because nobody reads, and waiting may
 * come before reading. The timed waits only observe that a child has ended; its status is
 * collected afterwards by waitForProcess, or by the thread of reapLater once the wait is given up.
 */
#include "kiv/shell_execute.h"

#include "kiv/extra_log.h"
#include "kiv/fd_guard.h"
#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/i18n.h"
#include "kiv/sd_bus_call.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "kiv/thread.h"
#include "kiv/url_encoding.h"
#include "kiv/utf.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kiv
{
namespace
{
// Descriptors 0 to 2 of ours would be overwritten by the child's own set-up: keep ours above them.
int moveAboveStdio(int fd, const std::string& functionName)
{
    if (fd > STDERR_FILENO)
        return fd;
    // If our standard input is closed, open may return 0, and the child's dup2 calls would then
    // replace it. The copy gets the lowest free number from 3 up and stays close-on-exec.
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    // Saved before close can change it.
    const int errorCode = errno;
    ::close(fd);
    if (moved < 0)
        throw SysError(describeSystemError(functionName, errorCode));
    return moved;
}

// Unnamed from the start where the file system allows it; elsewhere an exclusively created name that
// is removed at once. Either way no other process can find or pre-create it by name.
int createOutputFile()
{
    const PathString tempFolder = getTempFolderPath(); // throw FileError
    int fd = ::open(tempFolder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        // These errors mean that the kernel or file system does not offer O_TMPFILE; EISDIR comes
        // from kernels that do not know the flag. Others, such as a folder without write
        // permission, are reported at once.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            KIV_THROW_LAST_SYS_ERROR("open(O_TMPFILE, " + toStdString(tempFolder) + ")");

        // mkostemp writes the chosen name over the X characters, so the string must be writable,
        // and afterwards it names the file to unlink.
        std::string pattern = toStdString(appendPath(tempFolder, "MWR-XXXXXX"));
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0)
            KIV_THROW_LAST_SYS_ERROR("mkostemp(" + pattern + ")");
        ::unlink(pattern.c_str());
    }
    return moveAboveStdio(fd, "fcntl(F_DUPFD_CLOEXEC)");
}

int openNullDevice()
{
    // The child reads end of file at once, so a program that asks for input does not wait for an
    // answer.
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        KIV_THROW_LAST_SYS_ERROR("open(/dev/null)");
    return moveAboveStdio(fd, "fcntl(F_DUPFD_CLOEXEC)");
}

// outputFd < 0: the child writes to our standard output and error. envp null: our environment.
pid_t spawnProcess(const PathString& program, const std::vector<Utf8String>& arguments, int stdinFd, int outputFd, char* const* envp = nullptr)
{
    // The pointers lead into program and arguments, which must stay unchanged until the spawn call
    // returns. The casts only meet the C signature; posix_spawn does not write to the strings.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const Utf8String& arg : arguments)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    // The posix_spawn functions return the error number instead of setting errno, so the texts are
    // made from rv.
    if (const int rv = ::posix_spawn_file_actions_init(&actions); rv != 0)
        throw SysError(describeSystemError("posix_spawn_file_actions_init", rv));
    posix_spawnattr_t attributes;
    if (const int rv = ::posix_spawnattr_init(&attributes); rv != 0)
    {
        ::posix_spawn_file_actions_destroy(&actions);
        throw SysError(describeSystemError("posix_spawnattr_init", rv));
    }

    // The child carries out these actions in the order they are added: the copies onto 0 to 2 must
    // come before everything from 3 up is closed, or their sources would be gone. After a failed
    // step rv skips the rest, including the spawn, but the clean-up below still runs.
    int rv = ::posix_spawn_file_actions_adddup2(&actions, stdinFd, STDIN_FILENO);
    if (rv == 0 && outputFd >= 0)
        rv = ::posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    if (rv == 0 && outputFd >= 0)
        rv = ::posix_spawn_file_actions_adddup2(&actions, outputFd, STDERR_FILENO);
    // Only the standard descriptors reach the child, also those another thread opened without O_CLOEXEC.
    if (rv == 0)
        rv = ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

    // Signals we ignore or block (SIGPIPE, for one) would otherwise stay ignored in the child.
    sigset_t allSignals;
    sigset_t noSignals;
    ::sigfillset(&allSignals);
    ::sigemptyset(&noSignals);
    if (rv == 0)
        rv = ::posix_spawnattr_setsigdefault(&attributes, &allSignals);
    if (rv == 0)
        rv = ::posix_spawnattr_setsigmask(&attributes, &noSignals);
    // Without these flags the two signal sets would be stored but have no effect.
    if (rv == 0)
        rv = ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = -1;
    // As in a shell, "xdg-open" is looked up in PATH, while a name with a separator, such as
    // "/bin/sh", is used as it is.
    const bool searchPath = program.view().find(FILE_NAME_SEPARATOR) == std::string_view::npos;
    if (rv == 0)
        rv = searchPath ? ::posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), envp ? envp : environ)
                        : ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp ? envp : environ);

    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    // With glibc, a program that is missing or cannot be executed is reported here too, not as an
    // exit code of the child.
    if (rv != 0)
        throw SysError(describeSystemError("posix_spawn(" + toStdString(program) + ")", rv));
    return pid;
}

// Follows the shell's convention: exit(3) gives 3, and death by SIGKILL, signal 9, gives 128 + 9 =
// 137. A program that itself exits with 137 looks the same.
int32_t decodeExitStatus(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return status;
}

// A child that outlives our wait is waited for by a thread of its own, so it leaves no zombie.
void reapLater(pid_t pid) noexcept
{
    // Starting a thread can fail. waitForProcess calls this while it has an error of its own to
    // deliver, so a failure here is logged and not thrown.
    try
    {
        std::thread([pid] {
            setCurrentThreadName("Child Reaper");
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
                ;
        }).detach();
    }
    catch (...)
    {
        // Logging may throw as well, and an exception that left this noexcept function would end
        // the program.
        try
        {
            logExtraError(L"Cannot wait for process " + numberTo<std::wstring>(pid) + L"; it remains a zombie until this program ends.");
        }
        catch (...)
        {
        }
    }
}

// Without pidfd (old kernels, some sandboxes): ask regularly, leaving the child unreaped.
bool pollForExit(pid_t pid, std::chrono::steady_clock::time_point deadline)
{
    // The pauses run 1, 2, 4, 8, 16 and then 20 ms, so a short command is noticed quickly and a
    // long one costs few wake-ups.
    for (auto pause = std::chrono::milliseconds(1);; pause = std::min(pause * 2, std::chrono::milliseconds(20)))
    {
        siginfo_t info{};
        // WNOWAIT leaves the ended child in place, so that waitpid in waitForProcess can still
        // collect its status.
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        {
            if (errno == EINTR)
                continue;
            KIV_THROW_LAST_SYS_ERROR("waitid");
        }
        // With WNOHANG the call also succeeds while the child runs; si_pid then stays 0.
        if (info.si_pid == pid)
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        // Does not sleep past the deadline, and the child is asked about once more after the last
        // sleep.
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    }
}

// True when the process has ended within the time; it is not reaped yet.
bool waitForExit(pid_t pid, int32_t timeoutMs)
{
    // A fixed end point, so that a wait interrupted by a signal does not start its time again. A
    // negative time counts as 0, which means a single look.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    // A pidfd becomes readable when its process ends, so poll can wait for it with a time limit,
    // which waitpid does not offer.
    const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidFd < 0)
    {
        // ENOSYS comes from a kernel without the call, EPERM typically from a sandbox filter; both
        // leave the polling way open.
        if (errno == ENOSYS || errno == EPERM)
            return pollForExit(pid, deadline);
        KIV_THROW_LAST_SYS_ERROR("pidfd_open");
    }
    FdGuard pidFdGuard(pidFd);
    for (;;)
    {
        // Rounded up, since a last 0.4 ms rounded down to 0 would end the wait early. Past the
        // deadline the value is negative and is raised to 0, because poll takes a negative time as
        // no limit.
        const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd entry{pidFd, POLLIN, 0};
        const int rv = ::poll(&entry, 1, static_cast<int>(std::max<int64_t>(remaining.count(), 0)));
        if (rv > 0)
            return true;
        if (rv == 0)
            return false;
        if (errno != EINTR)
            KIV_THROW_LAST_SYS_ERROR("poll");
    }
}

int32_t waitForProcess(pid_t pid, TimeoutMs timeout)
{
    // Without a timeout the waitpid below waits as long as the child runs.
    if (timeout)
    {
        bool ended = false;
        try
        {
            ended = waitForExit(pid, *timeout);
        }
        catch (...)
        {
            // The child may still be running, so it is handed over before the error goes on.
            reapLater(pid);
            throw;
        }
        if (!ended)
        {
            // The child is not killed and may go on working after the exception. From here its pid
            // belongs to the reaper thread, and nobody else may wait for it.
            reapLater(pid);
            // Whole seconds, rounded down: 2500 ms is reported as 2.
            throw SysErrorTimeOut(translatePlural(L"Operation timed out after 1 second.", L"Operation timed out after %x seconds.",
                                                  std::max(*timeout, 0) / 1000));
        }
    }
    // After a timed wait the child has already ended, so this only collects its status and frees
    // its pid.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            KIV_THROW_LAST_SYS_ERROR("waitpid");
    return decodeExitStatus(status);
}

// Reads at explicit offsets because the child's descriptors share their file position with ours:
// after its output that position is at the end, and a plain read would find nothing.
std::string readWholeFile(int fd)
{
    constexpr size_t blockSize = 262'144;
    std::string content;
    for (;;)
    {
        const size_t oldSize = content.size();
        content.resize(oldSize + blockSize);
        const ssize_t got = ::pread(fd, content.data() + oldSize, blockSize, static_cast<off_t>(oldSize));
        if (got < 0)
        {
            if (errno == EINTR)
            {
                content.resize(oldSize);
                continue;
            }
            KIV_THROW_LAST_SYS_ERROR("pread");
        }
        // Cut back to what arrived. 300,000 bytes come as 262,144, then 37,856, then 0, which ends
        // the loop.
        content.resize(oldSize + static_cast<size_t>(got));
        if (got == 0)
            return content;
    }
}

bool isUtf8Charset(const char* charset)
{
    return equalAsciiNoCase(std::string_view(charset), std::string_view("UTF-8")) ||
           equalAsciiNoCase(std::string_view(charset), std::string_view("UTF8"));
}

// Gives none for a charset that iconv does not know and for text that is invalid or cut off within
// a character.
std::optional<std::string> convertToUtf8(std::string_view text, const char* charset)
{
    const iconv_t converter = ::iconv_open("UTF-8", charset);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;

    // UTF-8 takes at most four bytes for a character, hence the factor. If the room were still too
    // small, iconv would fail and the result be none.
    std::string result(text.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* out = result.data();
    size_t outLeft = result.size();
    const size_t rv = ::iconv(converter, &in, &inLeft, &out, &outLeft);
    ::iconv_close(converter);
    if (rv == static_cast<size_t>(-1) || inLeft != 0)
        return std::nullopt;
    result.resize(result.size() - outLeft);
    return result;
}

// The test for a regular file is needed because access with X_OK also accepts folders, where that
// bit means permission to search.
bool isExecutableFile(const PathString& filePath)
{
    struct stat info;
    return ::stat(filePath.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(filePath.c_str(), X_OK) == 0;
}

void openWithXdgOpen(const PathString& itemPath)
{
    const FdGuard nullDevice(openNullDevice());
    const pid_t pid = spawnProcess("xdg-open", {itemPath}, nullDevice.get(), -1);
    // A time of 0 looks once and then leaves xdg-open to the reaper thread, so the caller does not
    // wait for it. The time-out is thus an expected result, and the exit code is not looked at.
    try
    {
        waitForProcess(pid, 0);
    }
    catch (const SysErrorTimeOut&)
    {
    }
}

// False when there is no session bus or no file manager that takes the call.
bool showItemOverDbus(const PathString& itemPath)
{
    // Opened directly, not through openSessionBus, because a missing bus is no error here: it
    // sends showInExplorer to xdg-open.
    sd_bus* bus = nullptr;
    if (::sd_bus_open_user(&bus) < 0)
        return false;
    const impl::SdBusPtr ownedBus(bus);
    const std::string uri = "file://" + percentEncodePath(itemPath.view());
    try
    {
        // "ass" is an array of strings followed by a string: 1 is the number of array elements,
        // uri the one element, and the last argument the startup id, left empty.
        impl::callSdBusMethod(ownedBus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
                              "ShowItems", "org.freedesktop.FileManager1.ShowItems", "ass", 1, uri.c_str(), "");
        return true;
    }
    catch (const impl::SdBusCallError&)
    {
        return false;
    }
}
}

namespace
{
// Our environment with the entries replaced or added; the strings live in the returned storage.
std::vector<std::string> buildChildEnvironment(const EnvironmentEntries& extraEnvironment)
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry)
    {
        const std::string_view text(*entry);
        // An entry without '=' counts as a name as a whole, since substr then takes all of it.
        const std::string_view name = text.substr(0, text.find('='));
        // The old entry is dropped, not just followed by the new one, because with a name present
        // twice it would be up to the child which value it uses.
        if (std::none_of(extraEnvironment.begin(), extraEnvironment.end(), [&](const auto& extra) { return extra.first.view() == name; }))
            entries.emplace_back(text);
    }
    for (const auto& [name, value] : extraEnvironment)
        entries.push_back(std::string(name.view()) + '=' + std::string(value.view()));
    return entries;
}

ConsoleResult runConsoleCommandWithEnvironment(const PathString& programPath, const std::vector<Utf8String>& arguments, TimeoutMs timeout,
                                               const EnvironmentEntries& extraEnvironment)
{
    // envp points into the strings of environment, so that vector must stay alive and unchanged
    // until the child is started.
    std::vector<std::string> environment;
    std::vector<char*> envp;
    // Without extra entries envp stays empty, which below selects our own environment. With them
    // it holds at least the closing null.
    if (!extraEnvironment.empty())
    {
        environment = buildChildEnvironment(extraEnvironment);
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
    }
    // Standard output and error both go to this file through one shared position, so their text
    // stands in the order in which it was written.
    const FdGuard outputFile(createOutputFile());
    const FdGuard nullDevice(openNullDevice());
    const pid_t pid = spawnProcess(programPath, arguments, nullDevice.get(), outputFile.get(), envp.empty() ? nullptr : envp.data());
    const int32_t exitCode = waitForProcess(pid, timeout);
    // Reached only once the child has ended; on a time-out the exception passes by and the output
    // so far is dropped.
    return {exitCode, readWholeFile(outputFile.get())};
}
}

ConsoleResult runConsoleCommand(const PathString& programPath, const std::vector<Utf8String>& arguments, TimeoutMs timeout)
{
    return runConsoleCommandWithEnvironment(programPath, arguments, timeout, {});
}

ShellCommandResult runShellCommand(const Utf8String& commandLine, TimeoutMs timeout, const EnvironmentEntries& extraEnvironment)
{
    // "--": a command line that starts with '-' is still the command, never an option of the shell.
    const ConsoleResult result = runConsoleCommandWithEnvironment("/bin/sh", {"-c", "--", commandLine}, timeout, extraEnvironment);
    return {result.exitCode, decodeCommandOutput(result.output)};
}

std::wstring decodeCommandOutput(std::string_view output)
{
    return decodeCommandOutput(output, ::nl_langinfo(CODESET));
}

std::wstring decodeCommandOutput(std::string_view output, const char* charset)
{
    // Valid UTF-8 is taken as such whatever the charset says. The single byte E9 is not valid, and
    // with ISO-8859-1 it becomes U+00E9. If the charset is absent, is UTF-8 itself or cannot
    // convert the text, the bytes go to utfConvert as they are.
    if (!isValidUtf8(output) && charset && *charset && !isUtf8Charset(charset))
        if (const std::optional<std::string> converted = convertToUtf8(output, charset))
            return utfConvert<std::wstring>(*converted);
    return utfConvert<std::wstring>(output);
}

int32_t shellExecute(const PathString& filePath, const std::vector<Utf8String>& arguments, TimeoutMs timeout)
{
    const FdGuard nullDevice(openNullDevice());
    // An executable file is started with the arguments. For anything else xdg-open gets the path
    // alone, the arguments are not used, and the time limit and exit code are those of xdg-open.
    const pid_t pid = isExecutableFile(filePath) ? spawnProcess(filePath, arguments, nullDevice.get(), -1)
                                                 : spawnProcess("xdg-open", {filePath}, nullDevice.get(), -1);
    return waitForProcess(pid, timeout);
}

void openWithDefaultApp(const PathString& itemPath)
{
    // Always through xdg-open, never started directly: on FAT and NTFS volumes every file carries the
    // execute bit, and opening a document must not run it.
    try
    {
        openWithXdgOpen(itemPath);
    }
    catch (const SysError& e)
    {
        // The system error becomes the details of a FileError, whose message names the item.
        throw FileError(formatFileMessage(L"Cannot open file %x.", itemPath), e.toString());
    }
}

void showInExplorer(const PathString& itemPath)
{
    if (showItemOverDbus(itemPath))
        return;
    try
    {
        // xdg-open has no way to select an item, so the folder around it is opened, or the item
        // itself if it has no parent.
        openWithXdgOpen(getParentFolderPath(itemPath).value_or(itemPath));
    }
    catch (const SysError& e)
    {
        throw FileError(formatFileMessage(L"Command %x failed.", itemPath), e.toString());
    }
}
}
