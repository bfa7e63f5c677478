#include "afs/ftp/ftp_backend.h"

#include "afs/ftp/ftp_device.h"
#include "afs/ftp/ftp_path_phrase.h"
#include "afs/ftp/ftp_session_pool.h"
#include "kiv/file_path.h"
#include "kiv/secret_store.h"

#include <unistd.h>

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

namespace
{
void startUp(const BackEndFolders& folders)
{
    kiv::setSecretKeyFolder([configFolder = folders.configFolder] { return configFolder; });
    const PathString caCertFile = kiv::appendPath(folders.resourceFolder, "cacert.pem");
    globalFtpSessionManager.set(std::make_unique<FtpSessionManager>(::access(caCertFile.c_str(), F_OK) == 0 ? caCertFile : PathString()));
    registerBackEnd({DeviceKind::ftp, {isFtpPathPhrase, parseFtpPathPhrase}, startUp, [] { globalFtpSessionManager.set(nullptr); }});
}
}

BackEnd ftpBackEnd()
{
    return {DeviceKind::ftp,
            unavailablePhrases(DeviceKind::ftp),
            startUp,
            [] { globalFtpSessionManager.set(nullptr); }};
}
}
