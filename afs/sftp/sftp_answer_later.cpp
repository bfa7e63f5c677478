#include "afs/sftp/sftp_answer_later.h"

#include <optional>
#include <span>
#include <string>

namespace mrq
{
namespace
{
struct AnswerLater
{
    SftpRequest request;
    bool answered = false;
    std::optional<std::wstring> failure;

    void take(SshSessionShared& session)
    {
        if (answered)
            return;
        answered = true;
        try
        {
            runSftpRequestTrain(session, std::span(&request, 1));
        }
        catch (const kiv::SysError& e)
        {
            failure = e.toString();
        }
    }
};
}

std::function<void()> sendAnsweredLater(const std::shared_ptr<SshSessionShared>& session, SftpRequest request)
{
    session->takeUntakenAnswer();
    const auto state = std::make_shared<AnswerLater>(std::move(request));
    state->answered = sendSftpRequest(*session, state->request);
    if (!state->answered)
        // The session holds the step, not the session: a taker dropped uncalled leaves no cycle.
        session->setUntakenAnswer([state, shared = session.get()] { state->take(*shared); });
    return [state, session]
    {
        if (!state->answered) // then the waiting answer is this one
            session->takeUntakenAnswer();
        if (state->failure)
            throw kiv::SysError(*state->failure);
        if (state->request.refusal)
            throw *state->request.refusal;
    };
}
}
