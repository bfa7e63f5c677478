#include "afs/sftp_backend.h"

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

BackEnd sftpBackEnd()
{
    return {DeviceKind::sftp,
            {acceptsScheme("sftp:"), notAvailableInThisBuild(L"SFTP is not available in this build.")},
            [](const BackEndFolders&) { globalSftpSessionManager.set(std::make_unique<SftpSessionManager>()); },
            [] { globalSftpSessionManager.set(nullptr); }};
}
}
