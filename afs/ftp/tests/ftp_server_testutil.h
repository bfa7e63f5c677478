// FTP servers for the back end's tests, on 127.0.0.1 at a port of their own choosing, ended with the
// object: the scripted pyftpdlib server (afs/ftp/tests/ftp_fault_server.py, run by /usr/bin/python3),
// whose behaviour the user name selects, and ProFTPD in three set-ups with a virtual user, a random
// password and a certificate for 127.0.0.1 from a certificate authority made for the run. Started by
// root, ProFTPD runs as user nobody and locks the login into its home folder (which is "/" then);
// started by another user, it runs as that user and the login sees the whole file system, its home
// included (serverPath tells where a test's item lies for the server). ProFTPD also ends with a test
// process that ends without destroying it; the scripted server ends when its input closes.
#pragma once

#include "kiv/child_watchdog.h"

#include <optional>
#include <string>
#include <sys/types.h>

namespace mrq::test
{
// Empty when ProFTPD can run here, else why not (a test skips with it).
std::string proftpdUnavailableReason();

class ProftpdServer
{
public:
    enum class Setup
    {
        a, // MLSD with links shown as links, MFMT, UTF8, TLS optional
        b, // FEAT lists nothing (LIST, no MFMT), TLS required
        c, // no UTF8 (LangEngine off, UseEncoding off): names on disk in Latin-1
    };
    explicit ProftpdServer(Setup setup); // throws std::runtime_error
    ~ProftpdServer();
    ProftpdServer(const ProftpdServer&) = delete;
    ProftpdServer& operator=(const ProftpdServer&) = delete;

    int port() const { return port_; }
    const std::string& user() const { return user_; }
    const std::string& password() const { return password_; }
    const std::string& homeFolder() const { return home_; } // the login's home as the disk sees it; owned by fileOwner()
    // The server's path (relative to its "/") of an item below the home folder: the item itself when
    // the login is locked into its home.
    std::string serverPath(const std::string& relPathBelowHome) const;
    const std::string& caFile() const { return caFile_; }
    const std::string& otherCaFile() const { return otherCaFile_; } // signed nothing of this server
    // How many commands of that name the server has logged so far.
    int countCommands(const std::string& command) const;
    // Every command logged so far, a line each: "<server process> <seconds> <microseconds> <command>";
    // one server process serves one connection.
    const std::string& timedCommandLog() const { return timedCommandLog_; }
    uid_t fileOwner() const { return fileOwner_; }
    gid_t fileGroup() const { return fileGroup_; }
    pid_t pid() const { return pid_; }

private:
    std::string folder_;
    std::string home_;
    std::string user_ = "mwtest";
    uid_t fileOwner_ = 65534;
    gid_t fileGroup_ = 65534;
    bool lockedIntoHome_ = true;
    std::string password_;
    std::string caFile_;
    std::string otherCaFile_;
    std::string commandLog_;
    std::string timedCommandLog_;
    int port_ = 0;
    pid_t pid_ = -1;
    std::optional<kiv::ChildWatchdog> tie_; // ends the server with a test process that is killed
};

class ScriptedFtpServer
{
public:
    // Serves rootFolder; throws std::runtime_error when the server does not come up.
    explicit ScriptedFtpServer(const std::string& rootFolder);
    ~ScriptedFtpServer();
    ScriptedFtpServer(const ScriptedFtpServer&) = delete;
    ScriptedFtpServer& operator=(const ScriptedFtpServer&) = delete;

    int port() const { return port_; }

private:
    pid_t pid_ = -1;
    int stdinFd_ = -1;
    int port_ = 0;
};

// Whether /usr/bin/python3 has pyftpdlib.
bool havePyftpdlib();
}
