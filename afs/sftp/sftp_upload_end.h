// The end of an upload (its last writes, the close and the time) left under way on the thread's shared
// session for the move that names the file next: the move claims it by the file's server path, and its
// rename goes out only once every answer of that end came back good. The pool keeps the end for the
// thread and the server until the claim, also when the thread gets another session meanwhile (the one
// of the end failed); the end keeps the session its answers wait on, for the claimer.
//
//   answers taken before the claim => the claim finds the outcome (failure: what finalize would throw)
//   claimed while answers wait     => onGood runs when they are taken, and only if the end is good
//   only the time refused          => the end is good; errorModTime is what finalize would have returned
//   no end of that path waiting    => the claim gives none
//   no pool (shutdown)             => leaving the end throws SysError: nothing could name the file
#pragma once

#include "afs/sftp/sftp_answer_later.h"
#include "kiv/file_error.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mrq
{
// What the answers of an end say, as finalize would have told it: the error it would throw, else the
// time's error it would return.
struct SftpEndVerdict
{
    std::optional<kiv::FileError> failure;
    std::optional<kiv::FileError> errorModTime;
};

struct SftpUploadEnd
{
    std::string serverPath;
    std::shared_ptr<SftpAnswersLater> answers;
    SftpEndVerdict verdict; // once answered
    std::function<void()> onGood;
    std::shared_ptr<SshSessionShared> heldSession; // the answers' session: for the claimer, until they are taken
};

// judge: the verdict once the answers are in. Throws SysError when a request cannot even go out.
void leaveUploadEndForMove(const std::shared_ptr<SshSessionShared>& session, const std::string& serverPath,
                           std::vector<SftpRequest> requests, std::function<SftpEndVerdict(const SftpAnswersLater&)> judge);

// The calling thread's end of that file on the login's server, with its session (heldSession) unless
// its answers were taken already.
std::shared_ptr<SftpUploadEnd> claimUploadEnd(const SftpLogin& login, const std::string& serverPath);
}
