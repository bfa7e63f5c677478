#include "afs/library_init.h"

#include "kiv/extra_log.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/sys_error.h"
#include "libcurl/curl_wrap.h"

#include <array>
#include <mutex>
#include <utility>

namespace mrq
{
namespace
{
// How many UniInitializer objects live: the first starts the libraries, the last releases them. Used
// during static initialisation and destruction, so nothing here needs a constructor.
constinit kiv::SpinLock initializerCountLock;
constinit int initializerCount = 0;

// The libraries start with the first session, not with the program: a job without remote folders never
// loads them. Each starts at most once; the last UniInitializer releases only what was started.
constinit std::mutex librariesStartLock;
constinit bool librariesStartTried = false;
// Filled during static initialisation, before any thread, and read under librariesStartLock.
constinit std::array<SessionLibrary, 4> sessionLibraries{};
constinit std::array<bool, 4> sessionLibraryStarted{};

void startLibrariesOnce()
{
    std::lock_guard guard(librariesStartLock);
    if (librariesStartTried)
        return;
    librariesStartTried = true;
    kiv::initLibcurl();
    for (size_t i = 0; i < sessionLibraries.size() && sessionLibraries[i].start; ++i)
        try
        {
            sessionLibraries[i].start();
            sessionLibraryStarted[i] = true;
        }
        catch (const kiv::SysError& e) // libssh2 cannot be loaded: FTP and the cloud work without it
        {
            kiv::logExtraError(e.toString());
        }
}

void releaseStartedLibraries()
{
    std::lock_guard guard(librariesStartLock);
    if (!librariesStartTried)
        return;
    for (size_t i = sessionLibraries.size(); i-- > 0;)
        if (std::exchange(sessionLibraryStarted[i], false))
            sessionLibraries[i].end();
    kiv::tearDownLibcurl();
    librariesStartTried = false;
}

[[noreturn]] void throwNotAllowedDuringInitShutdown(std::string_view functionName)
{
    throw kiv::SysError(kiv::formatSystemErrorText(functionName, L"", L"Function call not allowed during init/shutdown."));
}
}

bool addSessionLibrary(const SessionLibrary& library)
{
    std::lock_guard guard(librariesStartLock);
    for (SessionLibrary& slot : sessionLibraries)
        if (!slot.start)
        {
            slot = library;
            return true;
        }
    KIV_CHECK_CONTRACT(false); // more libraries than slots
    return false;
}

UniCounterCookie::~UniCounterCookie()
{
    {
        std::lock_guard guard(counter_->lock);
        --counter_->count;
    }
    counter_->changed.notify_all();
}

std::shared_ptr<UniCounterCookie> getLibsshCurlUnifiedInitCookie(kiv::Global<UniSessionCounter>& counterHolder)
{
    const std::shared_ptr<UniSessionCounter> counter = counterHolder.get();
    if (!counter)
        throwNotAllowedDuringInitShutdown("getLibsshCurlUnifiedInitCookie");
    {
        std::lock_guard guard(counter->lock);
        if (!counter->active)
            throwNotAllowedDuringInitShutdown("UniSessionCounter::inc");
        ++counter->count;
    }
    counter->changed.notify_all();
    auto cookie = std::make_shared<UniCounterCookie>(counter);
    startLibrariesOnce(); // the counted cookie keeps the program's end from releasing them meanwhile
    return cookie;
}

UniInitializer::UniInitializer(kiv::Global<UniSessionCounter>& counterHolder) : counter_(counterHolder.get())
{
    KIV_CHECK_CONTRACT(counter_); // the back end creates its counter before this object

    {
        std::lock_guard guard(initializerCountLock);
        ++initializerCount;
    }

    std::lock_guard guard(counter_->lock);
    counter_->active = true;
}

UniInitializer::~UniInitializer()
{
    {
        std::unique_lock lock(counter_->lock);
        counter_->active = false;
        // Sessions still alive at program end hold the libraries: they must end first.
        counter_->changed.wait(lock, [this] { return counter_->count == 0; });
    }

    bool last = false;
    {
        std::lock_guard guard(initializerCountLock);
        last = --initializerCount == 0;
    }
    if (last)
        releaseStartedLibraries();
}
}
