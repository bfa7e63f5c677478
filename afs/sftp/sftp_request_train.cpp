#include "afs/sftp/sftp_request_train.h"

#include <libssh2.h>
#include <libssh2_sftp.h>

#include <algorithm>
#include <span>

namespace mrq
{
namespace
{
// Steps the requests until every answer is in, or with sendOnly until every request is wholly out.
void runTrain(SshSessionShared& shared, std::span<SftpRequest> requests, bool sendOnly)
{
    SshSession& session = shared.getSession();
    size_t sending = 0;   // the first request not yet on its way
    size_t blockedOn = 0; // the request the last step would block on
    int lastResult = 0;
    std::optional<std::wstring> failure; // of a request, other than a refusal: ends the train

    // One more step of the request; true once its answer is in (also a refusal).
    const auto advance = [&](size_t i, const SshSession::Details& sd)
    {
        SftpRequest& request = requests[i];
        if (request.answered)
            return true;
        const int rc = lastResult = request.command(sd);
        blockedOn = i;
        if (rc == LIBSSH2_ERROR_EAGAIN)
            return false;
        if (rc < 0)
        {
            if (rc != ::libssh2_session_last_errno(sd.sshSession))
                ::libssh2_session_set_last_error(sd.sshSession, rc, nullptr);
            const unsigned long status = rc == LIBSSH2_ERROR_SFTP_PROTOCOL ? ::libssh2_sftp_last_error(sd.sftpChannel) : 0;
            if (status == 0)
            {
                failure = session.formatLastSshError(request.functionName, sd.sftpChannel);
                return false;
            }
            request.refusal.emplace(session.formatLastSshError(request.functionName, sd.sftpChannel), static_cast<int32_t>(status));
        }
        request.answered = true;
        return true;
    };

    const SshSession::Command step = [&](const SshSession::Details& sd)
    {
        // A request that would block half sent, or for want of the channel's window, is not yet out:
        // the next may only follow once it is.
        for (; sending < requests.size(); ++sending)
            if (!advance(sending, sd) &&
                (failure || (::libssh2_session_block_directions(sd.sshSession) & LIBSSH2_SESSION_BLOCK_OUTBOUND) ||
                 ::libssh2_channel_window_write_ex(::libssh2_sftp_get_channel(sd.sftpChannel), nullptr) == 0))
                return lastResult;
        if (sendOnly)
            return 0;
        for (size_t i = 0; i < requests.size(); ++i)
            if (!advance(i, sd))
                return lastResult;
        return 0;
    };

    const SshClock::time_point startTime = SshClock::now();
    const char* const trainName = requests.front().functionName; // the pending record's name: one for the whole train
    try
    {
        while (!session.tryNonBlocking(0, startTime, trainName, step, shared.getTimeoutSec()))
            SshSession::waitForTraffic({&session}, shared.getTimeoutSec());
    }
    catch (const kiv::SysError&)
    {
        if (failure)
            throw kiv::SysError(*failure);
        if (lastResult == LIBSSH2_ERROR_EAGAIN) // the time-out: named after the request it ran out on
            throw kiv::SysError(formatSshTimeoutText(requests[blockedOn].functionName, shared.getTimeoutSec()));
        throw;
    }
}
}

void runSftpRequestTrain(SshSessionShared& shared, std::span<SftpRequest> requests)
{
    if (!requests.empty())
        runTrain(shared, requests, false);
}

bool sendSftpRequests(SshSessionShared& shared, std::span<SftpRequest> requests)
{
    if (!requests.empty())
        runTrain(shared, requests, true);
    return std::ranges::all_of(requests, [](const SftpRequest& request) { return request.answered; });
}
}
