// One SSH connection with one libssh2 session, authenticated for one user, carrying SFTP channels;
// the non-blocking command step with its time-out from the command's start, the wait for traffic
// over several sessions (poll) and the opening of channels on several sessions at once. The server's
// host key is checked against the known-hosts file before any credential is sent: the first contact
// records it, a changed key is refused. Errors: kiv::SysError with the failed libssh2 call in brackets;
// SysErrorPassword where another password or passphrase may help; SysErrorSftpProtocol for a status.
//
//   password refused                => SysErrorPassword "... [libssh2_userauth_password]"
//   command blocked for > time-out  => SysError "LIBSSH2_ERROR_TIMEOUT: Operation timed out after 1 second. [f]"
//   65 sockets blocked in one direction => SysError "Cannot wait on more than 64 connections at a time. [FD_SET(readfds)]"
//   host key differs from the recorded one => SysError naming the server, both fingerprints and the file
#pragma once

#include "afs/sftp/sftp_login.h"
#include "afs/sftp/ssh_socket_io.h"
#include "kiv/socket.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using LIBSSH2_SESSION = struct _LIBSSH2_SESSION;
using LIBSSH2_SFTP = struct _LIBSSH2_SFTP;


namespace mrq
{
class UniCounterCookie; // afs/library_init.h
using SshClock = std::chrono::steady_clock;

// Where the recorded host keys are kept; one file per installation, written with mode 0600.
struct SshHostKeyStore
{
    PathString knownHostsFilePath; // empty: no check possible, connecting is refused
};

class SshSession
{
public:
    struct Details
    {
        LIBSSH2_SESSION* sshSession = nullptr;
        LIBSSH2_SFTP* sftpChannel = nullptr; // none for a session-level command
    };
    using Command = std::function<int(const Details&)>;

    // Connects and authenticates; nothing half-built survives a failure.
    SshSession(const SshSessionId& identity, int timeoutSec, const SshHostKeyStore& hostKeys);
    ~SshSession();
    SshSession(const SshSession&) = delete;
    SshSession& operator=(const SshSession&) = delete;

    const SshSessionId& getSessionId() const { return identity_; }

    // Not failed, and the last success is no more than 20 s ago.
    bool isHealthy(SshClock::time_point now = SshClock::now()) const;
    // A command failed or was abandoned on it, or the server ended the connection: nothing new can go
    // over it (answers already on their way may still be read).
    bool hasFailed() const;
    // Its failure was a command that ran into its time-out: the server may have stopped answering, so
    // anything more sent to it costs another one.
    bool hasTimedOut() const { return timedOut_; }

    SshClock::time_point getLastSuccessfulUseTime() const { return lastSuccessfulUseTime_; }

    void markAsCorrupted() { possiblyCorrupted_ = true; }
    bool isCorrupted() const { return possiblyCorrupted_; }

    // A channel number at or above the count runs the command at session level.
    static constexpr size_t sessionLevel = static_cast<size_t>(-1);

    // True when the command completed, false when it would block (call again with the same start
    // time and function name).
    bool tryNonBlocking(size_t channelNo, SshClock::time_point commandStartTime, const char* functionName,
                        const Command& command, int timeoutSec, SshClock::time_point now = SshClock::now());

    // Returns when a socket is ready, the earliest pending command's time-out is reached, or at once
    // when nothing blocks; also when the wake-up handle, if any, is readable.
    static void waitForTraffic(const std::vector<SshSession*>& sessions, int timeoutSec, kiv::SocketHandle wakeUp = -1);
    // The packets the steps left waiting go out now, with no wait after them (see SshSocketIo).
    void sendWaiting();

    // One more channel on each session, or SysError (after the others got theirs).
    static void addSftpChannel(const std::vector<SshSession*>& sessions, int timeoutSec);

    size_t getSftpChannelCount() const { return sftpChannels_.size(); }

    std::wstring formatLastSshError(std::string_view functionName, LIBSSH2_SFTP* sftpChannel) const;

    kiv::SocketHandle getSocket() const { return socket_ ? socket_->get() : -1; }
    LIBSSH2_SESSION* getHandle() const { return sshSession_; }
    bool isPending() const;
    std::optional<SshClock::time_point> getEarliestPendingStart() const;

private:
    struct NonBlockInfo
    {
        bool commandPending = false;
        SshClock::time_point commandStartTime;
        std::string functionName;
    };
    struct SftpChannel
    {
        LIBSSH2_SFTP* handle = nullptr;
        NonBlockInfo nbInfo;
    };

    void connectAndAuthenticate(int timeoutSec, const SshHostKeyStore& hostKeys);
    void verifyHostKey(const SshHostKeyStore& hostKeys);
    void preferRecordedHostKeyType(const SshHostKeyStore& hostKeys);
    void authenticate(const std::string& authMethods);
    void cleanup() noexcept;

    std::optional<kiv::Socket> socket_;
    std::unique_ptr<SshSocketIo> socketIo_; // once logged in
    LIBSSH2_SESSION* sshSession_ = nullptr;
    std::vector<SftpChannel> sftpChannels_;
    bool possiblyCorrupted_ = false;
    bool timedOut_ = false;
    NonBlockInfo nbInfo_; // session-level command
    const SshSessionId identity_;
    std::shared_ptr<UniCounterCookie> libsshCurlUnifiedInitCookie_;
    SshClock::time_point lastSuccessfulUseTime_;
};

// The time-out text of a command that kept blocking, as tryNonBlocking throws it.
std::wstring formatSshTimeoutText(std::string_view functionName, int timeoutSec);

// Whether a private key file's content is encrypted with a passphrase (PEM or OpenSSH form).
bool isPassphraseProtectedKey(std::string_view keyFileContent);

// "OpenSSH public key", "SSH-1 public key" or none for the trimmed content of a key file.
std::optional<std::wstring> detectPublicKeyFile(std::string_view keyFileContent);
}
