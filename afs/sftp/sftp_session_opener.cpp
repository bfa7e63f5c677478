/*
 * Runs each session opening as a background task of the pool and passes the result back through a
 * lock-guarded block that the opener and its tasks own jointly. A task puts either a session or an
 * exception there and raises an eventfd, which a caller can poll before collecting. The started
 * and taken counters belong to the opener alone and are not locked, so its methods need a single
 * calling thread. Destruction marks the block abandoned, and tasks that end later give their
 * session to the pool themselves.
 */
#include "afs/sftp/sftp_session_opener.h"

#include "kiv/sys_error.h"
#include "kiv/utf.h"

#include <sys/eventfd.h>
#include <unistd.h>

namespace mrq
{
namespace
{
kiv::SocketHandle makeEventFd()
{
    // Non-blocking, so that the read in takeOpened returns at once when no opening has ended.
    const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0)
        KIV_THROW_LAST_SYS_ERROR("eventfd");
    return fd;
}

// On a background thread of the pool: the pool is reached through the given manager alone, and every
// session goes back through it (see runInBackground).
std::unique_ptr<SshSession> openSession(SftpSessionManager& manager, const SftpLogin& login)
{
    std::unique_ptr<SshSession> session = manager.takeSession(login);
    try
    {
        // A session from the pool may already have a channel; only one without any gets its first
        // here.
        if (session->getSftpChannelCount() == 0)
            SshSession::addSftpChannel({session.get()}, login.timeoutSec);
    }
    catch (...)
    {
        manager.returnSession(std::move(session)); // a failed command left it unhealthy: it is closed
        throw;
    }
    return session;
}
}

SftpSessionOpener::Handover::Handover() : wakeUp(makeEventFd()) {}

// Runs when the last owner lets go, which may be a background task, so the descriptor stays valid
// for a late signal.
SftpSessionOpener::Handover::~Handover() { ::close(wakeUp); }

void SftpSessionOpener::Handover::signalEnded() const
{
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeUp, &one, sizeof(one)); // a counter: cannot overflow here
}

SftpSessionOpener::~SftpSessionOpener()
{
    if (!handover_)
        return;
    std::vector<std::unique_ptr<SshSession>> untaken;
    size_t stillOpening = 0;
    {
        std::lock_guard guard(handover_->lock);
        handover_->abandoned = true;
        // Must be computed before the swap empties the list: 3 started, 1 taken, 1 opened and no
        // error leave 1 still opening.
        stillOpening = started_ - taken_ - handover_->opened.size() - handover_->errors.size();
        untaken.swap(handover_->opened);
        // Under the lock: an opening that ends from now on finds the pool told. Only the pool the
        // openings report to is told.
        if (stillOpening > 0 && !handover_->severalManagers && handover_->manager == getSftpSessionManager().get())
        {
            handover_->manager->expectLanding(getServerKey(login_), stillOpening);
            handover_->landingExpected = true;
        }
    }
    for (std::unique_ptr<SshSession>& session : untaken)
        returnSshSession(std::move(session));
}

kiv::SocketHandle SftpSessionOpener::getWakeUpHandle() const { return handover_ ? handover_->wakeUp : -1; }

void SftpSessionOpener::start()
{
    const std::shared_ptr<SftpSessionManager> manager = getSftpSessionManager();
    if (!manager)
        throw kiv::SysError(kiv::formatSystemErrorText("getExclusiveSftpSession", L"", L"Function call not allowed during init/shutdown."));
    if (!handover_)
        handover_ = std::make_shared<Handover>();
    {
        std::lock_guard guard(handover_->lock);
        handover_->severalManagers |= handover_->manager && handover_->manager != manager.get();
        handover_->manager = manager.get();
    }
    try
    {
        // Captures copies and the shared block, never this, because the opener may be destroyed
        // before the task ends.
        manager->runInBackground([mgr = manager.get(), login = login_, handover = handover_]
        {
            std::unique_ptr<SshSession> session;
            std::exception_ptr error;
            try
            {
                session = openSession(*mgr, login);
            }
            catch (...)
            {
                error = std::current_exception();
            }
            // Checking the flag and storing the result under one lock leaves no gap: either the
            // destructor finds the session in the list, or the task sees the flag.
            std::unique_lock guard(handover->lock);
            if (handover->abandoned)
            {
                const bool expected = handover->landingExpected;
                guard.unlock();
                mgr->returnSession(std::move(session));
                if (expected)
                    mgr->landed(getServerKey(login));
                return;
            }
            if (session)
                handover->opened.push_back(std::move(session));
            else
                handover->errors.push_back(error);
            handover->signalEnded();
        });
    }
    catch (const std::system_error& e)
    {
        throw kiv::SysError(kiv::formatSystemErrorText("std::thread", L"", kiv::utfConvert<std::wstring>(std::string(e.what()))));
    }
    // Reached only when the task was accepted, so a start that throws does not count as pending.
    ++started_;
}

std::vector<std::unique_ptr<SshSessionExclusive>> SftpSessionOpener::takeOpened()
{
    if (!handover_)
        return {};
    uint64_t ended = 0;
    // Reset before the lists are read: an opening that ends in between signals again, at worst
    // causing one empty call, whereas a later reset could swallow its signal.
    [[maybe_unused]] const ssize_t read = ::read(handover_->wakeUp, &ended, sizeof(ended)); // resets the counter
    std::vector<std::unique_ptr<SshSession>> sessions;
    {
        std::lock_guard guard(handover_->lock);
        if (!handover_->errors.empty())
        {
            // one error at a time; the rest, and the sessions that did open, wait for the next call
            const std::exception_ptr error = handover_->errors.front();
            handover_->errors.erase(handover_->errors.begin());
            ++taken_;
            // The read above cleared the counter, so what remains must be signalled again. With
            // two errors and one session, two calls throw and the third returns the session.
            if (!handover_->errors.empty() || !handover_->opened.empty())
                handover_->signalEnded();
            std::rethrow_exception(error);
        }
        sessions.swap(handover_->opened);
    }
    taken_ += sessions.size();
    std::vector<std::unique_ptr<SshSessionExclusive>> holders;
    for (std::unique_ptr<SshSession>& session : sessions)
        holders.push_back(std::make_unique<SshSessionExclusive>(std::move(session), login_.timeoutSec));
    return holders;
}
}
