/*
 * Runs the Python FTP server as a child process joined by two pipes. The child announces its port
 * as one line on its stdout, which the constructor waits for, while the write end of its stdin
 * stays open in the parent. Closing that end tells the child to finish, and the destructor then
 * reaps it.
 */
#include "afs/tests/ftp_server_testutil.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace mrq::test
{
bool havePyftpdlib()
{
    return std::system("/usr/bin/python3 -c 'import pyftpdlib' >/dev/null 2>&1") == 0;
}

ScriptedFtpServer::ScriptedFtpServer(const std::string& rootFolder)
{
    int toChild[2];
    int fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed");

    // dup2 leaves descriptors 0 and 1 open across exec, while the pipe's own descriptors close. A
    // child that inherited the write end of its own stdin would never see that input end.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    ::posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    const std::string script = std::string(MW_SOURCE_DIR) + "/afs/tests/ftp_fault_server.py";
    std::vector<char*> argv{const_cast<char*>("/usr/bin/python3"), const_cast<char*>(script.c_str()),
                            const_cast<char*>(rootFolder.c_str()), nullptr};
    const int rc = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    stdinFd_ = toChild[1];
    if (rc != 0)
    {
        ::close(fromChild[0]);
        throw std::runtime_error("posix_spawn failed");
    }

    FILE* out = ::fdopen(fromChild[0], "r");
    char line[128] = {};
    const bool gotLine = out && std::fgets(line, sizeof(line), out);
    if (out)
        std::fclose(out);
    // A line such as "PORT 2121" sets port_ to 2121; a child that exits without output makes fgets
    // return null.
    if (!gotLine || std::sscanf(line, "PORT %d", &port_) != 1)
    {
        this->~ScriptedFtpServer();
        throw std::runtime_error("the scripted FTP server did not start");
    }
}

ScriptedFtpServer::~ScriptedFtpServer()
{
    if (stdinFd_ >= 0)
        ::close(stdinFd_); // the server ends when its input closes
    stdinFd_ = -1;
    if (pid_ > 0)
    {
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
}
}
