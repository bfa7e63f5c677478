/*
 * Runs the body of stoppable threads and keeps a process-wide table of thread names. The body
 * publishes the thread's stop status through a thread-local pointer, which the header's
 * interruption points read; a stop request that escapes ends the thread, an escaping allocation
 * failure the process. A full name goes into a mutex-guarded map keyed by kernel thread id, a
 * shortened one to the kernel, and a thread-local owner erases the map entry as its thread ends.
 */
#include "kiv/thread.h"

#include "kiv/crash_handler.h"
#include "kiv/extra_log.h"
#include "kiv/globals.h"
#include "kiv/i18n.h"
#include "kiv/process_exit.h"
#include "kiv/utf.h"

#include <cstring>
#include <map>
#include <string>

#include <pthread.h>
#include <unistd.h>

namespace kiv
{
constinit thread_local impl::InterruptionStatus* impl::currentStatus = nullptr;

namespace
{
constinit Global<std::thread::id> globalMainThreadId;
const bool mainThreadIdRecorded = []
{
    registerGlobalExit<globalMainThreadId>();
    globalMainThreadId.set(std::make_unique<std::thread::id>(std::this_thread::get_id()));
    return true;
}();

void writeToStderr(std::string_view text)
{
    // A write may take only part of the text, so the loop drops what was taken and goes on; an
    // error or a zero count gives up the rest.
    while (!text.empty())
    {
        const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
        if (written <= 0)
            return;
        text.remove_prefix(static_cast<size_t>(written));
    }
}

// A worker thread must not call the toolkit (a box is the main thread's): the message goes to
// standard error and, through the extra log, into the error log file.
[[noreturn]] void exitOutOfMemory(const char* details) noexcept
{
    // Building the message allocates and may fail again, hence the fallback, which writes plain
    // character data only.
    try
    {
        const std::wstring caption = L"Mirrorwright \u2013 " + translate(L"Error");
        const std::wstring text = translate(L"Out of memory.") + L"\n\n" + utfConvert<std::wstring>(details);
        writeToStderr(utfConvert<std::string>(caption + L"\n" + text + L"\n"));
        logExtraError(text);
        impl::flushExtraLog();
    }
    catch (const std::bad_alloc&) // nothing left to build the message with: the untranslated text
    {
        writeToStderr("Mirrorwright \u2013 Error\nOut of memory.\n\n");
        writeToStderr(details);
        writeToStderr("\n");
    }
    terminateProcess(4);
}

// Full thread names by kernel thread id. Never destroyed: threads may still end, and leave the
// registry, while the static destructors run.
struct ThreadNameRegistry
{
    std::mutex lock;
    std::map<pid_t, PathString> names;
};

ThreadNameRegistry& threadNameRegistry()
{
    static ThreadNameRegistry& registry = *new ThreadNameRegistry;
    return registry;
}

// Takes the calling thread's entry out of the registry when the thread ends.
struct ThreadNameEntryOwner
{
    pid_t threadId = 0;

    ~ThreadNameEntryOwner()
    {
        if (threadId != 0)
        {
            ThreadNameRegistry& registry = threadNameRegistry();
            std::lock_guard guard(registry.lock);
            // The kernel reuses thread ids, so an entry left behind could name an unrelated later
            // thread.
            registry.names.erase(threadId);
        }
    }
};
thread_local ThreadNameEntryOwner threadNameEntryOwner;

size_t utf8SequenceStart(const PathString& str, size_t pos) // pos <= size
{
    // Bytes of the form 10xxxxxx continue a sequence: with the bytes 61 C3 A9, position 2 moves
    // back to 1, while 3, the end, stays.
    while (pos > 0 && pos < str.size() && (static_cast<unsigned char>(str.c_str()[pos]) & 0xC0) == 0x80)
        --pos;
    return pos;
}
}

void impl::runInterruptibleThreadBody(const std::shared_ptr<InterruptionStatus>& status, void (*invoke)(void*), void* function)
{
    if (crashHandlerInstalled())
        installCrashSignalStack();
    currentStatus = status.get();
    struct ResetStatus
    {
        // Runs on every way out of the body, so the raw pointer never outlasts the status that the
        // caller's shared_ptr keeps alive.
        ~ResetStatus() { currentStatus = nullptr; }
    } resetStatus;

    try
    {
        invoke(function);
    }
    catch (ThreadStopRequest&)
    {
    }
    catch (const std::bad_alloc& e)
    {
        exitOutOfMemory(e.what());
    }
}

InterruptibleThread& InterruptibleThread::operator=(InterruptibleThread&& other) noexcept
{
    if (this != &other)
    {
        // Must come before the moves: assigning to a std::thread that is still joinable calls
        // std::terminate.
        stopAndJoin();
        status_ = std::move(other.status_);
        thread_ = std::move(other.thread_);
    }
    return *this;
}

PathString shortenThreadNameForKernel(const PathString& name)
{
    constexpr size_t maxLength = 15; // TASK_COMM_LEN without the terminating zero
    constexpr size_t minPrefixKept = 4;
    if (name.size() <= maxLength)
        return name;

    const std::string_view view = name.view();
    // A bracketed suffix of up to 11 bytes is kept whole; a longer one falls through to the plain
    // cut. "Crash Watcher[1/1]" has a suffix of 5, which leaves 15 - 5 = 10 bytes for the prefix.
    if (view.back() == ']')
        if (const size_t bracket = view.rfind('['); bracket != std::string_view::npos)
            if (const size_t suffixLength = view.size() - bracket; suffixLength + minPrefixKept <= maxLength)
            {
                const size_t prefixLength = utf8SequenceStart(name, maxLength - suffixLength);
                return PathString(view.substr(0, prefixLength)) + view.substr(bracket);
            }

    return PathString(view.substr(0, utf8SequenceStart(name, maxLength)));
}

void setCurrentThreadName(const PathString& name)
{
    try
    {
        const pid_t threadId = ::gettid();
        {
            ThreadNameRegistry& registry = threadNameRegistry();
            std::lock_guard guard(registry.lock);
            registry.names.insert_or_assign(threadId, name);
        }
        // Set only after the insertion succeeded; touching this thread-local object also ensures
        // that its destructor runs when the thread ends.
        threadNameEntryOwner.threadId = threadId;

        ::pthread_setname_np(::pthread_self(), shortenThreadNameForKernel(name).c_str());
    }
    catch (const std::exception&) // allocation or mutex failure: the thread merely stays unnamed
    {
    }
}

PathString getThreadName(pid_t threadId)
{
    ThreadNameRegistry& registry = threadNameRegistry();
    std::lock_guard guard(registry.lock);
    const auto it = registry.names.find(threadId);
    // The name is copied while the lock is held, since the entry may vanish as soon as it is
    // released.
    return it != registry.names.end() ? it->second : PathString();
}

std::vector<ThreadNameEntry> getThreadNames()
{
    ThreadNameRegistry& registry = threadNameRegistry();
    std::lock_guard guard(registry.lock);
    std::vector<ThreadNameEntry> entries;
    entries.reserve(registry.names.size());
    for (const auto& [threadId, name] : registry.names)
        entries.push_back({threadId, name});
    return entries;
}

bool runningOnMainThread()
{
    // The local shared_ptr keeps the id alive through the comparison.
    const std::shared_ptr<std::thread::id> mainThreadId = globalMainThreadId.get();
    return !mainThreadId || *mainThreadId == std::this_thread::get_id();
}
}
