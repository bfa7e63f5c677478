#include "afs/sftp_backend.h"

#include "afs/sftp_device.h"
#include "afs/sftp_phrase.h"
#include "afs/sftp_session_pool.h"
#include "kiv/file_path.h"

namespace mrq
{
// Static initialisation in this order; each holder registers its exit function before the next object,
// so static destruction ends the initialiser (waiting for the last cookie) before the counter.
constinit kiv::Global<UniSessionCounter> globalSftpLibCounter;
namespace
{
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
            {acceptsScheme("sftp:"), notAvailableInThisBuild(L"SFTP is not available in this build.")},
            startUp,
            [] { globalSftpSessionManager.set(nullptr); }};
}
}
