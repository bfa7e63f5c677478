#include "afs/library_init.h"

#include "kiv/extra_log.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/sys_error.h"
#include "libcurl/curl_wrap.h"

#include <libssh2.h>

namespace mrq
{
namespace
{
// How many UniInitializer objects live: the first starts the libraries, the last releases them. Used
// during static initialisation and destruction, so nothing here needs a constructor.
constinit kiv::SpinLock initializerCountLock;
constinit int initializerCount = 0;

[[noreturn]] void throwNotAllowedDuringInitShutdown(std::string_view functionName)
{
    throw kiv::SysError(kiv::formatSystemErrorText(functionName, L"", L"Function call not allowed during init/shutdown."));
}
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
    return std::make_shared<UniCounterCookie>(counter);
}

UniInitializer::UniInitializer(kiv::Global<UniSessionCounter>& counterHolder) : counter_(counterHolder.get())
{
    KIV_CHECK_CONTRACT(counter_); // the back end creates its counter before this object

    bool first = false;
    {
        std::lock_guard guard(initializerCountLock);
        first = initializerCount++ == 0;
    }
    if (first)
    {
        kiv::initLibcurl();
        if (const int rc = ::libssh2_init(0); rc != 0) // later SSH sessions then fail on their own
            kiv::logExtraError(kiv::formatSystemErrorText("libssh2_init", L"", L"Error code " + std::to_wstring(rc)));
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
    {
        ::libssh2_exit();
        kiv::tearDownLibcurl();
    }
}
}
