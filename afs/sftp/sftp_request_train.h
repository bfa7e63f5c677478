// A train of SFTP requests on channel 0 of the calling thread's shared session: each request goes out
// without waiting for the answer of the one before, then the answers are taken in order, so that the
// train costs one round trip instead of one per request. Requests that ride together must keep their
// progress in separate libssh2 state (the writes and the close of one handle, one setstat, one
// rename): two of one kind would share it. A request goes out only once the one before is wholly
// handed to the connection: libssh2 takes no new packet while one is half sent. An answer may already
// sit in libssh2's buffers, read while another one was awaited: each request is asked again before
// any wait on the socket, and the wait is in the direction libssh2 names.
//
//   the server refuses a request (SFTP status) => that request's refusal; every other answer still taken
//   time-out, connection lost, other failure   => SysError naming the request awaited; session left pending
#pragma once

#include "afs/sftp/sftp_session_pool.h"

#include <optional>
#include <span>

namespace mrq
{
struct SftpRequest
{
    const char* functionName = nullptr;
    // One step of the libssh2 call: LIBSSH2_ERROR_EAGAIN until its answer is in; it is called again
    // with the same arguments until then.
    SshSession::Command command;
    std::optional<SysErrorSftpProtocol> refusal; // the server's status, when it refused
    bool answered = false; // also refused: its command is not called again
};

void runSftpRequestTrain(SshSessionShared& session, std::span<SftpRequest> requests);

// Only until every request is wholly out, or answered already (then true); a later train of the same
// requests takes the answers.
bool sendSftpRequests(SshSessionShared& session, std::span<SftpRequest> requests);
}
