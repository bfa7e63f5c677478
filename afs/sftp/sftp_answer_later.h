// Requests sent on a shared session whose answers are taken later, so that the requests after them go
// out before those answers came back: the end of an upload (its last writes, the close and the time)
// while the next file opens, the rename that names the file while the next file's requests go out.
// The answers wait on the session, oldest first, and are taken when it next waits for another answer
// (SshSessionShared::takeWaitingAnswers) or by their own taker, which takes those before them first.
// libssh2 keeps one call of a kind under way: a request of a kind already waiting takes that earlier
// answer before it goes out.
//
//   answers taken         => the failure (if any) recorded, then onAnswered runs on the taking thread
//   answers nobody took   => the session is not used again once given back
#pragma once

#include "afs/sftp/sftp_request_train.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mrq
{
struct SftpAnswersLater
{
    std::vector<SftpRequest> requests;
    std::function<void(const SftpAnswersLater&)> onAnswered;
    bool answered = false;
    std::optional<std::wstring> failure; // the train's, other than a refusal
};

// Throws SysError when a request cannot even go out (the answers then count as taken).
std::shared_ptr<SftpAnswersLater> sendAnsweredLater(SshSessionShared& session, std::vector<SftpRequest> requests,
                                                    std::function<void(const SftpAnswersLater&)> onAnswered = nullptr);

// The waiting answers up to and including these.
void takeAnswersThrough(SshSessionShared& session, const SftpAnswersLater& answers);
// The same, then their failure (SysError) thrown; refusals stay with their requests.
void awaitAnswers(SshSessionShared& session, const SftpAnswersLater& answers);

// The session calls this for the oldest waiting answers it takes.
void takeAnswers(SshSessionShared& session, SftpAnswersLater& answers);
}
