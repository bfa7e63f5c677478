// The process-wide session pools of the server and cloud back ends and the store of cloud sessions, in
// the form that start-up and program end need before those back ends exist: a pool starts empty, and
// with no sessions there is no cleaner thread to stop and nothing to close. The back ends fill these
// classes with their sessions. Nothing here fails except allocation.
#pragma once

#include "kiv/path_string.h"

#include <functional>
#include <memory>

namespace mrq
{
using kiv::PathString;

class FtpSessionManager; // afs/ftp_session_pool.h

class SftpSessionManager; // afs/sftp_session_pool.h

// HTTPS sessions of the cloud back end, checked against the certificate bundle file.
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

// Program end of the cloud back end: saves the sessions (a kiv::FileError goes to the extra log), then
// empties the session store and the HTTPS pool.
void gdriveTeardown();
}
