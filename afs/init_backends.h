// Process-wide state of the storage back ends. Static initialisation starts libcurl and libssh2 once
// for the whole process (one counted initialisation object per remote back end: FTP, cloud, SFTP);
// every object that uses them holds a cookie of its back end's counter, and program end waits for the
// last cookie before the libraries are released. The application's start-up creates the session pools
// with initFileSystemBackEnds, its exit handler drops them with teardownFileSystemBackEnds.
// Errors: kiv::SysError for a cookie asked for while its counter is not there or no longer active.
//
//   cookie while the counter holder is empty (before start-up, after its destruction)
//       => "Function call not allowed during init/shutdown. [getLibsshCurlUnifiedInitCookie]"
//   cookie after the back end's initialisation object has ended
//       => "Function call not allowed during init/shutdown. [UniSessionCounter::inc]"
#pragma once

#include "afs/session_pools.h"
#include "kiv/globals.h"
#include "kiv/path_string.h"
#include "kiv/sys_error.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace kiv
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

std::shared_ptr<UniCounterCookie> getLibsshCurlUnifiedInitCookie(Global<UniSessionCounter>& counterHolder);

// Keeps libcurl and libssh2 initialised while at least one of these lives, and the back end's counter
// active. Its end refuses new cookies and waits until the back end's last cookie is released.
class UniInitializer
{
public:
    explicit UniInitializer(Global<UniSessionCounter>& counterHolder);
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
}

namespace mrq
{
struct BackEndFolders
{
    PathString resourceFolder; // the certificate bundle "cacert.pem" is in it
    PathString configFolder;   // the cloud sessions are kept in its "GoogleDrive" folder, SSH host keys in "known_hosts"
};

// Replaces every session pool and the cloud session store with new empty ones; the previous objects
// are released. Plugs the FTP, SFTP and portable-device back ends into the device factory and starts
// libmtp; secrets stored from now on are sealed under the configuration folder's key file. A failing
// constructor's exception passes on (the start-up logs it and goes on).
void initFileSystemBackEnds(const BackEndFolders& folders);

// Program end, after all work has ended: the cloud teardown (its sessions saved), then the SFTP and
// the FTP pool emptied, which releases the cookies of their idle sessions, then the portable devices'
// sessions.
void teardownFileSystemBackEnds();

// The holders, in the order static initialisation fills them.
extern constinit kiv::Global<kiv::UniSessionCounter> globalFtpLibCounter;
extern constinit kiv::Global<FtpSessionManager> globalFtpSessionManager;
extern constinit kiv::Global<kiv::UniSessionCounter> globalGdriveLibCounter;
extern constinit kiv::Global<HttpSessionManager> globalHttpSessionManager;
extern constinit kiv::Global<GdrivePersistentSessions> globalGdriveSessions;
extern constinit kiv::Global<kiv::UniSessionCounter> globalSftpLibCounter;
extern constinit kiv::Global<SftpSessionManager> globalSftpSessionManager;
}
