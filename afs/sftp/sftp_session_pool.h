// The process-wide pool of SSH sessions, per server key (server, port, user): idle sessions wait for
// reuse; a shared session is lent to one thread and serves every caller on it (channel 0 open), an
// exclusive session to one caller alone (any number of channels). Given back, a session is kept only
// while healthy and made with the key's active identity. "Session Cleaner[SFTP]" closes idle sessions
// gone stale. The pool also keeps the passwords entered at a prompt (in memory only) and where the
// recorded host keys are. Errors: those of connecting (afs/sftp/sftp_session.h); without a pool (before
// start-up, during shutdown) SysError "Function call not allowed during init/shutdown. [function]".
//
//   same thread asks twice while holding its shared session => the same object
//   the thread's shared session failed (or its server ended it) => another one; the holders keep theirs
//   an idle session whose server ended it                     => not lent, closed
//   no idle session, a scan's background opening under way   => waits for that session (one per opening)
//   new password entered for a key (setActiveLogin)          => idle sessions of the old one closed
#pragma once

#include "afs/sftp/sftp_session.h"
#include "kiv/thread.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

namespace mrq
{
struct SftpAnswersLater;
struct SftpUploadEnd;

class SftpSessionManager
{
public:
    using Clock = std::function<SshClock::time_point()>;

    explicit SftpSessionManager(const SshHostKeyStore& hostKeys, Clock clock = [] { return SshClock::now(); });
    ~SftpSessionManager();
    SftpSessionManager(const SftpSessionManager&) = delete;
    SftpSessionManager& operator=(const SftpSessionManager&) = delete;

    class SshSessionShared
    {
    public:
        SshSessionShared(std::unique_ptr<SshSession>&& session, pid_t ownerThreadId, int timeoutSec);
        ~SshSessionShared(); // gives the session back
        SshSessionShared(const SshSessionShared&) = delete;
        SshSessionShared& operator=(const SshSessionShared&) = delete;

        // The command on channel 0 to its completion, waiting for traffic between steps.
        void executeBlocking(const char* functionName, const SshSession::Command& command);

        SshSession& getSession() { return *session_; }
        int getTimeoutSec() const { return timeoutSec_; }

        // The answers of requests sent without waiting for them (sftp_answer_later.h), oldest first. A
        // session given back with such answers untaken is not used again: libssh2 still waits for them.
        void addWaitingAnswers(std::shared_ptr<SftpAnswersLater> answers) { waitingAnswers_.push_back(std::move(answers)); }
        // Those waiting now, oldest first; answers sent meanwhile (by a taker) keep waiting.
        void takeWaitingAnswers();
        // The oldest; false when none wait.
        bool takeOldestWaitingAnswers();
        const std::deque<std::shared_ptr<SftpAnswersLater>>& getWaitingAnswers() const { return waitingAnswers_; }

    private:
        std::unique_ptr<SshSession> session_;
        std::deque<std::shared_ptr<SftpAnswersLater>> waitingAnswers_;
        const pid_t ownerThreadId_;
        const int timeoutSec_;
    };

    struct SshSessionCache
    {
        std::mutex lock; // guards everything below
        std::list<std::unique_ptr<SshSession>> idleSessions; // most recent last
        std::unordered_map<pid_t, std::weak_ptr<SshSessionShared>> sharedByThread;
        std::optional<SshSessionId> activeIdentity;
        PathString rememberedPassword;   // password kind
        PathString rememberedPassphrase; // key-file kind
        // Openings on background threads whose caller went on without them: their sessions come to
        // the idle list, so a request waits for one of them rather than log in once more.
        size_t openingsLanding = 0;
        size_t waitingForLanding = 0;
        std::condition_variable landed;
        // The end of an upload left under way for the move that names its file, per thread
        // (sftp_upload_end.h): the move finds it whichever session the thread has by then.
        std::unordered_map<pid_t, std::shared_ptr<SftpUploadEnd>> uploadEndsAwaitingMove;

        // Caller holds the lock. A changed identity closes the idle sessions at once and forgets the
        // threads' shared sessions (they are closed when their holders give them back).
        void setActiveLogin(const SftpLogin& login);
    };

    SshSessionCache& getSessionCache(const SshServerKey& key);

    std::shared_ptr<SshSessionShared> getSharedSession(const SftpLogin& login);
    std::unique_ptr<class SshSessionExclusive> getExclusiveSession(const SftpLogin& login);

    void returnSession(std::unique_ptr<SshSession>&& session);

    // The calling thread's end of an upload on that server left for the move, replacing an earlier one.
    void setUploadEndAwaitingMove(const SshServerKey& key, std::shared_ptr<SftpUploadEnd> end);
    std::shared_ptr<SftpUploadEnd> claimUploadEndAwaitingMove(const SshServerKey& key);

    // An idle session of the login or a new one, as getExclusiveSession lends it, without the holder.
    std::unique_ptr<SshSession> takeSession(const SftpLogin& login);

    // Openings under way whose sessions will come back through returnSession (then landed()).
    void expectLanding(const SshServerKey& key, size_t openings);
    void landed(const SshServerKey& key);

    // Runs the task on a thread of its own, "Session Opener[SFTP]"; the manager's end waits for every
    // such thread. A task must reach the manager through this object only: holding the last reference
    // to it would make the thread wait for itself.
    void runInBackground(std::function<void()> task);

    SshClock::time_point now() const { return clock_(); }
    const SshHostKeyStore& getHostKeyStore() const { return hostKeys_; }

private:
    std::unique_ptr<SshSession> takeIdleOrNewSession(const SftpLogin& login, SshSessionCache& cache,
                                                     std::unique_lock<std::mutex>& cacheLock, SshSessionId& identity);
    void startCleanerOnce();
    void runSessionCleaner();

    const SshHostKeyStore hostKeys_;
    const Clock clock_;
    std::mutex lock_; // the map only
    std::map<SshServerKey, std::unique_ptr<SshSessionCache>> caches_;
    std::once_flag cleanerStarted_;
    kiv::InterruptibleThread sessionCleaner_;

    struct BackgroundTask
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex tasksLock_; // the list only
    std::list<BackgroundTask> tasks_;
};

using SshSessionShared = SftpSessionManager::SshSessionShared;

class SshSessionExclusive
{
public:
    SshSessionExclusive(std::unique_ptr<SshSession>&& session, int timeoutSec) : session_(std::move(session)), timeoutSec_(timeoutSec) {}
    ~SshSessionExclusive(); // gives the session back
    SshSessionExclusive(const SshSessionExclusive&) = delete;
    SshSessionExclusive& operator=(const SshSessionExclusive&) = delete;

    SshSession& getSession() { return *session_; }
    size_t getSftpChannelCount() const { return session_->getSftpChannelCount(); }
    int getTimeoutSec() const { return timeoutSec_; }

private:
    std::unique_ptr<SshSession> session_;
    const int timeoutSec_;
};

// The pool installed by the back-end start-up, or none before it and after its end.
std::shared_ptr<SftpSessionManager> getSftpSessionManager();

std::shared_ptr<SshSessionShared> getSharedSftpSession(const SftpLogin& login);
std::unique_ptr<SshSessionExclusive> getExclusiveSftpSession(const SftpLogin& login);

// Gives a session back to the pool (kept only when healthy and of the active identity).
void returnSshSession(std::unique_ptr<SshSession>&& session);

// One more channel on each holder's session, with the largest of their time-outs.
void addSftpChannelToSessions(const std::vector<SshSessionExclusive*>& sessions);
}
