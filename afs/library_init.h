// The lifetime of libcurl and libssh2 in the process. Each remote back end's static initialisation
// creates a counter and one counted initialisation object (FTP, cloud, SFTP). Every object that uses
// the libraries holds a cookie of its back end's counter; the first cookie of the process starts them
// (a job without remote folders never loads them), and program end waits for the last cookie before the
// last initialisation object releases what was started.
// Errors: kiv::SysError for a cookie asked for while its counter is not there or no longer active.
//
//   cookie while the counter holder is empty (before start-up, after its destruction)
//       => "Function call not allowed during init/shutdown. [getLibsshCurlUnifiedInitCookie]"
//   cookie after the back end's initialisation object has ended
//       => "Function call not allowed during init/shutdown. [UniSessionCounter::inc]"
#pragma once

#include "kiv/globals.h"
#include "kiv/path_string.h"
#include "kiv/sys_error.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace mrq
{
struct UniSessionCounter
{
    std::mutex lock;
    int32_t count = 0;   // live cookies
    bool active = false; // new cookies may be handed out
    std::condition_variable changed;
};

// One unit of a counter's count, for the lifetime of an object that uses libcurl or libssh2.
class UniCounterCookie
{
public:
    explicit UniCounterCookie(const std::shared_ptr<UniSessionCounter>& counter) : counter_(counter) {} // counted already
    ~UniCounterCookie();
    UniCounterCookie(const UniCounterCookie&) = delete;
    UniCounterCookie& operator=(const UniCounterCookie&) = delete;

private:
    const std::shared_ptr<UniSessionCounter> counter_;
};

std::shared_ptr<UniCounterCookie> getLibsshCurlUnifiedInitCookie(kiv::Global<UniSessionCounter>& counterHolder);

// A library that the first cookie starts after libcurl and the last initialisation object ends before
// it: libssh2, which the SFTP back end brings with it and names here during its static initialisation,
// so that the core links no SSH code. start may throw kiv::SysError (the library cannot be loaded):
// logged, and end is then not called. Names given after the first cookie wait for the next start.
struct SessionLibrary
{
    void (*start)() = nullptr;
    void (*end)() = nullptr;
};
bool addSessionLibrary(const SessionLibrary& library);

// Keeps the back end's counter active while it lives, and libcurl and libssh2, once a cookie started
// them, initialised while at least one of these lives. Its end refuses new cookies and waits until the
// back end's last cookie is released.
class UniInitializer
{
public:
    explicit UniInitializer(kiv::Global<UniSessionCounter>& counterHolder);
    ~UniInitializer();
    UniInitializer(const UniInitializer&) = delete;
    UniInitializer& operator=(const UniInitializer&) = delete;

private:
    const std::shared_ptr<UniSessionCounter> counter_;
};

// Linux has no COM: the thread needs no preparation, so this object does nothing. Kept so that the
// portable-device and shell code keeps its per-thread start-up in one place.
class ComInitializer
{
public:
    ComInitializer() = default;
    ComInitializer(const ComInitializer&) = delete;
    ComInitializer& operator=(const ComInitializer&) = delete;
};

// Fills a back end's counter holder and registers its destruction at exit; the back end's
// UniInitializer follows it in the same translation unit.
template <kiv::Global<UniSessionCounter>& counter>
bool createLibCounter()
{
    counter.set(std::make_unique<UniSessionCounter>());
    return kiv::registerGlobalExit<counter>();
}
}
