#include "afs/ftp_backend.h"

namespace mrq
{
// Static initialisation in this order; each holder registers its exit function before the next object,
// so static destruction ends the initialiser (waiting for the last cookie) before the counter.
constinit kiv::Global<UniSessionCounter> globalFtpLibCounter;
namespace
{
const bool ftpLibCounterCreated = createLibCounter<globalFtpLibCounter>();
UniInitializer ftpLibInitializer(globalFtpLibCounter);
}
constinit kiv::Global<FtpSessionManager> globalFtpSessionManager;
namespace
{
const bool ftpSessionManagerRegistered = kiv::registerGlobalExit<globalFtpSessionManager>();
}

BackEnd ftpBackEnd()
{
    return {DeviceKind::ftp,
            {acceptsScheme("ftp:"), notAvailableInThisBuild(L"FTP is not available in this build.")},
            [](const BackEndFolders&) { globalFtpSessionManager.set(std::make_unique<FtpSessionManager>()); },
            [] { globalFtpSessionManager.set(nullptr); }};
}
}
