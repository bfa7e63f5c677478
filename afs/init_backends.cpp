#include "afs/init_backends.h"

#include "afs/device_factory.h"
#include "afs/ftp_device.h"
#include "afs/ftp_session_pool.h"
#include "afs/image_decoder.h"
#include "afs/mtp.h"
#include "afs/mtp_libmtp.h"
#include "afs/sftp_device.h"
#include "afs/sftp_session_pool.h"

#include "kiv/extra_log.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/secret_store.h"
#include "kiv/sys_error.h"
#include "libcurl/curl_wrap.h"

#include <libssh2.h>
#include <unistd.h>

namespace kiv
{
namespace
{
// How many UniInitializer objects live: the first starts the libraries, the last releases them. Used
// during static initialisation and destruction, so nothing here needs a constructor.
constinit SpinLock initializerCountLock;
constinit int initializerCount = 0;

[[noreturn]] void throwNotAllowedDuringInitShutdown(std::string_view functionName)
{
    throw SysError(formatSystemErrorText(functionName, L"", L"Function call not allowed during init/shutdown."));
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

std::shared_ptr<UniCounterCookie> getLibsshCurlUnifiedInitCookie(Global<UniSessionCounter>& counterHolder)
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

UniInitializer::UniInitializer(Global<UniSessionCounter>& counterHolder) : counter_(counterHolder.get())
{
    KIV_CHECK_CONTRACT(counter_); // the back end creates its counter before this object

    bool first = false;
    {
        std::lock_guard guard(initializerCountLock);
        first = initializerCount++ == 0;
    }
    if (first)
    {
        initLibcurl();
        if (const int rc = ::libssh2_init(0); rc != 0) // later SSH sessions then fail on their own
            logExtraError(formatSystemErrorText("libssh2_init", L"", L"Error code " + std::to_wstring(rc)));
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
        tearDownLibcurl();
    }
}
}

namespace mrq
{
namespace
{
// Fills a back end's counter holder and registers its destruction at exit.
template <kiv::Global<kiv::UniSessionCounter>& counter>
bool createLibCounter()
{
    counter.set(std::make_unique<kiv::UniSessionCounter>());
    return kiv::registerGlobalExit<counter>();
}
}

// Static initialisation in this order; each holder registers its exit function before the next object,
// so static destruction runs in reverse: SFTP, cloud, FTP.
constinit kiv::Global<kiv::UniSessionCounter> globalFtpLibCounter;
namespace
{
const bool ftpLibCounterCreated = createLibCounter<globalFtpLibCounter>();
kiv::UniInitializer ftpLibInitializer(globalFtpLibCounter);
}
constinit kiv::Global<FtpSessionManager> globalFtpSessionManager;
namespace
{
const bool ftpSessionManagerRegistered = kiv::registerGlobalExit<globalFtpSessionManager>();
}

constinit kiv::Global<kiv::UniSessionCounter> globalGdriveLibCounter;
namespace
{
const bool gdriveLibCounterCreated = createLibCounter<globalGdriveLibCounter>();
kiv::UniInitializer gdriveLibInitializer(globalGdriveLibCounter);
}
constinit kiv::Global<HttpSessionManager> globalHttpSessionManager;
constinit kiv::Global<GdrivePersistentSessions> globalGdriveSessions;
namespace
{
const bool httpSessionManagerRegistered = kiv::registerGlobalExit<globalHttpSessionManager>();
const bool gdriveSessionsRegistered = kiv::registerGlobalExit<globalGdriveSessions>();
}

constinit kiv::Global<kiv::UniSessionCounter> globalSftpLibCounter;
namespace
{
const bool sftpLibCounterCreated = createLibCounter<globalSftpLibCounter>();
kiv::UniInitializer sftpLibInitializer(globalSftpLibCounter);
}
constinit kiv::Global<SftpSessionManager> globalSftpSessionManager;
namespace
{
const bool sftpSessionManagerRegistered = kiv::registerGlobalExit<globalSftpSessionManager>();
}

void initFileSystemBackEnds(const BackEndFolders& folders)
{
    // Stored passwords are sealed under the key file of the configuration folder.
    kiv::setSecretKeyFolder([configFolder = folders.configFolder] { return configFolder; });
    // Peers are checked against the bundle the installation ships, else against the system's store.
    const PathString caCertFile = kiv::appendPath(folders.resourceFolder, "cacert.pem");
    globalFtpSessionManager.set(std::make_unique<FtpSessionManager>(::access(caCertFile.c_str(), F_OK) == 0 ? caCertFile : PathString()));
    registerFtpBackEnd();
    globalSftpSessionManager.set(std::make_unique<SftpSessionManager>(SshHostKeyStore{kiv::appendPath(folders.configFolder, "known_hosts")}));
    registerSftpBackEnd();
    globalHttpSessionManager.set(std::make_unique<HttpSessionManager>(kiv::appendPath(folders.resourceFolder, "cacert.pem")));
    globalGdriveSessions.set(std::make_unique<GdrivePersistentSessions>(kiv::appendPath(folders.configFolder, "GoogleDrive")));
    setMtpDeviceLayer(createLibmtpDeviceLayer());
    setMtpImageDecoder(decodeImageData);
    setPathPhraseHandler(DeviceClass::mtp, {isMtpPathPhrase, createMtpItemPath});
}

void teardownFileSystemBackEnds()
{
    gdriveTeardown();
    globalSftpSessionManager.set(nullptr);
    globalFtpSessionManager.set(nullptr);
    setMtpDeviceLayer(nullptr); // the last user of a device session closes it
}
}
