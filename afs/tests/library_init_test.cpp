// ctest-labels: tsan
#include "afs/device_factory.h"
#include "afs/ftp/ftp_backend.h"
#include "afs/gdrive/gdrive_backend.h"
#include "afs/gdrive/gdrive_https.h"
#include "afs/gdrive/gdrive_session_store.h"
#include "afs/library_init.h"
#include "afs/mtp/mtp_backend.h"
#include "afs/mtp/mtp_device.h"
#include "afs/sftp/sftp_backend.h"
#include "afs/sftp/sftp_session_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace mrq;

namespace
{
constinit kiv::Global<UniSessionCounter> testLibCounter;
constinit kiv::Global<UniSessionCounter> destroyedLibCounter;

std::wstring cookieError(kiv::Global<UniSessionCounter>& holder)
{
    try
    {
        getLibsshCurlUnifiedInitCookie(holder);
    }
    catch (const kiv::SysError& e)
    {
        return e.toString();
    }
    return L"";
}
}

TEST(UniSessionCounter, cookiesOutsideTheLibraryLifetimeAreRefused)
{
    // the holder of the back end is empty: before static initialisation or after static destruction
    destroyedLibCounter.destroyAtExit();
    destroyedLibCounter.set(std::make_unique<UniSessionCounter>()); // kept nothing: it is destroyed
    EXPECT_EQ(cookieError(destroyedLibCounter), L"Function call not allowed during init/shutdown. [getLibsshCurlUnifiedInitCookie]");

    testLibCounter.set(std::make_unique<UniSessionCounter>());
    EXPECT_EQ(cookieError(testLibCounter), L"Function call not allowed during init/shutdown. [UniSessionCounter::inc]"); // not yet active
    {
        UniInitializer initializer(testLibCounter);
        EXPECT_EQ(cookieError(testLibCounter), L"");
    }
    // the initialisation object has ended
    EXPECT_EQ(cookieError(testLibCounter), L"Function call not allowed during init/shutdown. [UniSessionCounter::inc]");
    EXPECT_EQ(testLibCounter.get()->count, 0);

    // the back ends' own counters are active from static initialisation on
    for (kiv::Global<UniSessionCounter>* holder : {&globalFtpLibCounter, &globalGdriveLibCounter, &globalSftpLibCounter})
        EXPECT_EQ(cookieError(*holder), L"");
}

TEST(UniSessionCounter, endOfTheInitializerWaitsForTheLastCookie)
{
    testLibCounter.set(std::make_unique<UniSessionCounter>());
    std::optional<UniInitializer> initializer;
    initializer.emplace(testLibCounter);

    std::shared_ptr<UniCounterCookie> cookie = getLibsshCurlUnifiedInitCookie(testLibCounter);
    EXPECT_EQ(testLibCounter.get()->count, 1);

    std::atomic<bool> released{false};
    std::thread session([&released, cookie = std::move(cookie)]() mutable {
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the end has to wait for this
        released = true;
        cookie.reset();
    });
    initializer.reset();
    EXPECT_TRUE(released.load());
    EXPECT_EQ(testLibCounter.get()->count, 0);
    session.join();
}

// A job without remote folders never loads the libraries: the first session does.
TEST(UniSessionCounter, firstCookieLoadsTheLibraries)
{
    const auto isLoaded = [](const char* soname) { return ::dlopen(soname, RTLD_LAZY | RTLD_NOLOAD) != nullptr; };
    if (isLoaded("libcurl.so.4"))
        GTEST_SKIP() << "an earlier test of this process loaded libcurl";
    EXPECT_FALSE(isLoaded("libssh2.so.1"));
    const std::shared_ptr<UniCounterCookie> cookie = getLibsshCurlUnifiedInitCookie(globalSftpLibCounter);
    EXPECT_TRUE(isLoaded("libcurl.so.4"));
    EXPECT_TRUE(isLoaded("libssh2.so.1"));
}

// The whole road of a process: a session of the FTP back end still alive when main returns holds up the
// static destruction until it ends.
TEST(UniSessionCounter, programEndWaitsForALiveCookie)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0)
    {
        ::close(fds[0]);
        std::thread([fd = fds[1], cookie = getLibsshCurlUnifiedInitCookie(globalFtpLibCounter)]() mutable {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const bool written = ::write(fd, "released", 8) == 8;
            cookie.reset();
            static_cast<void>(written);
        }).detach();
        std::exit(0); // runs the static destructors
    }
    ::close(fds[1]);
    std::string received;
    char buffer[16];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof(buffer))) > 0;)
        received.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(received, "released");
}

TEST(InitFileSystemBackEnds, secondStartUpReplacesThePoolsAndTeardownEmptiesThem)
{
    // as the main program registers them
    for (const BackEnd& backEnd : {ftpBackEnd(), sftpBackEnd(), gdriveBackEnd(), mtpBackEnd()})
        registerBackEnd(backEnd);
    initFileSystemBackEnds({"/opt/mw/Resources", "/home/me/.config/Mirrorwright"});
    const std::weak_ptr<FtpSessionManager> ftp = globalFtpSessionManager.get();
    const std::weak_ptr<SftpSessionManager> sftp = globalSftpSessionManager.get();
    const std::weak_ptr<GdriveHttpsPool> http = globalGdriveHttpsPool.get();
    const std::weak_ptr<GdriveSessionStore> gdrive = globalGdriveSessionStore.get();
    ASSERT_FALSE(ftp.expired() || sftp.expired() || http.expired() || gdrive.expired());
    EXPECT_EQ(http.lock()->getCaCertFilePath(), ""); // no bundle in the resources: the system's store
    EXPECT_EQ(gdrive.lock()->getSessionFolder(), "/home/me/.config/Mirrorwright/GoogleDrive");
    EXPECT_TRUE(getMtpDeviceLayer()); // the layer is there; libmtp starts at its first device access
    EXPECT_EQ(AbstractFileSystem::getDisplayPath(createAbstractPath("mtp:Phone\\Card")), L"mtp:/Phone/Card");
    EXPECT_EQ(AbstractFileSystem::getDisplayPath(createAbstractPath(" GDRIVE:\\a@b.c:Team\\x")), L"gdrive:/a@b.c:Team/x");
    EXPECT_EQ(sftp.lock()->getHostKeyStore().knownHostsFilePath, "/home/me/.config/Mirrorwright/known_hosts");

    initFileSystemBackEnds({"/other/Resources", "/other/config"});
    EXPECT_TRUE(ftp.expired() && sftp.expired() && http.expired() && gdrive.expired()); // the first ones are released
    ASSERT_TRUE(globalFtpSessionManager.get() && globalSftpSessionManager.get() && globalGdriveHttpsPool.get() &&
                globalGdriveSessionStore.get());
    EXPECT_EQ(globalGdriveSessionStore.get()->getSessionFolder(), "/other/config/GoogleDrive");

    teardownFileSystemBackEnds();
    EXPECT_FALSE(globalFtpSessionManager.get() || globalSftpSessionManager.get() || globalGdriveHttpsPool.get() ||
                 globalGdriveSessionStore.get());
    EXPECT_FALSE(getMtpDeviceLayer());
}
