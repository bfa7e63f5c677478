#include "afs/ftp/ftp_session_pool.h"

#include "afs/ftp/ftp_backend.h"

#include <thread>

namespace mrq
{
FtpSessionManager::FtpSessionManager(const PathString& caCertFile, const FtpClock& clock) : caCertFile_(caCertFile), clock_(clock) {}

FtpSessionManager::~FtpSessionManager() = default;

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

FtpSessionLease FtpSessionManager::lend(const FtpLogin& login)
{
    IdleFtpSessions& entry = getIdleSessions(FtpSessionId(login));

    FtpSessionLease lease;
    lease.manager_ = this;
    lease.entry_ = &entry;
    std::optional<FtpSessionCfg> newCfg;
    {
        std::lock_guard guard(entry.lock);
        if (!entry.activeCfg)
            setActiveConfig(entry, login);
        if (entry.idleSessions.empty())
            newCfg = *entry.activeCfg;
        else
        {
            lease.session_ = std::move(entry.idleSessions.back());
            entry.idleSessions.pop_back();
        }
    }

    std::call_once(cleanerStarted_, [this] { cleaner_ = kiv::InterruptibleThread([this] { runSessionCleaner(); }); });

    if (!lease.session_) // connects on its first request, outside every lock
        lease.session_ = std::make_unique<FtpSession>(*newCfg, caCertFile_, clock_);

    lease.timeoutSec_ = std::make_shared<const int>(login.timeoutSec);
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
    std::lock_guard guard(entry.lock);
    if (entry.activeCfg && session->getConfig() == *entry.activeCfg)
        entry.idleSessions.push_back(std::move(session));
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
