// The FTP back end's registration and its process-wide state: the libcurl counter that keeps the
// library alive while FTP sessions live, and the session pool. The pool starts empty; with no sessions
// there is no cleaner thread to stop and nothing to close. Nothing here fails except allocation.
#pragma once

#include "afs/device_factory.h"
#include "afs/library_init.h"
#include "kiv/globals.h"

namespace mrq
{
class FtpSessionManager
{
public:
    FtpSessionManager() = default;
    FtpSessionManager(const FtpSessionManager&) = delete;
    FtpSessionManager& operator=(const FtpSessionManager&) = delete;
};

extern constinit kiv::Global<UniSessionCounter> globalFtpLibCounter;
extern constinit kiv::Global<FtpSessionManager> globalFtpSessionManager;

// "ftp:" phrases; start-up makes a new pool, teardown empties it (releasing its idle sessions' cookies).
BackEnd ftpBackEnd();
}
