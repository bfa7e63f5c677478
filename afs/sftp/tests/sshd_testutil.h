// An OpenSSH server for the tests of the SFTP back end, on 127.0.0.1 and a free port, ended with the
// object. Started by root, it runs in a mount namespace of its own, where test copies of /etc/passwd,
// /etc/shadow, /etc/group and the PAM service replace the machine's: its one user gets a random
// password and a home in the test's folder. Started by a normal user, it runs as that user, who is
// also its one user, logging in by a key pair made for the server (passwords cannot be checked
// then: passwordLoginsUnavailable() says so, for GTEST_SKIP). Either way nothing is written outside
// the test's folder. Needs sshd and ssh-keygen, and as root unshare and openssl; a normal user also
// needs a login shell that exists (sshdUnavailable() names what is missing). Also key files made by
// ssh-keygen and puttygen, and an ssh-agent on a socket of the test's folder.
#pragma once

#include "afs/sftp/sftp_login.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace mrq::test
{
enum class SshdMode
{
    passwordAndKey,      // password and publickey, MaxSessions 4, compression allowed
    keyboardInteractive, // keyboard-interactive only, through PAM ("Password:" without echo)
};

// Empty when an sshd can be started here and log in its user, else the reason.
std::optional<std::string> sshdUnavailable();
// For a normal user's server, whose one user is the caller: sshd refuses a user whose login shell is
// not an executable file, also for an SFTP session, where none runs. Empty when it lets the caller in.
std::optional<std::string> callingUserRefusedBySshd();
// Empty when the server checks passwords (and keyboard-interactive answers), else the reason.
std::optional<std::string> passwordLoginsUnavailable();

// Runs the command line through /bin/sh; its output (stdout and stderr) or a runtime_error with it.
std::string runTool(const std::string& commandLine);

class SshdServer
{
public:
    SshdServer(const std::string& folder, SshdMode mode);
    ~SshdServer();
    SshdServer(const SshdServer&) = delete;
    SshdServer& operator=(const SshdServer&) = delete;

    int port() const { return port_; }
    const std::string& user() const { return user_; }
    const std::string& password() const { return password_; }
    const std::string& home() const { return home_; } // as the server sees it (and this process too)
    std::string log() const;                           // everything sshd wrote so far
    SftpLogin login() const;                           // its user with the password (or its key), on 127.0.0.1

    void authorizeKey(const std::string& publicKeyFile);
    // Stops the server and starts it again with a newly made host key on the same port.
    void restartWithNewHostKey();
    void stop();

private:
    void startUnprivileged();
    void writeConfig();
    void start();
    void waitUntilListening();

    const std::string folder_;
    const SshdMode mode_;
    const bool privileged_;
    std::string userKey_; // the private key of the user's login without root
    std::string user_ = "mwsftp";
    std::string password_;
    std::string home_;
    int port_ = 0;
    pid_t pid_ = -1;
    int generation_ = 0;
};

// A key pair by ssh-keygen: type "ed25519", "rsa" (PEM form), "ecdsa"; returns the private key path.
std::string makeOpenSshKey(const std::string& folder, const std::string& name, const std::string& type, const std::string& passphrase);
// A PuTTY key (version 2 or 3) of the same pair as an OpenSSH key; returns its path.
std::string makePuttyKey(const std::string& openSshKey, const std::string& name, int ppkVersion, const std::string& passphrase);

class SshAgent
{
public:
    explicit SshAgent(const std::string& folder);
    ~SshAgent();
    SshAgent(const SshAgent&) = delete;
    SshAgent& operator=(const SshAgent&) = delete;

    const std::string& socketPath() const { return socket_; }
    void add(const std::string& privateKeyFile);

private:
    std::string socket_;
    pid_t pid_ = -1;
};

// The scripted server afs/sftp/tests/sftp_fault_server.py (the user name picks the fault; password "pw").
// Needs /usr/bin/python3 with paramiko (faultServerUnavailable() names what is missing).
std::optional<std::string> faultServerUnavailable();

class FaultServer
{
public:
    FaultServer();
    ~FaultServer();
    FaultServer(const FaultServer&) = delete;
    FaultServer& operator=(const FaultServer&) = delete;

    int port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};
}
