/*
 * Collects everything a crash report needs while the program still runs normally, then writes the
 * report from a signal handler out of those prepared buffers. A static initialiser calls
 * installCrashHandler, which fills crashContext and then points the fatal signals at
 * onFatalSignal. On a crash, control passes through reportCrash to writeReport, whose parts go
 * straight to the file descriptor, and the process ends. The first crashing thread claims
 * crashingThread, so one report at most is written per process. What could throw or allocate, such
 * as paths, versions and header text, belongs in the installation half, not in the functions the
 * handler calls.
 */
#include "kiv/crash_handler.h"

#include "kiv/extra_log.h"
#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/process_exit.h"
#include "kiv/sys_info.h"
#include "kiv/sys_version.h"
#include "kiv/time.h"
#include "kiv/utf.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>

#include <execinfo.h>
#include <fcntl.h>
#include <gnu/libc-version.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

// A linker told that this symbol is needed pulls the whole object file out of a static library,
// and the static initialiser below comes with it.
extern "C" const int mw_crash_handler_linked = 1;

namespace kiv
{
namespace
{
// Everything the crash path needs is prepared here, in plain buffers, before any crash: the signal
// handler may allocate nothing and take no lock.
struct CrashContext
{
    // The default name stays in force when the path built at installation does not fit, since a
    // cut path would name another file.
    char reportPath[PATH_MAX] = "CrashDump.txt";
    // Folders made (0700) before the report is created, parent first; empty when not needed.
    char folderToCreate[2][PATH_MAX] = {};
    char header[4096] = "Mirrorwright has crashed :(\n";
    char supportText[512] = "Please email this file to the Mirrorwright support to resolve the problem.\n";
};

// constinit makes the default texts part of the program image, so no initialiser running later can
// overwrite what installCrashHandler has stored.
constinit CrashContext crashContext;
// The id of the thread that writes the report; 0, which is no thread's id, means that nothing has
// crashed yet.
constinit std::atomic<pid_t> crashingThread{0};

// Both the blocking of signals and the installation of handlers walk this list, so a signal added
// here gets both.
constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGSYS, SIGTRAP};

const char supportAddress[] = "support@mirrorwright.org";

// Cuts the text to capacity - 1 bytes and always terminates it: capacity 4 and "abcdef" give "abc"
// and a NUL. The capacity must be at least 1, or the subtraction wraps round.
void copyInto(char* target, size_t capacity, const std::string& text)
{
    const size_t length = std::min(text.size(), capacity - 1);
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

// Unbuffered output for the signal handler; failures are ignored, there is no one left to tell.
class RawWriter
{
public:
    explicit RawWriter(int fd) : fd_(fd) {}

    void put(const char* text) { put(text, std::strlen(text)); }
    void put(const char* text, size_t length)
    {
        while (length > 0)
        {
            // A write may take only part of the text, so the loop goes on with the rest.
            const ssize_t written = ::write(fd_, text, length);
            if (written < 0 && errno == EINTR)
                continue;
            // A result of 0 must end the loop too, as it would otherwise repeat without progress.
            if (written <= 0)
                return;
            text += written;
            length -= static_cast<size_t>(written);
        }
    }
    void putNumber(uint64_t number)
    {
        // Room for the 20 digits of the largest 64-bit number. They are filled in from the end,
        // since the lowest digit comes out first: 305 stores 5, then 0, then 3.
        char digits[24];
        size_t pos = sizeof(digits);
        // The test comes after the first digit, so that 0 is written as "0" and not as nothing.
        do
            digits[--pos] = static_cast<char>('0' + number % 10);
        while ((number /= 10) != 0);
        put(digits + pos, sizeof(digits) - pos);
    }

    void putHex(uint64_t number)
    {
        // Exactly the 16 hex digits of a 64-bit value.
        char digits[16];
        size_t pos = sizeof(digits);
        do
            digits[--pos] = "0123456789abcdef"[number & 0xF];
        while ((number >>= 4) != 0);
        put(digits + pos, sizeof(digits) - pos);
    }

private:
    int fd_;
};

pid_t currentThreadId() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

void writeThreadLine(RawWriter& out)
{
    out.put("Thread: ");
    out.putNumber(static_cast<uint64_t>(currentThreadId()));
    char name[64];
    const int fd = ::open("/proc/thread-self/comm", O_RDONLY | O_CLOEXEC);
    if (fd >= 0)
    {
        const ssize_t got = ::read(fd, name, sizeof(name));
        ::close(fd);
        if (got > 0)
        {
            // The name read is not NUL-terminated, so its length is carried along; the trailing
            // newline is dropped to keep the closing quote on the same line.
            size_t length = static_cast<size_t>(got);
            while (length > 0 && name[length - 1] == '\n')
                --length;
            out.put(" \"");
            out.put(name, length);
            out.put("\"");
        }
    }
    // On Linux the main thread's id equals the process id.
    out.put(currentThreadId() == ::getpid() ? " (main thread)\n" : "\n");
}

void writeSignalLine(RawWriter& out, int signalNumber, const siginfo_t* info)
{
    out.put("Signal: ");
    out.putNumber(static_cast<uint64_t>(signalNumber));
    // The abbreviation lacks its prefix ("SEGV" for SIGSEGV) and is null for a number without a
    // name; the bare number then has to do.
    if (const char* abbreviation = ::sigabbrev_np(signalNumber))
    {
        out.put(" (SIG");
        out.put(abbreviation);
        out.put(")");
    }
    if (info)
    {
        out.put(", code ");
        if (info->si_code < 0)
        {
            out.put("-");
            // Widened before the sign changes, because the smallest int has no positive
            // counterpart of its own type.
            out.putNumber(static_cast<uint64_t>(-static_cast<int64_t>(info->si_code)));
        }
        else
            out.putNumber(static_cast<uint64_t>(info->si_code));
        if (info->si_code <= 0) // sent by a process, not raised by the hardware
        {
            out.put(", sent by process ");
            // si_pid and si_addr share storage in siginfo_t, so the code and the signal decide
            // which of them may be read.
            out.putNumber(static_cast<uint64_t>(info->si_pid));
        }
        else if (signalNumber == SIGSEGV || signalNumber == SIGBUS || signalNumber == SIGILL || signalNumber == SIGFPE)
        {
            out.put(", address 0x");
            out.putHex(reinterpret_cast<uintptr_t>(info->si_addr));
        }
    }
    out.put("\n");
}

// The file names of /proc/self/maps, each once; addresses, offsets and contents stay out.
void writeModuleList(RawWriter& out)
{
    const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    // Static to keep these arrays, nearly 17 KB with a PATH_MAX of 4096, off the small signal
    // stack. Sharing them is possible because only the thread holding crashingThread gets here.
    static char buffer[8192];
    static char line[PATH_MAX + 256];
    static char previous[PATH_MAX + 256];
    size_t lineLength = 0;
    previous[0] = '\0';

    const auto finishLine = [&] {
        line[lineLength] = '\0';
        lineLength = 0;
        // address perms offset dev inode pathname
        const char* pos = line;
        // Steps over five fields and the blanks after each. In "7f00-7f01 r-xp 0000 08:01 42
        // /usr/lib/a.so" pos ends at the "/"; an anonymous mapping ends at the NUL and "[heap]" at
        // its bracket, and both are passed over below.
        for (int field = 0; field < 5 && *pos; ++field)
        {
            while (*pos && *pos != ' ')
                ++pos;
            while (*pos == ' ')
                ++pos;
        }
        // Comparing with the previous name is enough to drop the repeats of a file whose segments
        // are mapped one after another.
        if (*pos == '/' && std::strcmp(pos, previous) != 0)
        {
            out.put(pos);
            out.put("\n");
            // Fits, because both arrays have the same size.
            std::strcpy(previous, pos);
        }
    };

    for (;;)
    {
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        // A line may straddle two reads, so lineLength carries over from one to the next. Bytes
        // beyond the line's capacity are dropped, which leaves room for the terminator.
        for (ssize_t i = 0; i < got; ++i)
            if (buffer[i] == '\n')
                finishLine();
            else if (lineLength < sizeof(line) - 1)
                line[lineLength++] = buffer[i];
    }
    // Input that ends without a newline still has its last line handled.
    if (lineLength > 0)
        finishLine();
    ::close(fd);
}

void writeReport(int fd, int signalNumber, const siginfo_t* info)
{
    RawWriter out(fd);
    out.put(crashContext.header);
    writeSignalLine(out, signalNumber, info);
    writeThreadLine(out);

    out.put("\nBacktrace:\n");
    // backtrace_symbols_fd writes to the descriptor itself, whereas backtrace_symbols would
    // allocate. RawWriter holds nothing back, so the frames land under their heading.
    void* frames[128];
    const int frameCount = ::backtrace(frames, 128);
    ::backtrace_symbols_fd(frames, frameCount, fd);

    out.put("\nModules:\n");
    writeModuleList(out);
}

void reportCrash(int signalNumber, const siginfo_t* info)
{
    // Results are not checked: a folder that exists already is no obstacle, and one that could not
    // be made shows up as the failure of open.
    for (const char* folder : crashContext.folderToCreate)
        if (*folder)
            ::mkdir(folder, 0700);

    // O_EXCL: an existing file (or a link planted in its place) is never written through.
    const int fd = ::open(crashContext.reportPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    RawWriter err(STDERR_FILENO);
    err.put("\nMirrorwright has crashed :(\n\n");
    if (fd < 0)
    {
        const int errorCode = errno;
        err.put("Cannot write file \"");
        err.put(crashContext.reportPath);
        err.put("\".\n\n");
        // Both functions return constant, untranslated strings, or null for an unknown number, so
        // they suit a signal handler better than strerror.
        if (const char* name = ::strerrorname_np(errorCode))
            err.put(name);
        if (const char* description = ::strerrordesc_np(errorCode))
        {
            err.put(": ");
            err.put(description);
        }
        err.put(" [open]\n");
        return;
    }
    writeReport(fd, signalNumber, info);
    ::fsync(fd);
    ::close(fd);

    err.put("A crash dump file was written:\n\"");
    err.put(crashContext.reportPath);
    err.put("\"\n\n");
    err.put(crashContext.supportText);
}

void onFatalSignal(int signalNumber, siginfo_t* info, void* /*context*/)
{
    const pid_t self = currentThreadId();
    pid_t expected = 0;
    // Succeeds only while the value is 0. On failure, expected receives the id of the thread that
    // came first, which tells a nested crash from one in another thread.
    if (!crashingThread.compare_exchange_strong(expected, self))
    {
        if (expected == self) // a crash while writing the report: what is written stays
            terminateProcess(4);
        // pause returns after any handled signal, hence the loop.
        for (;;) // another thread writes its report and ends the process
            ::pause();
    }
    reportCrash(signalNumber, info);
    // Returning from the handler instead would run a faulting instruction again.
    terminateProcess(4);
}

// The program's name and version and the system's, as the report's first lines.
std::string buildHeader(const PathString& processPath)
{
    std::string header = "Mirrorwright has crashed :(\n\n";
    header += "Program: " + (processPath.empty() ? std::string("(unknown)") : toStdString(processPath)) + "\n";
    header += "Version: " MW_VERSION "\n";

    // This is the time of installation, which stands for the program's start.
    const TimeComp started = getLocalTime();
    header += "Started: " + formatTime("%Y-%m-%d %H:%M:%S", started) + "\n";

    std::string system;
    // The description is optional: if it cannot be had, the line starts with what uname reports.
    try
    {
        system = utfConvert<std::string>(getOsDescription());
    }
    catch (...)
    {
    }
    utsname kernel{};
    if (::uname(&kernel) == 0)
        system += std::string(system.empty() ? "" : ", ") + kernel.sysname + " " + kernel.release + " " + kernel.machine;
    header += "System: " + system + ", glibc " + ::gnu_get_libc_version() + "\n";
    return header;
}

// Extra log entries cannot be raised from a static initialiser: they are recorded and the
// installation goes on without what failed.
template <class Function>
auto tryOrLog(Function function) -> decltype(function())
{
    try
    {
        return function();
    }
    catch (const FileError& e)
    {
        logExtraError(e.toString());
    }
    catch (const SysError& e)
    {
        logExtraError(e.toString());
    }
    // A failure gives an empty value, so callers test for an empty path or a default FileVersion.
    // Exceptions of other types pass through.
    return {};
}

// GCC announces a sanitizer by macros, Clang through __has_feature. The latter needs its own
// nested #if, as a compiler without it could not parse the call.
bool runningUnderSanitizer()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// The constant exists for the sake of its initialiser. It is true even when the installation was
// skipped or failed, so it must not be used to ask whether handlers are in place.
[[maybe_unused]] const bool crashHandlerInstalled = [] {
    if (!runningUnderSanitizer())
        try
        {
            installCrashHandler();
        }
        catch (...) // static initialisation: nothing may escape
        {
        }
    return true;
}();
}

PathString crashDumpFilePath()
{
    const std::string time = formatTime("%Y-%m-%d %H%M%S", getLocalTime());
    PathString name("CrashDump " + time + ".txt");

    const PathString processPath = tryOrLog([] { return getProcessPath(); });
    // Program name and version are put in front together; without a version the name starts at
    // "CrashDump".
    if (!processPath.empty())
        if (const FileVersion version = tryOrLog([&] { return getFileVersion(processPath); }); version != FileVersion())
            name = getItemName(processPath) + PathString(" " + std::to_string(version.major) + "." + std::to_string(version.minor) + " ") + name;

    const PathString desktop = tryOrLog([] { return getKnownFolderPath(KnownFolder::desktop); });
    if (!desktop.empty() && tryOrLog([&] { return getItemTypeIfExists(desktop); }) == ItemType::folder)
        return appendPath(desktop, name);

    const PathString config = tryOrLog([] { return getKnownFolderPath(KnownFolder::config); });
    if (!config.empty())
        return appendPath(appendPath(config, "Mirrorwright"), name);
    // A bare name is resolved at the crash, against the folder that is current then.
    return name;
}

void installCrashHandler()
{
    const PathString reportPath = crashDumpFilePath();
    const PathString processPath = tryOrLog([] { return getProcessPath(); });

    // The configuration folder may not exist yet at a crash: make it then, and its parent.
    char folders[2][PATH_MAX] = {};
    if (const std::optional<PathString> folder = getParentFolderPath(reportPath))
        if (tryOrLog([&] { return getItemTypeIfExists(*folder); }) != ItemType::folder)
        {
            // mkdir makes one level only, hence two entries: for "/home/u/.config/App/x.txt" they
            // are "/home/u/.config" and "/home/u/.config/App". Anything higher must exist already.
            if (const std::optional<PathString> parent = getParentFolderPath(*folder))
                copyInto(folders[0], PATH_MAX, toStdString(*parent));
            copyInto(folders[1], PATH_MAX, toStdString(*folder));
        }

    const std::string header = buildHeader(processPath);
    const std::string supportText = std::string("Please email this file to ") + supportAddress + " to resolve the problem.\n";

    // A handler running now would read half-written buffers: keep the signals away meanwhile.
    sigset_t fatal;
    // Kept so that signals the caller had blocked before are still blocked afterwards.
    sigset_t previous;
    ::sigemptyset(&fatal);
    for (const int signalNumber : fatalSignals)
        ::sigaddset(&fatal, signalNumber);
    ::pthread_sigmask(SIG_BLOCK, &fatal, &previous);
    if (reportPath.length() < PATH_MAX)
        copyInto(crashContext.reportPath, PATH_MAX, toStdString(reportPath));
    // Copies the whole array, so a repeated installation also clears folders that are no longer
    // needed.
    std::memcpy(crashContext.folderToCreate, folders, sizeof(folders));
    copyInto(crashContext.header, sizeof(crashContext.header), header);
    copyInto(crashContext.supportText, sizeof(crashContext.supportText), supportText);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);

    // The first backtrace loads the unwinder library; that must not happen inside the handler.
    void* frame = nullptr;
    ::backtrace(&frame, 1);

    // SA_ONSTACK below has an effect only in threads that have such a stack.
    installCrashSignalStack();

    struct sigaction action{};
    action.sa_sigaction = onFatalSignal;
    // SA_NODEFER: a crash inside the handler comes back to it, which then ends the process at once.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    ::sigemptyset(&action.sa_mask);
    // On a first installation the handlers go in only now, when the buffers they read are
    // complete.
    for (const int signalNumber : fatalSignals)
        ::sigaction(signalNumber, &action, nullptr);
    impl::setCrashHandlerInstalled();
}
}
