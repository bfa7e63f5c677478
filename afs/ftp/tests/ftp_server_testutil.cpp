/*
 * Runs FTP servers as child processes for the tests, one a Python script and one a ProFTPD with
 * its own temporary folder, configuration and login. Both constructors return only when the
 * server's port is known and the server has shown a sign of life: the script prints its port,
 * while ProFTPD is given one and polled until it accepts a connection. The destructors end the
 * child and wait for it. Every ProFTPD of the process gets a certificate from one shared
 * authority, which is made on first use and removed at exit.
 */
#include "afs/ftp/tests/ftp_server_testutil.h"

#include "afs/tests/free_port_testutil.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"

#include <arpa/inet.h>
#include <grp.h>
#include <pwd.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

// Handed to posix_spawn so that the servers run with the environment of the test.
extern char** environ;

namespace mrq::test
{
// Tries the import with the same interpreter that ScriptedFtpServer starts, so another Python on
// the PATH cannot mislead it.
bool havePyftpdlib()
{
    return std::system("/usr/bin/python3 -c 'import pyftpdlib' >/dev/null 2>&1") == 0;
}

// The child's input pipe carries no data: its closing is the signal to end. The output pipe is
// read for one line, "PORT n".
ScriptedFtpServer::ScriptedFtpServer(const std::string& rootFolder)
{
    int toChild[2];
    int fromChild[2];
    // Close-on-exec keeps the pipe ends out of children started later. A copy of the write end in
    // one of them would hold the server's input open, and the destructor would wait for ever. The
    // dup2 copies at 0 and 1 do not have the flag and so reach the server.
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed");

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    ::posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    const std::string script = std::string(MW_SOURCE_DIR) + "/afs/ftp/tests/ftp_fault_server.py";
    // posix_spawn wants non-const pointers. They point into script and rootFolder, which must live
    // until the call returns; the null pointer ends the list.
    std::vector<char*> argv{const_cast<char*>("/usr/bin/python3"), const_cast<char*>(script.c_str()),
                            const_cast<char*>(rootFolder.c_str()), nullptr};
    // The error number is the return value; errno is not the place to look.
    const int rc = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    // Stays open for as long as the server is to run.
    stdinFd_ = toChild[1];
    if (rc != 0)
    {
        ::close(fromChild[0]);
        throw std::runtime_error("posix_spawn failed");
    }

    // The parent's copy of the write end is closed by now. If the server dies without printing,
    // fgets therefore meets the end of the pipe and returns null instead of blocking.
    FILE* out = ::fdopen(fromChild[0], "r");
    char line[128] = {};
    const bool gotLine = out && std::fgets(line, sizeof(line), out);
    if (out)
        std::fclose(out);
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
    // The check matters because waitpid with -1 would wait for any child of the test process.
    if (pid_ > 0)
    {
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
}
}

namespace mrq::test
{
namespace
{
// Goes through the shell, so an argument with special characters must come quoted. The output is
// lost; 0 means success.
int runCommand(const std::string& commandLine) { return std::system((commandLine + " >/dev/null 2>&1").c_str()); }

// The exit status is not reported: a failed command shows as empty output, which the callers have
// to check.
std::string readCommandOutput(const std::string& commandLine)
{
    std::string output;
    if (FILE* pipe = ::popen(commandLine.c_str(), "r"))
    {
        char block[256];
        while (const size_t n = std::fread(block, 1, sizeof(block), pipe))
            output.append(block, n);
        ::pclose(pipe);
    }
    // openssl ends its answer with a line break, which would otherwise end up inside the password
    // and the passwd line.
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
        output.pop_back();
    return output;
}

void writeText(const std::string& path, const std::string& text)
{
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        throw std::runtime_error("cannot write " + path);
    std::fputs(text.c_str(), f);
    std::fclose(f);
}

// Makes one connection to the loopback address and closes it at once, so a server sees it as a
// client that leaves without a command.
bool accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    ::close(fd);
    return ok;
}

// One certificate authority per test process, so that one pool trusts every server of the process,
// and a second one that signed nothing of them.
struct TestAuthorities
{
    std::string folder;
    std::string caFile;
    std::string otherCaFile;
};

// The first call does the work and later calls return the same object. If the work throws, the
// static stays unset and the next call tries again.
const TestAuthorities& testAuthorities()
{
    static const TestAuthorities authorities = []
    {
        const char* tmpDir = std::getenv("TMPDIR");
        std::string pattern = std::string(tmpDir && *tmpDir ? tmpDir : "/tmp") + "/mw-ftp-ca-XXXXXX";
        // mkdtemp writes the final name into pattern itself, so the paths below must be built
        // after it.
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        TestAuthorities a{pattern, pattern + "/ca.pem", pattern + "/other-ca.pem"};
        // -nodes leaves the keys without a passphrase; otherwise openssl would stop and ask for
        // one.
        const std::string ec = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        if (runCommand("openssl req -x509 " + ec + " -keyout " + a.folder + "/ca.key -out " + a.caFile + " -days 2 -subj /CN=mw-test-ca") != 0 ||
            runCommand("openssl req -x509 " + ec + " -keyout " + a.folder + "/other-ca.key -out " + a.otherCaFile +
                       " -days 2 -subj /CN=mw-other-ca") != 0)
            throw std::runtime_error("openssl could not make the test authorities");
        static const std::string* const folderToRemove = new std::string(a.folder); // outlives the static objects
        // atexit takes a plain function, so the lambda cannot capture and reads the folder from
        // the static pointer.
        std::atexit([] { runCommand("rm -rf '" + *folderToRemove + "'"); });
        return a;
    }();
    return authorities;
}

// A certificate for IP 127.0.0.1 only (no DNS name), signed by the process's authority.
void makeServerCertificate(const std::string& folder)
{
    // Three steps: write the address into an extension file, make a key with a signing request,
    // and sign that with the authority's key. The serial file goes into the server's folder, not
    // beside the authority.
    const TestAuthorities& ca = testAuthorities();
    writeText(folder + "/san.cnf", "subjectAltName=IP:127.0.0.1\n");
    if (runCommand("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " + folder + "/server.key -out " + folder +
                   "/server.csr -subj /CN=mw-test-server") != 0 ||
        runCommand("openssl x509 -req -in " + folder + "/server.csr -CA " + ca.caFile + " -CAkey " + ca.folder + "/ca.key -CAcreateserial -CAserial " +
                   folder + "/ca.srl -out " + folder + "/server.pem -days 2 -extfile " + folder + "/san.cnf") != 0)
        throw std::runtime_error("openssl could not make the server certificate");
}
}

// An empty result means that ProftpdServer can be used; otherwise the text names the first thing
// found missing.
std::string proftpdUnavailableReason()
{
    if (::access("/usr/sbin/proftpd", X_OK) != 0 || ::access("/usr/lib/proftpd/mod_tls.so", R_OK) != 0)
        return "ProFTPD is not installed (Debian packages proftpd-core, proftpd-mod-crypto)";
    if (runCommand("openssl version") != 0)
        return "openssl is missing";
    return {};
}

// Each step needs the one before it: folder, owner, home, certificate, password, configuration,
// process. The last part returns as soon as the port answers.
ProftpdServer::ProftpdServer(Setup setup)
{
    const char* tmpDir = std::getenv("TMPDIR");
    std::string pattern = std::string(tmpDir && *tmpDir ? tmpDir : "/tmp") + "/mw-proftpd-XXXXXX";
    // A writable copy with its own terminating zero, because mkdtemp replaces the X characters in
    // place.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data()))
        throw std::runtime_error("mkdtemp failed");
    folder_ = buffer.data();
    // Without root the server can neither become another user nor lock the login into its home.
    std::string serverUser = "nobody", serverGroup = "nogroup";
    if (::geteuid() != 0)
    {
        fileOwner_ = ::getuid();
        fileGroup_ = ::getgid();
        const passwd* pw = ::getpwuid(fileOwner_);
        const group* gr = ::getgrgid(fileGroup_);
        // The configuration takes names, not numbers, for User and Group.
        if (!pw || !gr)
            throw std::runtime_error("the calling user has no name");
        serverUser = pw->pw_name;
        serverGroup = gr->gr_name;
        // Leaves DefaultRoot out of the configuration, so the client sees the real file system
        // from "/"; serverPath makes up for this.
        lockedIntoHome_ = false;
    }
    ::chmod(folder_.c_str(), 0755); // the server's user walks through to the home folder
    home_ = folder_ + "/home";
    ::mkdir(home_.c_str(), 0755);
    if (::chown(home_.c_str(), fileOwner_, fileGroup_) != 0)
        throw std::runtime_error("chown of the home folder failed");

    makeServerCertificate(folder_);
    caFile_ = testAuthorities().caFile;
    otherCaFile_ = testAuthorities().otherCaFile;

    // 12 random bytes give 24 hexadecimal digits, which need no quoting in the shell command
    // below.
    password_ = readCommandOutput("openssl rand -hex 12");
    const std::string hash = readCommandOutput("openssl passwd -6 " + password_);
    if (password_.empty() || hash.empty())
        throw std::runtime_error("openssl could not make the password");
    const std::string ids = std::to_string(fileOwner_) + ":" + std::to_string(fileGroup_);
    // The fields are name, hash, user and group id, an empty comment, home and shell. For ids 1000
    // and 1000 the middle reads ":1000:1000::". /bin/false is accepted as a shell because
    // RequireValidShell is off.
    writeText(folder_ + "/passwd", user_ + ":" + hash + ":" + ids + "::" + home_ + ":/bin/false\n");
    writeText(folder_ + "/group", "mwtest:x:" + std::to_string(fileGroup_) + ":\n");
    ::chmod((folder_ + "/passwd").c_str(), 0600);

    port_ = pickFreePort();
    commandLog_ = folder_ + "/commands.log";
    // These lines begin with process id and time, so the commands of parallel connections can be
    // told apart and put in order.
    timedCommandLog_ = folder_ + "/timed-commands.log";
    std::string conf = "ServerType standalone\n"
                       "ServerName \"Mirrorwright test server\"\n"
                       "DefaultServer on\n"
                       "DefaultAddress 127.0.0.1\n"
                       "SocketBindTight on\n"
                       "UseIPv6 off\n"
                       "Port " + std::to_string(port_) + "\n"
                       "User " + serverUser + "\nGroup " + serverGroup + "\n"
                       "PidFile " + folder_ + "/proftpd.pid\n"
                       "ScoreboardFile " + folder_ + "/proftpd.scoreboard\n"
                       "DelayTable none\nWtmpLog off\nUseReverseDNS off\n"
                       // no control socket (its default is /run/proftpd.sock)
                       "ControlsEngine off\n"
                       "SystemLog " + folder_ + "/system.log\n"
                       "TransferLog none\n"
                       "LogFormat commands \"%m\"\n"
                       "ExtendedLog " + commandLog_ + " ALL commands\n"
                       "LogFormat timed \"%P %{epoch} %{microsecs} %m\"\n"
                       "ExtendedLog " + timedCommandLog_ + " ALL timed\n"
                       "AuthOrder mod_auth_file.c\n"
                       "AuthUserFile " + folder_ + "/passwd\n"
                       "AuthGroupFile " + folder_ + "/group\n"
                       "RequireValidShell off\n"
                       + std::string(lockedIntoHome_ ? "DefaultRoot ~\n" : "") +
                       "MaxInstances 64\n"
                       "MaxClientsPerHost 64\n"
                       "TimeoutIdle 60\n"
                       "Umask 022\n"
                       "AllowOverwrite on\n"
                       "ShowSymlinks on\n"
                       "<Directory />\n  AllowOverwrite on\n</Directory>\n"
                       "LoadModule mod_tls.c\n"
                       "TLSEngine on\n"
                       "TLSLog " + folder_ + "/tls.log\n"
                       "TLSProtocol TLSv1.2 TLSv1.3\n"
                       "TLSECCertificateFile " + folder_ + "/server.pem\n"
                       "TLSECCertificateKeyFile " + folder_ + "/server.key\n"
                       "TLSCACertificateFile " + caFile_ + "\n"
                       "TLSVerifyClient off\n"
                       "TLSOptions NoSessionReuseRequired\n";
    // These lines come after LoadModule, as TLSRequired belongs to mod_tls. Setup a offers TLS
    // without demanding it, b insists on it and does not advertise the facts listing, and c turns
    // language and encoding support off.
    switch (setup)
    {
        case Setup::a:
            conf += "TLSRequired off\nFactsOptions UseSlink\n";
            break;
        case Setup::b:
            conf += "TLSRequired on\nFactsAdvertise off\n";
            break;
        case Setup::c:
            conf += "TLSRequired off\nLangEngine off\nUseEncoding off\n";
            break;
    }
    writeText(folder_ + "/proftpd.conf", conf);

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 1, (folder_ + "/stdout.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::posix_spawn_file_actions_addopen(&actions, 2, (folder_ + "/stderr.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A named string, because argv keeps a pointer into it.
    const std::string confPath = folder_ + "/proftpd.conf";
    // -n keeps the server in the foreground, so pid_ is the server itself and not a parent that
    // has already left.
    std::vector<char*> argv{const_cast<char*>("/usr/sbin/proftpd"), const_cast<char*>("-n"), const_cast<char*>("-q"),
                            const_cast<char*>("-c"), const_cast<char*>(confPath.c_str()), nullptr};
    const int rc = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error("posix_spawn of proftpd failed");
    // Needed because the destructor does not run for an object whose constructor throws.
    const auto stop = [this]
    {
        tie_.reset();
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    };
    try
    {
        tie_.emplace(pid_);
    }
    catch (const kiv::SysError& e)
    {
        stop();
        throw std::runtime_error("proftpd could not be tied to the test: " + kiv::utfConvert<std::string>(e.toString()));
    }
    // 200 tries with 25 ms between them give the server about five seconds.
    for (int i = 0; i < 200; ++i)
    {
        if (accepts(port_))
            return;
        int status = 0;
        // With WNOHANG the call returns 0 while the server runs. A return of pid_ means that it
        // has ended and has been reaped, so pid_ is cleared and no signal goes to a number the
        // system may give out again.
        if (::waitpid(pid_, &status, WNOHANG) == pid_)
        {
            pid_ = -1;
            throw std::runtime_error("proftpd ended at start-up: see " + folder_ + "/stderr.log");
        }
        ::usleep(25'000);
    }
    stop();
    throw std::runtime_error("proftpd does not accept connections");
}

ProftpdServer::~ProftpdServer()
{
    // Released before the signal, in the same order as in the constructor's stop.
    tie_.reset();
    if (pid_ > 0)
    {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    // The folder goes last, since the server writes its logs there until it ends. Setting the
    // variable to any value, even an empty one, keeps the folder for a look at the logs.
    if (!folder_.empty() && std::getenv("MW_KEEP_FTP_SERVER") == nullptr)
        runCommand("rm -rf '" + folder_ + "'");
}

// Without the lock, "a/b" below a home of /tmp/x/home becomes "tmp/x/home/a/b"; with it, "a/b"
// stays as it is. An empty path gives the home folder without a trailing slash.
std::string ProftpdServer::serverPath(const std::string& relPathBelowHome) const
{
    if (lockedIntoHome_)
        return relPathBelowHome;
    const std::string home = home_.substr(1); // relative to the server's "/"
    return relPathBelowHome.empty() ? home : home + "/" + relPathBelowHome;
}

// Counts the log lines equal to the command as a whole, case included. A log that cannot be opened
// counts as 0.
int ProftpdServer::countCommands(const std::string& command) const
{
    int count = 0;
    if (FILE* f = std::fopen(commandLog_.c_str(), "r"))
    {
        char line[512];
        // A line of more than 511 characters arrives in pieces, which are compared one by one.
        while (std::fgets(line, sizeof(line), f))
        {
            std::string text(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                text.pop_back();
            // The comparison adds 1 or 0.
            count += text == command;
        }
        std::fclose(f);
    }
    return count;
}
}
