/*
 * Static objects set up the library counter and the exit handling of the session globals before
 * main runs. gdriveBackEnd then hands out a start-up function that fills the HTTPS and account
 * globals and a teardown function that empties them. Saving is reached from teardown and from the
 * system shutdown callback, both through saveSessionsLogged.
 */
#include "afs/gdrive_backend.h"

#include "kiv/extra_log.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/shutdown.h"

namespace mrq
{
constinit kiv::Global<UniSessionCounter> globalGdriveLibCounter;
namespace
{
// Must stay above the initializer, which is handed this holder: objects of one file are
// initialised in the order they are declared.
const bool gdriveLibCounterCreated = createLibCounter<globalGdriveLibCounter>();
UniInitializer gdriveLibInitializer(globalGdriveLibCounter);
}
constinit kiv::Global<HttpSessionManager> globalHttpSessionManager;
constinit kiv::Global<GdrivePersistentSessions> globalGdriveSessions;
namespace
{
const bool httpSessionManagerRegistered = kiv::registerGlobalExit<globalHttpSessionManager>();
const bool gdriveSessionsRegistered = kiv::registerGlobalExit<globalGdriveSessions>();

void saveSessionsLogged(GdrivePersistentSessions& sessions)
{
    try
    {
        sessions.saveActiveSessions();
    }
    catch (const kiv::FileError& e)
    {
        kiv::logExtraError(e.toString());
    }
}
}

// The callback holds a plain this pointer, which stays right because the class cannot be copied.
GdrivePersistentSessions::GdrivePersistentSessions(const PathString& sessionFolderPath)
    : sessionFolderPath_(sessionFolderPath), onSystemShutdown_(std::make_shared<std::function<void()>>([this] { saveSessionsLogged(*this); }))
{
    kiv::onSystemShutdownRegister(onSystemShutdown_);
}

BackEnd gdriveBackEnd()
{
    return {DeviceKind::gdrive,
            {acceptsScheme("gdrive:"), notAvailableInThisBuild(L"Google Drive is not available in this build.")},
            [](const BackEndFolders& folders) {
                globalHttpSessionManager.set(std::make_unique<HttpSessionManager>(kiv::appendPath(folders.resourceFolder, "cacert.pem")));
                globalGdriveSessions.set(std::make_unique<GdrivePersistentSessions>(kiv::appendPath(folders.configFolder, "GoogleDrive")));
            },
            [] {
                // Null when start-up never ran: nothing is saved then.
                if (const std::shared_ptr<GdrivePersistentSessions> sessions = globalGdriveSessions.get())
                    saveSessionsLogged(*sessions);
                globalGdriveSessions.set(nullptr);
                globalHttpSessionManager.set(nullptr);
            }};
}
}
