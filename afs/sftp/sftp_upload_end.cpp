#include "afs/sftp/sftp_upload_end.h"

#include <utility>

namespace mrq
{
void leaveUploadEndForMove(const std::shared_ptr<SshSessionShared>& session, const std::string& serverPath,
                           std::vector<SftpRequest> requests, std::function<SftpEndVerdict(const SftpAnswersLater&)> judge)
{
    const std::shared_ptr<SftpSessionManager> manager = getSftpSessionManager();
    if (!manager) // (the end would be lost, and the move name a file not known whole)
        throw kiv::SysError(kiv::formatSystemErrorText("leaveUploadEndForMove", L"", L"Function call not allowed during init/shutdown."));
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
    manager->setUploadEndAwaitingMove(session->getSession().getSessionId().serverKey, end);
}

std::shared_ptr<SftpUploadEnd> claimUploadEnd(const SftpLogin& login, const std::string& serverPath)
{
    const std::shared_ptr<SftpSessionManager> manager = getSftpSessionManager();
    if (!manager)
        return nullptr;
    const SshServerKey key = getServerKey(login);
    std::shared_ptr<SftpUploadEnd> end = manager->claimUploadEndAwaitingMove(key);
    if (end && end->serverPath != serverPath)
    {
        manager->setUploadEndAwaitingMove(key, std::move(end));
        return nullptr;
    }
    return end;
}
}
