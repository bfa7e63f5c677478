// Exclusive sessions opened on the pool's background threads, each with its first SFTP channel, while
// the caller goes on with the sessions it has: an opening costs a connection, a key exchange and a
// login, which a scan over several connections would otherwise wait for one after another. Each
// opening is that of the pool (afs/sftp/sftp_session_pool.h), host key check included; its error, as
// thrown there, is rethrown where the opened sessions are taken, one error per call. The opener's end
// does not wait for openings still under way: their sessions go to the pool's idle list, where the
// next operation finds them (a request meanwhile waits for one rather than log in once more), and
// the pool's end waits for their threads.
//
//   start(); start(); ... takeOpened()  => the sessions opened meanwhile
//   getWakeUpHandle()                   => readable while an opening has ended and was not taken
//   no pool (init/shutdown)             => start() throws SysError "... [getExclusiveSftpSession]"
#pragma once

#include "afs/sftp/sftp_session_pool.h"

#include <exception>
#include <mutex>
#include <vector>

namespace mrq
{
class SftpSessionOpener
{
public:
    explicit SftpSessionOpener(const SftpLogin& login) : login_(login) {}
    ~SftpSessionOpener();
    SftpSessionOpener(const SftpSessionOpener&) = delete;
    SftpSessionOpener& operator=(const SftpSessionOpener&) = delete;

    void start(); // kiv::SysError when there is no pool or no thread can be started

    // Openings started and not yet taken.
    size_t getPendingCount() const { return started_ - taken_; }

    std::vector<std::unique_ptr<SshSessionExclusive>> takeOpened();

    kiv::SocketHandle getWakeUpHandle() const;

private:
    // What the openings hand over, shared with their threads, which may outlive the opener.
    struct Handover
    {
        Handover();
        ~Handover();
        void signalEnded() const;

        const kiv::SocketHandle wakeUp; // eventfd
        std::mutex lock;                // guards the three below
        std::vector<std::unique_ptr<SshSession>> opened;
        std::vector<std::exception_ptr> errors;
        bool abandoned = false; // the opener is gone: sessions go straight to the pool
        // The pool every opening went to, and whether it was told to expect their sessions.
        SftpSessionManager* manager = nullptr;
        bool severalManagers = false;
        bool landingExpected = false;
    };

    const SftpLogin login_;
    std::shared_ptr<Handover> handover_;
    size_t started_ = 0;
    size_t taken_ = 0; // ended openings handed over, with or without a session
};
}
