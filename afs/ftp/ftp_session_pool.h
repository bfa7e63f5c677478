// The process-wide pool of FTP sessions: accessFtpSession lends a logged-in session of the login's key to
// one operation and takes it back afterwards (lendFtpSession for as long as its lease lives); the most recently returned session is lent first, and a
// session unused (successfully) for more than 20 s is closed, by the thread "Session Cleaner[FTP]" every
// 4 s or when it comes back. A new password or TLS flag for a key closes its idle sessions.
// With none idle, a server that has answered before gets its new connection opened on a thread of its
// own ("Session Opener[FTP]": the connection and the login), while the
// operation takes whichever comes first, that session or one given back meanwhile: ProFTPD answers a
// new connection now and then only after 0.2 to 1 s (its new process waits for the lock of its
// scoreboard in steps of 200 ms), and an operation that waited for it would hold up a scan's every
// task behind it. An opening passed over brings its session to the idle list, and the next operation
// without an idle session waits for that rather than open one more; the pool's end cancels the
// openings still under way. The opening's failure is the operation's that waited for it.
// Errors: the operation's exceptions pass unchanged; without a pool (before start-up, after teardown)
// kiv::SysError "Function call not allowed during init/shutdown. [accessFtpSession]".
//
//   two accesses one after the other within 20 s   => one session, one connection
//   exactly 20 s idle                              => still reused; 20 s and a tick => closed
//   "HOST" and "host", port 0 and 21               => one key;   users "a" and "A" => two keys
//   none idle, a login hangs, another comes back   => the operation runs on the one that came back
#pragma once

#include "afs/ftp/ftp_folder_memo.h"
#include "afs/ftp/ftp_session.h"
#include "kiv/thread.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace mrq
{
class FtpSessionLease;

class FtpSessionManager
{
public:
    static constexpr std::chrono::seconds SESSION_IDLE_MAX{20};
    static constexpr std::chrono::seconds CLEANER_INTERVAL{4};

    // caCertFile: the bundle peers are checked against; empty: the system's store.
    explicit FtpSessionManager(const PathString& caCertFile = {}, const FtpClock& clock = std::chrono::steady_clock::now);
    ~FtpSessionManager();
    FtpSessionManager(const FtpSessionManager&) = delete;
    FtpSessionManager& operator=(const FtpSessionManager&) = delete;

    struct IdleFtpSessions
    {
        std::mutex lock;
        std::vector<std::unique_ptr<FtpSession>> idleSessions; // the last one is lent first
        std::optional<FtpSessionCfg> activeCfg;
        PathString sessionPassword; // entered at the prompt; for logins without a password
        FtpFolderMemo folderMemo;
        // A session of the key has come back after an answer of the server: later ones open alongside.
        bool answered = false;
        // Openings passed over, whose sessions come to the idle list, and the operations waiting for them.
        size_t openingsLanding = 0;
        size_t waitingForLanding = 0;
        std::condition_variable_any sessionBack; // a session came to the idle list, or an opening ended
    };

    void access(const FtpLogin& login, const std::function<void(FtpSession& session)>& operation);
    FtpSessionLease lend(const FtpLogin& login);

    IdleFtpSessions& getIdleSessions(const FtpSessionId& key);
    // Entry locked by the caller. A configuration that differs from the previous one closes the idle sessions.
    static void setActiveConfig(IdleFtpSessions& entry, const FtpLogin& login);

    // One sweep of the cleaner: closes every idle session unused for more than 20 s.
    void closeExpiredSessions();

    size_t getIdleSessionCount(const FtpSessionId& key);

private:
    friend class FtpSessionLease;
    struct Opening;
    void returnIdleSession(std::unique_ptr<FtpSession>&& session, IdleFtpSessions& entry);
    // An idle session, after waiting for the openings passed over while there are some; none without.
    static std::unique_ptr<FtpSession> takeIdleSession(IdleFtpSessions& entry, std::unique_lock<std::mutex>& entryLock);
    // The new session logged in on an opener thread, or one given back first; the opening's failure is
    // thrown with its session handed to the lease (it goes back as after a failed access).
    void openAlongside(IdleFtpSessions& entry, const FtpSessionCfg& cfg, FtpSessionLease& lease);
    void runOpening(Opening& opening, IdleFtpSessions& entry); // the opener thread
    bool isExpired(const FtpSession& session) const { return clock_() - session.getLastSuccessfulUseTime() > SESSION_IDLE_MAX; }
    void runSessionCleaner();

    const PathString caCertFile_;
    const FtpClock clock_;
    std::mutex lock_;
    std::map<FtpSessionId, std::unique_ptr<IdleFtpSessions>> entries_;
    std::once_flag cleanerStarted_;
    std::mutex openingsLock_; // the list only
    std::list<std::shared_ptr<Opening>> openings_; // cancelled and joined first at the end
    kiv::InterruptibleThread cleaner_; // declared last: stopped before the entries go
};

// A pooled session lent for as long as the lease lives, for work that spans more than one call (an
// upload stream holds its session from its checks to its end); it goes back by the same rules as
// after an access.
class FtpSessionLease
{
public:
    FtpSessionLease(FtpSessionLease&&) noexcept = default;
    FtpSessionLease& operator=(FtpSessionLease&&) = delete;
    ~FtpSessionLease();

    FtpSession& session() { return *session_; }

private:
    friend class FtpSessionManager;
    friend FtpSessionLease lendFtpSession(const FtpLogin& login);
    FtpSessionLease() = default;

    std::shared_ptr<FtpSessionManager> keepAlive_; // the pool outlives the leases of accessFtpSession
    FtpSessionManager* manager_ = nullptr;
    FtpSessionManager::IdleFtpSessions* entry_ = nullptr;
    std::unique_ptr<FtpSession> session_;
    std::shared_ptr<const int> timeoutSec_; // the session runs requests only while the lease holds it
};

// Runs the operation on a pooled session of the login's key, on the calling thread.
void accessFtpSession(const FtpLogin& login, const std::function<void(FtpSession& session)>& operation);
// A pooled session of the login's key until the lease ends.
FtpSessionLease lendFtpSession(const FtpLogin& login);
}
