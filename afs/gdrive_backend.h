// The cloud back end's registration and its process-wide state: the libcurl counter, the pool of HTTPS
// sessions (checked against the certificate bundle "cacert.pem" of the resource folder) and the store
// of signed-in accounts (files in the "GoogleDrive" folder of the configuration folder). Both start
// empty. A failed save at program end or system shutdown goes to the extra log, never further.
#pragma once

#include "afs/device_factory.h"
#include "afs/library_init.h"
#include "kiv/globals.h"
#include "kiv/path_string.h"

#include <functional>
#include <memory>

namespace mrq
{
class HttpSessionManager
{
public:
    explicit HttpSessionManager(const PathString& caCertFilePath) : caCertFilePath_(caCertFilePath) {}
    HttpSessionManager(const HttpSessionManager&) = delete;
    HttpSessionManager& operator=(const HttpSessionManager&) = delete;

    const PathString& getCaCertFilePath() const { return caCertFilePath_; }

private:
    const PathString caCertFilePath_;
};

// The signed-in cloud accounts, kept as files in one folder. Saves them when the system shuts down
// (the registration ends with the object).
class GdrivePersistentSessions
{
public:
    explicit GdrivePersistentSessions(const PathString& sessionFolderPath);
    GdrivePersistentSessions(const GdrivePersistentSessions&) = delete;
    GdrivePersistentSessions& operator=(const GdrivePersistentSessions&) = delete;

    const PathString& getSessionFolderPath() const { return sessionFolderPath_; }

    // Writes every account's session; throws kiv::FileError. No accounts yet: nothing to write.
    void saveActiveSessions() {}

private:
    const PathString sessionFolderPath_;
    const std::shared_ptr<std::function<void()>> onSystemShutdown_;
};

extern constinit kiv::Global<UniSessionCounter> globalGdriveLibCounter;
extern constinit kiv::Global<HttpSessionManager> globalHttpSessionManager;
extern constinit kiv::Global<GdrivePersistentSessions> globalGdriveSessions;

// "gdrive:" phrases; start-up makes a new HTTPS pool and session store, teardown saves the sessions,
// then empties the store and the pool.
BackEnd gdriveBackEnd();
}
