// FTP servers for the back end's tests, on 127.0.0.1 at a port of their own choosing, ended with the
// object: the scripted pyftpdlib server (afs/tests/ftp_fault_server.py, run by /usr/bin/python3),
// whose behaviour the user name selects.
#pragma once

#include <string>
#include <sys/types.h>

namespace mrq::test
{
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
