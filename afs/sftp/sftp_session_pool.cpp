/*
 * Lends SSH sessions from per-server caches and takes them back when their holders are destroyed.
 * A request finds the cache of its server key, reuses an idle session or connects without the
 * lock, and wraps the result in a shared or exclusive holder whose destructor leads back to
 * returnSession. Two levels of locking keep servers apart: lock_ covers the map of caches, each
 * cache's own lock covers its contents. Connecting, opening channels and closing stale sessions
 * happen outside both. A cleaner thread and background tasks run beside the callers, and the
 * manager's destructor joins them.
 */
#include "afs/sftp/sftp_session_pool.h"

#include "afs/sftp/sftp_answer_later.h"
#include "afs/sftp/sftp_backend.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

namespace mrq
{
namespace
{
pid_t currentThreadId()
{
    thread_local const pid_t id = static_cast<pid_t>(::syscall(SYS_gettid)); // asked for every stream: once per thread
    return id;
}

[[noreturn]] void throwNotAllowedDuringInitShutdown(std::string_view functionName)
{
    throw kiv::SysError(kiv::formatSystemErrorText(functionName, L"", L"Function call not allowed during init/shutdown."));
}

constexpr auto cleanerInterval = std::chrono::seconds(4);
}

SftpSessionManager::SftpSessionManager(const SshHostKeyStore& hostKeys, Clock clock) : hostKeys_(hostKeys), clock_(std::move(clock)) {}

SftpSessionManager::~SftpSessionManager()
{
    // The list is swapped out so that the joins run without tasksLock_. The tasks come before the
    // cleaner because a task that takes a session can still start the cleaner through
    // startCleanerOnce.
    std::list<BackgroundTask> tasks;
    {
        std::lock_guard guard(tasksLock_);
        tasks.swap(tasks_);
    }
    for (BackgroundTask& task : tasks)
        task.thread.join();
    sessionCleaner_.requestStop();
    if (sessionCleaner_.joinable())
        sessionCleaner_.join();
}

SftpSessionManager::SshSessionShared::SshSessionShared(std::unique_ptr<SshSession>&& session, pid_t ownerThreadId, int timeoutSec) :
    session_(std::move(session)), ownerThreadId_(ownerThreadId), timeoutSec_(timeoutSec)
{
}

// Leads to returnSession, which may lock the session's cache. The last reference to a holder must
// therefore not be dropped while that lock is held, as std::mutex is not recursive.
SftpSessionManager::SshSessionShared::~SshSessionShared()
{
    if (!waitingAnswers_.empty())
        session_->markAsCorrupted();
    returnSshSession(std::move(session_));
}

void SftpSessionManager::SshSessionShared::takeWaitingAnswers()
{
    // The count is fixed before the first take. With two answers waiting and a taker that adds a
    // third, the loop runs twice and leaves the third in the queue.
    for (size_t waiting = waitingAnswers_.size(); waiting > 0 && takeOldestWaitingAnswers(); --waiting)
        ;
}

bool SftpSessionManager::SshSessionShared::takeOldestWaitingAnswers()
{
    if (waitingAnswers_.empty())
        return false;
    // Out of the queue before it is taken, so a taker that adds or takes answers itself works on a
    // consistent queue. The local reference keeps the object alive meanwhile.
    const std::shared_ptr<SftpAnswersLater> oldest = std::move(waitingAnswers_.front());
    waitingAnswers_.pop_front();
    takeAnswers(*this, *oldest);
    return true;
}

void SftpSessionManager::SshSessionShared::executeBlocking(const char* functionName, const SshSession::Command& command)
{
    // One start time for all steps of the command, so that waiting for traffic in between does not
    // start the time-out afresh.
    const SshClock::time_point startTime = SshClock::now();
    while (!session_->tryNonBlocking(0, startTime, functionName, command, timeoutSec_))
        SshSession::waitForTraffic({session_.get()}, timeoutSec_);
}

SshSessionExclusive::~SshSessionExclusive() { returnSshSession(std::move(session_)); }

void SftpSessionManager::SshSessionCache::setActiveLogin(const SftpLogin& login)
{
    // The identity is built from the remembered secret of the login's kind, so a newly entered
    // password must be stored in the cache before this call. The same identity again leaves the
    // idle and shared sessions alone.
    const SshSessionId identity = makeSshSessionId(login, login.authType == SftpAuthType::keyFile ? rememberedPassphrase : rememberedPassword);
    const bool changed = !activeIdentity || !(*activeIdentity == identity);
    activeIdentity = identity;
    if (changed)
    {
        idleSessions.clear();
        sharedByThread.clear();
    }
}

// The reference stays valid after lock_ is released: the cache sits behind a unique_ptr and its
// entry is not removed while the manager lives.
SftpSessionManager::SshSessionCache& SftpSessionManager::getSessionCache(const SshServerKey& key)
{
    std::lock_guard lock(lock_);
    std::unique_ptr<SshSessionCache>& cache = caches_[key];
    if (!cache)
        cache = std::make_unique<SshSessionCache>();
    return *cache;
}

// Called with cacheLock held. It comes back still locked with an idle session, or unlocked with a
// new one, and callers tell the two apart by owns_lock(). Only the second case fills in identity.
std::unique_ptr<SshSession> SftpSessionManager::takeIdleOrNewSession(const SftpLogin& login, SshSessionCache& cache,
                                                                     std::unique_lock<std::mutex>& cacheLock, SshSessionId& identity)
{
    if (!cache.activeIdentity)
        cache.setActiveLogin(login);
    for (;;)
    {
        // One waiter per opening still to land: a session that lands serves one of them; the others
        // log in themselves.
        while (cache.idleSessions.empty() && cache.openingsLanding > cache.waitingForLanding)
        {
            // With two openings landing, the first two requests wait (2 > 0, then 2 > 1); the
            // third finds 2 > 2 false and logs in itself.
            ++cache.waitingForLanding;
            cache.landed.wait(cacheLock);
            --cache.waitingForLanding;
        }
        if (cache.idleSessions.empty())
            break;
        std::unique_ptr<SshSession> session = std::move(cache.idleSessions.back());
        cache.idleSessions.pop_back();
        if (!session->hasFailed())
            return session;
        // the server ended it while it waited here (its goodbye goes out without the lock)
        cacheLock.unlock();
        session.reset();
        cacheLock.lock();
    }
    // Copied under the lock, because setActiveLogin may replace the active identity while this
    // thread is connecting.
    identity = *cache.activeIdentity;
    cacheLock.unlock();
    startCleanerOnce();
    return std::make_unique<SshSession>(identity, login.timeoutSec, hostKeys_); // no lock held while connecting
}

std::shared_ptr<SshSessionShared> SftpSessionManager::getSharedSession(const SftpLogin& login)
{
    SshSessionCache& cache = getSessionCache(getServerKey(login));
    const pid_t threadId = currentThreadId();
    std::shared_ptr<SshSessionShared> shared;
    std::shared_ptr<SshSessionShared> failed; // let go of without the lock: it may be the last holder
    {
        std::unique_lock cacheLock(cache.lock);
        if (!cache.activeIdentity)
            cache.setActiveLogin(login);
        if (auto it = cache.sharedByThread.find(threadId); it != cache.sharedByThread.end())
        {
            // Null when the last holder has gone already; the stale entry is then overwritten
            // below.
            shared = it->second.lock();
            // A failed session serves only those who hold it already (for the answers still on it):
            // everything after them goes over another one.
            if (shared && shared->getSession().hasFailed())
            {
                failed = std::move(shared);
                cache.sharedByThread.erase(it);
            }
        }
        if (!shared)
        {
            SshSessionId identity;
            std::unique_ptr<SshSession> session = takeIdleOrNewSession(login, cache, cacheLock, identity);
            const bool isNew = !cacheLock.owns_lock();
            shared = std::make_shared<SshSessionShared>(std::move(session), threadId, login.timeoutSec);
            if (isNew)
                cacheLock.lock();
            // The login may have changed while the lock was released for connecting. Such a
            // session still serves this caller but is not registered, so the thread's next request
            // gets one of the new identity.
            if (cache.activeIdentity && *cache.activeIdentity == shared->getSession().getSessionId())
                cache.sharedByThread[threadId] = shared;
        }
    }
    startCleanerOnce();
    // A session can arrive without a channel, for instance when it has just been made. Opening one
    // needs the server, so it happens after the cache lock is released.
    if (shared->getSession().getSftpChannelCount() == 0)
        SshSession::addSftpChannel({&shared->getSession()}, login.timeoutSec);
    return shared;
}

std::unique_ptr<SshSession> SftpSessionManager::takeSession(const SftpLogin& login)
{
    SshSessionCache& cache = getSessionCache(getServerKey(login));
    std::unique_ptr<SshSession> session;
    {
        std::unique_lock cacheLock(cache.lock);
        SshSessionId identity;
        session = takeIdleOrNewSession(login, cache, cacheLock, identity);
    }
    startCleanerOnce();
    return session;
}

std::unique_ptr<SshSessionExclusive> SftpSessionManager::getExclusiveSession(const SftpLogin& login)
{
    return std::make_unique<SshSessionExclusive>(takeSession(login), login.timeoutSec);
}

// Must precede the matching landed() calls: each takes one off this unsigned count, which would
// wrap below zero.
void SftpSessionManager::expectLanding(const SshServerKey& key, size_t openings)
{
    SshSessionCache& cache = getSessionCache(key);
    std::lock_guard cacheLock(cache.lock);
    cache.openingsLanding += openings;
}

// Due once for each expected opening, failed ones included, since the waiters have no time-out. A
// successful opening returns its session first, so that the woken waiter finds it in the idle
// list.
void SftpSessionManager::landed(const SshServerKey& key)
{
    SshSessionCache& cache = getSessionCache(key);
    {
        std::lock_guard cacheLock(cache.lock);
        --cache.openingsLanding;
    }
    // All waiters wake because each must check the counts again. If one of two openings fails with
    // two waiting, the first to wake sees 1 > 1 false and logs in; the second sees 1 > 0 and waits
    // on.
    cache.landed.notify_all();
}

void SftpSessionManager::runInBackground(std::function<void()> task)
{
    std::lock_guard guard(tasksLock_);
    // Finished threads are joined here, so the list does not grow with each task ever run. The
    // flag is set as the thread's last step, which keeps these joins short.
    std::erase_if(tasks_, [](BackgroundTask& t)
    {
        if (!t.done->load())
            return false;
        t.thread.join();
        return true;
    });
    auto done = std::make_shared<std::atomic<bool>>(false);
    tasks_.push_back({std::thread([task = std::move(task), done]
    {
        kiv::setCurrentThreadName("Session Opener[SFTP]");
        // The task must handle its own exceptions: one that leaves a thread's function terminates
        // the process.
        task();
        done->store(true);
    }), done});
}

void SftpSessionManager::returnSession(std::unique_ptr<SshSession>&& session)
{
    // An unhealthy session is not moved from: it stays with the caller, who closes it.
    if (!session || !session->isHealthy(clock_()))
        return;
    SshSessionCache& cache = getSessionCache(session->getSessionId().serverKey);
    std::unique_lock cacheLock(cache.lock);
    if (cache.activeIdentity && *cache.activeIdentity == session->getSessionId())
        cache.idleSessions.push_back(std::move(session));
    cacheLock.unlock();
    session.reset(); // the goodbye of a dropped session goes out without the lock
}

void SftpSessionManager::setUploadEndAwaitingMove(const SshServerKey& key, std::shared_ptr<SftpUploadEnd> end)
{
    SshSessionCache& cache = getSessionCache(key);
    std::shared_ptr<SftpUploadEnd> earlier; // may hold the last reference to a session: let go of without the lock
    std::lock_guard cacheLock(cache.lock);
    earlier = std::exchange(cache.uploadEndsAwaitingMove[currentThreadId()], std::move(end));
}

// Claiming removes the entry, so an end is handed out once; a second claim on the same thread gets
// null.
std::shared_ptr<SftpUploadEnd> SftpSessionManager::claimUploadEndAwaitingMove(const SshServerKey& key)
{
    SshSessionCache& cache = getSessionCache(key);
    std::lock_guard cacheLock(cache.lock);
    const auto it = cache.uploadEndsAwaitingMove.find(currentThreadId());
    if (it == cache.uploadEndsAwaitingMove.end())
        return nullptr;
    std::shared_ptr<SftpUploadEnd> end = std::move(it->second);
    cache.uploadEndsAwaitingMove.erase(it);
    return end;
}

void SftpSessionManager::startCleanerOnce()
{
    std::call_once(cleanerStarted_, [this] { sessionCleaner_ = kiv::InterruptibleThread([this] { runSessionCleaner(); }); });
}

void SftpSessionManager::runSessionCleaner()
{
    kiv::setCurrentThreadName("Session Cleaner[SFTP]");
    SshClock::time_point lastPass;
    for (;;)
    {
        // Measured from the start of the last pass: a pass that took one second is followed by a
        // sleep of three.
        kiv::interruptibleSleep(lastPass + cleanerInterval - SshClock::now());
        lastPass = SshClock::now();

        // Only the pointers are gathered under lock_, so lookups of other servers need not wait
        // while sessions are being closed.
        std::vector<SshSessionCache*> caches;
        {
            std::lock_guard lock(lock_);
            for (auto& [key, cache] : caches_)
                caches.push_back(cache.get());
        }
        for (SshSessionCache* cache : caches)
            for (;;)
            {
                // One stale session per round: it is taken out under the lock and closed after it.
                // The search then starts over, as the list may have changed in between.
                std::unique_ptr<SshSession> stale;
                {
                    std::lock_guard cacheLock(cache->lock);
                    const auto it = std::find_if(cache->idleSessions.begin(), cache->idleSessions.end(),
                                                 [&](const std::unique_ptr<SshSession>& s) { return !s->isHealthy(clock_()); });
                    // Once nothing stale is left, the same locked section drops the entries of
                    // threads whose shared session is gone.
                    if (it != cache->idleSessions.end())
                    {
                        stale = std::move(*it);
                        cache->idleSessions.erase(it);
                    }
                    else
                        std::erase_if(cache->sharedByThread, [](const auto& entry) { return entry.second.expired(); });
                }
                if (!stale)
                    break;
                stale.reset();
                std::this_thread::yield();
            }
    }
}

std::shared_ptr<SftpSessionManager> getSftpSessionManager() { return globalSftpSessionManager.get(); }

std::shared_ptr<SshSessionShared> getSharedSftpSession(const SftpLogin& login)
{
    // The local reference keeps the manager alive until the call is done, even if shutdown lets go
    // of it meanwhile.
    const std::shared_ptr<SftpSessionManager> mgr = getSftpSessionManager();
    if (!mgr)
        throwNotAllowedDuringInitShutdown("getSharedSftpSession");
    return mgr->getSharedSession(login);
}

std::unique_ptr<SshSessionExclusive> getExclusiveSftpSession(const SftpLogin& login)
{
    const std::shared_ptr<SftpSessionManager> mgr = getSftpSessionManager();
    if (!mgr)
        throwNotAllowedDuringInitShutdown("getExclusiveSftpSession");
    return mgr->getExclusiveSession(login);
}

void returnSshSession(std::unique_ptr<SshSession>&& session)
{
    if (const std::shared_ptr<SftpSessionManager> mgr = getSftpSessionManager())
        mgr->returnSession(std::move(session));
    // Closes what the pool did not take: an unhealthy session, or any session when there is no
    // manager.
    session.reset();
}

void addSftpChannelToSessions(const std::vector<SshSessionExclusive*>& sessions)
{
    std::vector<SshSession*> plain;
    int timeoutSec = 0;
    for (SshSessionExclusive* s : sessions)
    {
        plain.push_back(&s->getSession());
        timeoutSec = std::max(timeoutSec, s->getTimeoutSec());
    }
    SshSession::addSftpChannel(plain, timeoutSec);
}
}
