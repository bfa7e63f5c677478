// Reading whole folder trees of an SFTP server from the calling thread alone: every folder being
// read is a state machine bound to one SFTP channel; a scheduler hands queued folders to idle
// channels, opens connections (up to the parallel operation count: the first at once, the others on
// threads of their own while the scan goes on) and channels (up to the login's channels per
// connection) only while folders wait for one, steps every machine with non-blocking commands and
// waits in poll when none can go on. Folder and item errors go to the callbacks, which
// answer retry or ignore; a connection failure is a folder error of the base folder, and a retry goes
// on with the folders still queued. Exceptions of the callbacks pass through; before they leave, the
// commands in flight are completed.
//
//   "." and ".."                         => skipped
//   "", a name with '/' or NUL           => item error of the folder, the name is left out
//   server refuses to open a folder      => reportFolderError "Cannot open directory %x."
//   followed link to a folder above it   => reportItemError "Cannot read directory %x." / "Endless recursion."
//                                           (folders compared by the server's canonical path, REALPATH)
#pragma once

#include "afs/abstract.h"
#include "afs/sftp/sftp_login.h"

namespace mrq
{
void traverseSftpFolders(const SftpLogin& login, const AbstractFileSystem::TraverserWorkload& workload, size_t parallelOps);
}
