#include "afs/sftp/sftp_upload_end.h"

#include <utility>

namespace mrq
{
void leaveUploadEndForMove(const std::shared_ptr<SshSessionShared>& session, const std::string& serverPath,
                           std::vector<SftpRequest> requests, std::function<SftpEndVerdict(const SftpAnswersLater&)> judge)
{
    const auto end = std::make_shared<SftpUploadEnd>();
    end->serverPath = serverPath;
    end->heldSession = session;
    // The answers hold the end weakly: an end nobody claims any more is judged by no one.
    end->answers = sendAnsweredLater(*session, std::move(requests), [weakEnd = std::weak_ptr(end), judge = std::move(judge)](const SftpAnswersLater& answers)
    {
        const std::shared_ptr<SftpUploadEnd> judged = weakEnd.lock();
        if (!judged)
            return;
        judged->verdict = judge(answers);
        judged->heldSession.reset(); // whoever takes the answers holds the session
        if (!judged->verdict.failure && judged->onGood)
            std::exchange(judged->onGood, nullptr)();
    });
    session->setUploadEndAwaitingMove(end);
}

std::shared_ptr<SftpUploadEnd> claimUploadEnd(SshSessionShared& session, const std::string& serverPath)
{
    std::shared_ptr<SftpUploadEnd> end = session.claimUploadEndAwaitingMove();
    if (end && end->serverPath != serverPath)
    {
        session.setUploadEndAwaitingMove(std::move(end));
        return nullptr;
    }
    if (end)
        end->heldSession.reset(); // the claimer holds the session
    return end;
}
}
