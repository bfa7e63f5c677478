// The end of an upload (its last writes, the close and the time) left under way on the thread's shared
// session for the move that names the file next: the move claims it by the file's server path, and its
// rename goes out only once every answer of that end came back good. Until the claim the end keeps its
// session, so that the move finds it there.
//
//   answers taken before the claim => the claim finds the outcome (failure: what finalize would throw)
//   claimed while answers wait     => onGood runs when they are taken, and only if the end is good
//   only the time refused          => the end is good; errorModTime is what finalize would have returned
//   no end of that path waiting    => the claim gives none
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
    std::shared_ptr<SshSessionShared> heldSession; // until the claim, or the answers when they come first
};

// judge: the verdict once the answers are in. Throws SysError when a request cannot even go out.
void leaveUploadEndForMove(const std::shared_ptr<SshSessionShared>& session, const std::string& serverPath,
                           std::vector<SftpRequest> requests, std::function<SftpEndVerdict(const SftpAnswersLater&)> judge);

std::shared_ptr<SftpUploadEnd> claimUploadEnd(SshSessionShared& session, const std::string& serverPath);
}
