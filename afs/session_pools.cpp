/*
 * Saves the cloud sessions at system shutdown and at back-end teardown; both paths send a
 * kiv::FileError to the extra log instead of letting it escape.
 */
#include "afs/session_pools.h"

#include "afs/init_backends.h"
#include "kiv/extra_log.h"
#include "kiv/file_error.h"
#include "kiv/shutdown.h"

namespace mrq
{
// The callback holds a bare this, so it must not run after the object is gone.
GdrivePersistentSessions::GdrivePersistentSessions(const PathString& sessionFolderPath)
    : sessionFolderPath_(sessionFolderPath), onSystemShutdown_(std::make_shared<std::function<void()>>([this] {
          try
          {
              saveActiveSessions();
          }
          catch (const kiv::FileError& e)
          {
              kiv::logExtraError(e.toString());
          }
      }))
{
    kiv::onSystemShutdownRegister(onSystemShutdown_);
}

void gdriveTeardown()
{
    if (const std::shared_ptr<GdrivePersistentSessions> sessions = globalGdriveSessions.get())
        try
        {
            sessions->saveActiveSessions();
        }
        catch (const kiv::FileError& e)
        {
            kiv::logExtraError(e.toString());
        }
    // The local shared_ptr has ended by here, so it does not keep the store alive.
    globalGdriveSessions.set(nullptr);
    globalHttpSessionManager.set(nullptr);
}
}
