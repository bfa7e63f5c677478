#include "afs/sftp/sftp_backend.h"

#include "afs/sftp/sftp_device.h"
#include "afs/sftp/sftp_phrase.h"
#include "afs/sftp/sftp_session_pool.h"
#include "kiv/extra_log.h"
#include "kiv/file_path.h"
#include "kiv/sys_error.h"

#include <libssh2.h>

namespace mrq
{
// Static initialisation in this order; each holder registers its exit function before the next object,
// so static destruction ends the initialiser (waiting for the last cookie) before the counter.
constinit kiv::Global<UniSessionCounter> globalSftpLibCounter;
namespace
{
void startLibssh2()
{
    if (const int rc = ::libssh2_init(0); rc != 0) // later SSH sessions then fail on their own
        kiv::logExtraError(kiv::formatSystemErrorText("libssh2_init", L"", L"Error code " + std::to_wstring(rc)));
}
const bool libssh2Added = addSessionLibrary({startLibssh2, [] { ::libssh2_exit(); }});
const bool sftpLibCounterCreated = createLibCounter<globalSftpLibCounter>();
UniInitializer sftpLibInitializer(globalSftpLibCounter);
}
constinit kiv::Global<SftpSessionManager> globalSftpSessionManager;
namespace
{
const bool sftpSessionManagerRegistered = kiv::registerGlobalExit<globalSftpSessionManager>();
}

namespace
{
void startUp(const BackEndFolders& folders)
{
    globalSftpSessionManager.set(std::make_unique<SftpSessionManager>(SshHostKeyStore{kiv::appendPath(folders.configFolder, "known_hosts")}));
    registerBackEnd({DeviceKind::sftp, {isSftpPathPhrase, parseSftpPathPhrase}, startUp, [] { globalSftpSessionManager.set(nullptr); }});
}
}

BackEnd sftpBackEnd()
{
    return {DeviceKind::sftp,
            unavailablePhrases(DeviceKind::sftp),
            startUp,
            [] { globalSftpSessionManager.set(nullptr); }};
}
}
