// A request sent on a shared session whose answer is taken later, so that the requests after it go
// out before that answer came back (the rename that names a finished upload while the next file
// opens). One such answer waits per session at a time: sending the next one first takes it, and its
// outcome stays for its own taker.
//
//   taker called once the answer is in => returns, or throws the refusal (SysErrorSftpProtocol) or
//                                         the failure (SysError) as a waiting call would
//   taker dropped uncalled             => the session is not used again once given back
#pragma once

#include "afs/sftp/sftp_request_train.h"

#include <functional>
#include <memory>

namespace mrq
{
// Throws SysError when the request cannot even go out; the taker keeps the session.
std::function<void()> sendAnsweredLater(const std::shared_ptr<SshSessionShared>& session, SftpRequest request);
}
