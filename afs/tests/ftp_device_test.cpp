// ctest-labels: net
#include "afs/ftp_device.h"

#include "afs/ftp_path_phrase.h"
#include "afs/ftp_session_pool.h"
#include "afs/init_backends.h"
#include "afs/tests/device_contract_suite.h"
#include "afs/tests/ftp_server_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <memory>

namespace mrq::test
{
namespace
{
using Setup = ProftpdServer::Setup;

// One server per set-up and test process, ended at exit.
ProftpdServer& server(Setup setup)
{
    static std::map<Setup, std::unique_ptr<ProftpdServer>> servers;
    // operator[] adds a null entry on first use, and it stays null if the constructor throws, so
    // the next call tries again.
    std::unique_ptr<ProftpdServer>& s = servers[setup];
    if (!s)
    {
        s = std::make_unique<ProftpdServer>(setup);
        // One session manager serves both set-ups, with the CA file of whichever server starts
        // first; one already set is kept.
        if (!globalFtpSessionManager.get())
            globalFtpSessionManager.set(std::make_unique<FtpSessionManager>(PathString(s->caFile())));
    }
    return *s;
}

FtpLogin loginOf(Setup setup)
{
    const ProftpdServer& s = server(setup);
    FtpLogin login;
    login.server = "127.0.0.1";
    login.port = s.port();
    login.user = PathString(s.user());
    login.password = PathString(s.password());
    login.useTls = setup == Setup::b;
    login.timeoutSec = 10;
    return login;
}

// A new folder in the login's home, owned by the server's user, as the disk sees it.
std::string makeDiskFolder(Setup setup, const std::string& name)
{
    const std::string path = server(setup).homeFolder() + "/" + name;
    ::mkdir(path.c_str(), 0755);
    // With mode 0755 only the owner may write, so the server's user must own the folder before a
    // test changes anything in it.
    if (::chown(path.c_str(), server(setup).fileOwner(), server(setup).fileOwner()) != 0)
        ADD_FAILURE() << "chown " << path;
    return path;
}

// The pid keeps parallel test processes apart and the counter the calls within one: process 4242
// gets t4242-1, then t4242-2.
std::string uniqueName()
{
    static int counter = 0;
    return "t" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

// GTEST_SKIP returns only from the function it stands in, which must be void, so the flag tells
// makeFolder to stop as well.
void skipUnlessProftpd(bool& skipped)
{
    const std::string reason = proftpdUnavailableReason();
    skipped = !reason.empty();
    if (skipped)
        GTEST_SKIP() << reason;
}

DeviceTestFolder makeFolder(Setup setup)
{
    bool skipped = false;
    skipUnlessProftpd(skipped);
    // A folder has to be returned even then: this one has a default login and an empty path, and
    // server() is not called for it.
    if (skipped)
        return DeviceTestFolder{AbstractPath(kiv::makeSharedRef<FtpFileSystem>(FtpLogin()), AfsPath()), nullptr};
    const std::string name = uniqueName();
    makeDiskFolder(setup, name);
    return DeviceTestFolder{AbstractPath(kiv::makeSharedRef<FtpFileSystem>(loginOf(setup)), AfsPath(PathString(name))), nullptr};
}
}

// The lambdas put off starting a server until a test asks for its folder, so registering the suite
// launches nothing.
INSTANTIATE_TEST_SUITE_P(Ftp, DeviceContract,
                         testing::Values(DeviceContractParam{"ProftpdMlsd", [] { return makeFolder(Setup::a); }, nullptr,
                                                             {.symlinks = true, .recycleBin = true}},
                                         DeviceContractParam{"ProftpdListTls", [] { return makeFolder(Setup::b); }, nullptr,
                                                             {.symlinks = true, .recycleBin = true, .modTime = true}}),
                         deviceContractName);
}
