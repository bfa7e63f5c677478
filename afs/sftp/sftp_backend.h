// The SFTP back end's registration and its process-wide state: the libssh2 counter that keeps the
// library alive while SFTP sessions live, and the session pool. The pool starts empty; with no sessions
// there is no cleaner thread to stop and nothing to close. Nothing here fails except allocation.
#pragma once

#include "afs/device_factory.h"
#include "afs/library_init.h"
#include "kiv/globals.h"

namespace mrq
{
class SftpSessionManager; // afs/sftp/sftp_session_pool.h

extern constinit kiv::Global<UniSessionCounter> globalSftpLibCounter;
extern constinit kiv::Global<SftpSessionManager> globalSftpSessionManager;

// "sftp:" phrases: until start-up "SFTP is not available in this build.", then the back end's own.
// Start-up makes a new pool (host keys recorded in "known_hosts" of the configuration folder),
// teardown empties it (releasing its idle sessions' cookies).
BackEnd sftpBackEnd();
}
