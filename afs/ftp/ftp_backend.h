// The FTP back end's registration and its process-wide state: the libcurl counter that keeps the
// library alive while FTP sessions live, and the session pool. The pool starts empty; with no sessions
// there is no cleaner thread to stop and nothing to close. Nothing here fails except allocation.
//
//   "<resources>/cacert.pem" present => peers checked against it     missing => the system's store
#pragma once

#include "afs/device_factory.h"
#include "afs/library_init.h"
#include "kiv/globals.h"

namespace mrq
{
class FtpSessionManager; // afs/ftp/ftp_session_pool.h

extern constinit kiv::Global<UniSessionCounter> globalFtpLibCounter;
extern constinit kiv::Global<FtpSessionManager> globalFtpSessionManager;

// "ftp:" phrases: until start-up "FTP is not available in this build.", then the back end's own.
// Start-up seals stored passwords from now on under the configuration folder's key file and makes a
// new pool, checking peers against the installation's bundle "cacert.pem" when the resource folder
// holds one, else against the system's store; teardown empties the pool (cancelling the logins still
// under way on its opener threads, releasing its idle sessions' cookies).
BackEnd ftpBackEnd();
}
