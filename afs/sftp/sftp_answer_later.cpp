/*
 * Sends requests now and takes their answers later, in the order in which they went out.
 * sendAnsweredLater queues the answers on the session unless they are complete at once; the
 * session or a waiting caller then passes them to takeAnswers, which records the outcome for
 * awaitAnswers to throw.
 */
#include "afs/sftp/sftp_answer_later.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace mrq
{
namespace
{
// The kind is the function name, compared by its text since equal literals may have different
// addresses.
bool sharesAKind(const SftpAnswersLater& waiting, const std::vector<SftpRequest>& requests)
{
    return std::ranges::any_of(waiting.requests, [&](const SftpRequest& w)
    {
        return std::ranges::any_of(requests, [&](const SftpRequest& r) { return std::strcmp(w.functionName, r.functionName) == 0; });
    });
}
}

void takeAnswers(SshSessionShared& session, SftpAnswersLater& answers)
{
    if (answers.answered)
        return;
    // Set before the train runs, so a second call returns at once and onAnswered runs once at
    // most.
    answers.answered = true;
    try
    {
        runSftpRequestTrain(session, answers.requests);
    }
    catch (const kiv::SysError& e)
    {
        answers.failure = e.toString();
    }
    // Emptied before the call, so whatever the callback holds is released when it has run.
    if (answers.onAnswered)
        std::exchange(answers.onAnswered, nullptr)(answers);
}

std::shared_ptr<SftpAnswersLater> sendAnsweredLater(SshSessionShared& session, std::vector<SftpRequest> requests,
                                                    std::function<void(const SftpAnswersLater&)> onAnswered)
{
    const auto& waiting = session.getWaitingAnswers();
    // Takes from the oldest on until no kind clashes: with a close, then a rename waiting, a new
    // rename takes both.
    while (std::ranges::any_of(waiting, [&](const std::shared_ptr<SftpAnswersLater>& w) { return sharesAKind(*w, requests); }))
        session.takeOldestWaitingAnswers();

    const auto answers = std::make_shared<SftpAnswersLater>(std::move(requests), std::move(onAnswered));
    bool allAnswered = false;
    try
    {
        allAnswered = sendSftpRequests(session, answers->requests);
    }
    catch (const kiv::SysError&)
    {
        answers->answered = true;
        throw;
    }
    if (allAnswered)
        takeAnswers(session, *answers); // nothing left to wait for: the outcome is there at once
    else
        session.addWaitingAnswers(answers);
    return answers;
}

void takeAnswersThrough(SshSessionShared& session, const SftpAnswersLater& answers)
{
    while (!answers.answered && session.takeOldestWaitingAnswers())
        ;
}

void awaitAnswers(SshSessionShared& session, const SftpAnswersLater& answers)
{
    takeAnswersThrough(session, answers);
    if (answers.failure)
        throw kiv::SysError(*answers.failure);
}
}
