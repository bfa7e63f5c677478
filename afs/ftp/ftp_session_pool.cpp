#include "afs/ftp/ftp_session_pool.h"

#include "afs/ftp/ftp_backend.h"
#include "kiv/fd_guard.h"

#include <atomic>
#include <system_error>
#include <thread>

#include <sys/eventfd.h>
#include <unistd.h>

namespace mrq
{
// One new session logging in on an opener thread. The lease that waits for it and the thread meet
// under the entry's lock; the pool's list holds it until the thread is joined.
struct FtpSessionManager::Opening
{
    Opening(std::unique_ptr<FtpSession>&& newSession, int timeoutSec, int eventFd) :
        session(std::move(newSession)), timeoutSec(std::make_shared<const int>(timeoutSec)), cancelFd(eventFd)
    {
    }

    void cancel() const
    {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(cancelFd.get(), &one, sizeof(one)); // a counter: cannot overflow here
    }

    std::unique_ptr<FtpSession> session;
    const std::shared_ptr<const int> timeoutSec; // the login's requests run under it
    const kiv::FdGuard cancelFd; // an eventfd: readable once cancelled
    std::exception_ptr error;
    bool ended = false;      // entry lock; then session and error are the waiting lease's, unless it passed over
    bool passedOver = false; // entry lock: the lease went on with a session given back meanwhile
    std::atomic<bool> finished = false; // the thread is done with everything: it may be joined
    std::thread thread;
};

FtpSessionManager::FtpSessionManager(const PathString& caCertFile, const FtpClock& clock) : caCertFile_(caCertFile), clock_(clock) {}

FtpSessionManager::~FtpSessionManager()
{
    std::list<std::shared_ptr<Opening>> openings;
    {
        std::lock_guard guard(openingsLock_);
        openings.swap(openings_);
    }
    for (const std::shared_ptr<Opening>& opening : openings) // a login the server holds back is not waited for
        opening->cancel();
    for (const std::shared_ptr<Opening>& opening : openings)
        opening->thread.join();
}

FtpSessionManager::IdleFtpSessions& FtpSessionManager::getIdleSessions(const FtpSessionId& key)
{
    std::lock_guard guard(lock_);
    std::unique_ptr<IdleFtpSessions>& entry = entries_[key];
    if (!entry)
        entry = std::make_unique<IdleFtpSessions>();
    return *entry; // entries are never removed while the manager lives
}

void FtpSessionManager::setActiveConfig(IdleFtpSessions& entry, const FtpLogin& login)
{
    FtpSessionCfg cfg{FtpSessionId(login), login.password ? *login.password : entry.sessionPassword, login.useTls};
    const bool changed = !entry.activeCfg || !(*entry.activeCfg == cfg);
    entry.activeCfg = std::move(cfg);
    if (changed)
        entry.idleSessions.clear(); // lent-out sessions carry the old configuration and are not taken back
}

std::unique_ptr<FtpSession> FtpSessionManager::takeIdleSession(IdleFtpSessions& entry, std::unique_lock<std::mutex>& entryLock)
{
    // One waiter per opening still to land: a session that lands serves one of them, and one given
    // back any of them; the others go on to open their own.
    while (entry.idleSessions.empty() && entry.openingsLanding > entry.waitingForLanding)
    {
        const size_t landing = entry.openingsLanding;
        ++entry.waitingForLanding;
        struct Leave
        {
            size_t& waiting;
            ~Leave() { --waiting; }
        } leave{entry.waitingForLanding};
        kiv::interruptibleWait(entry.sessionBack, entryLock, [&] { return !entry.idleSessions.empty() || entry.openingsLanding != landing; });
    }
    if (entry.idleSessions.empty())
        return nullptr;
    std::unique_ptr<FtpSession> session = std::move(entry.idleSessions.back());
    entry.idleSessions.pop_back();
    return session;
}

void FtpSessionManager::openAlongside(IdleFtpSessions& entry, const FtpSessionCfg& cfg, FtpSessionLease& lease)
{
    auto session = std::make_unique<FtpSession>(cfg, caCertFile_, clock_);
    const int cancelFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (cancelFd < 0) // then it connects on its first request, as any new session
    {
        lease.session_ = std::move(session);
        return;
    }
    const auto opening = std::make_shared<Opening>(std::move(session), *lease.timeoutSec_, cancelFd);
    try
    {
        std::lock_guard guard(openingsLock_);
        std::erase_if(openings_, [](const std::shared_ptr<Opening>& o)
        {
            if (!o->finished)
                return false;
            o->thread.join();
            return true;
        });
        opening->thread = std::thread([this, &entry, o = opening.get()] { runOpening(*o, entry); });
        openings_.push_back(opening);
    }
    catch (const std::system_error&) // no thread: it connects on its first request
    {
        lease.session_ = std::move(opening->session);
        return;
    }

    std::unique_lock guard(entry.lock);
    const auto passOver = [&]
    {
        if (opening->ended)
            lease.session_ = std::move(opening->session); // the lease gives it back
        else
        {
            opening->passedOver = true;
            ++entry.openingsLanding;
        }
    };
    try
    {
        kiv::interruptibleWait(entry.sessionBack, guard, [&] { return opening->ended || !entry.idleSessions.empty(); });
    }
    catch (const kiv::ThreadStopRequest&)
    {
        passOver();
        throw;
    }
    if (opening->ended)
    {
        lease.session_ = std::move(opening->session);
        if (opening->error)
            std::rethrow_exception(opening->error);
        return;
    }
    passOver();
    lease.session_ = std::move(entry.idleSessions.back());
    entry.idleSessions.pop_back();
}

void FtpSessionManager::runOpening(Opening& opening, IdleFtpSessions& entry)
{
    kiv::setCurrentThreadName("Session Opener[FTP]");
    opening.session->setTimeoutRef(opening.timeoutSec);
    opening.session->setCancelHandle(opening.cancelFd.get());
    try
    {
        // The login alone: the server's features, asked once per process, are left to the operations
        // (an opening may still run while the process ends and its static objects go).
        opening.session->perform(AfsPath(), true /*isDirectory*/, CURLFTPMETHOD_NOCWD, {{CURLOPT_NOBODY, 1L}}, false /*requestUtf8*/);
    }
    catch (...)
    {
        opening.error = std::current_exception();
    }
    opening.session->setCancelHandle(std::nullopt);

    std::unique_lock guard(entry.lock);
    opening.ended = true;
    if (opening.passedOver)
    {
        std::unique_ptr<FtpSession> session = std::move(opening.session);
        guard.unlock();
        if (!opening.error)
            returnIdleSession(std::move(session), entry);
        session.reset(); // one that failed, or is not taken back, closes its connection without the lock
        guard.lock();
        --entry.openingsLanding;
    }
    guard.unlock();
    entry.sessionBack.notify_all();
    opening.finished = true;
}

FtpSessionLease FtpSessionManager::lend(const FtpLogin& login)
{
    IdleFtpSessions& entry = getIdleSessions(FtpSessionId(login));

    FtpSessionLease lease;
    lease.manager_ = this;
    lease.entry_ = &entry;
    lease.timeoutSec_ = std::make_shared<const int>(login.timeoutSec);
    std::optional<FtpSessionCfg> newCfg;
    bool openAside = false;
    {
        std::unique_lock guard(entry.lock);
        if (!entry.activeCfg)
            setActiveConfig(entry, login);
        lease.session_ = takeIdleSession(entry, guard);
        if (!lease.session_)
        {
            newCfg = *entry.activeCfg;
            openAside = entry.answered;
        }
    }

    std::call_once(cleanerStarted_, [this] { cleaner_ = kiv::InterruptibleThread([this] { runSessionCleaner(); }); });

    if (!lease.session_) // connects outside every lock
    {
        if (openAside)
            openAlongside(entry, *newCfg, lease);
        else
            lease.session_ = std::make_unique<FtpSession>(*newCfg, caCertFile_, clock_); // on its first request
    }
    lease.session_->setTimeoutRef(lease.timeoutSec_);
    return lease;
}

FtpSessionLease::~FtpSessionLease()
{
    if (!session_) // moved from
        return;
    try
    {
        manager_->returnIdleSession(std::move(session_), *entry_);
    }
    catch (...) {} // a session not taken back only costs a new login
}

void FtpSessionManager::access(const FtpLogin& login, const std::function<void(FtpSession& session)>& operation)
{
    FtpSessionLease lease = lend(login);
    operation(lease.session());
}

void FtpSessionManager::returnIdleSession(std::unique_ptr<FtpSession>&& session, IdleFtpSessions& entry)
{
    if (isExpired(*session))
        return;
    {
        std::lock_guard guard(entry.lock);
        if (!entry.activeCfg || !(session->getConfig() == *entry.activeCfg))
            return;
        entry.answered |= session->hasSucceeded();
        entry.idleSessions.push_back(std::move(session));
    }
    entry.sessionBack.notify_all();
}

void FtpSessionManager::closeExpiredSessions()
{
    std::vector<IdleFtpSessions*> entries;
    {
        std::lock_guard guard(lock_);
        for (auto& [key, entry] : entries_)
            entries.push_back(entry.get());
    }
    for (IdleFtpSessions* entry : entries)
        for (;;)
        {
            {
                std::lock_guard guard(entry->lock);
                auto& sessions = entry->idleSessions;
                auto it = std::find_if(sessions.begin(), sessions.end(), [&](const auto& s) { return isExpired(*s); });
                if (it == sessions.end())
                    break;
                std::swap(*it, sessions.back());
                sessions.pop_back(); // closes the connection
            }
            std::this_thread::yield();
        }
}

size_t FtpSessionManager::getIdleSessionCount(const FtpSessionId& key)
{
    IdleFtpSessions& entry = getIdleSessions(key);
    std::lock_guard guard(entry.lock);
    return entry.idleSessions.size();
}

void FtpSessionManager::runSessionCleaner()
{
    kiv::setCurrentThreadName("Session Cleaner[FTP]");
    auto sweepStart = std::chrono::steady_clock::now() - CLEANER_INTERVAL;
    for (;;)
    {
        kiv::interruptibleSleep(sweepStart + CLEANER_INTERVAL - std::chrono::steady_clock::now()); // a stop request ends the thread
        sweepStart = std::chrono::steady_clock::now();
        closeExpiredSessions();
    }
}

namespace
{
std::shared_ptr<FtpSessionManager> getManager(const char* functionName)
{
    std::shared_ptr<FtpSessionManager> manager = globalFtpSessionManager.get();
    if (!manager)
        throw kiv::SysError(kiv::formatSystemErrorText(functionName, L"", L"Function call not allowed during init/shutdown."));
    return manager;
}
}

void accessFtpSession(const FtpLogin& login, const std::function<void(FtpSession& session)>& operation)
{
    getManager("accessFtpSession")->access(login, operation);
}

FtpSessionLease lendFtpSession(const FtpLogin& login)
{
    std::shared_ptr<FtpSessionManager> manager = getManager("lendFtpSession");
    FtpSessionLease lease = manager->lend(login);
    lease.keepAlive_ = std::move(manager);
    return lease;
}
}
