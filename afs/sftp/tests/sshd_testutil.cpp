/*
 * Starts and stops the helper processes the SFTP tests talk to: an sshd, an ssh-agent and a
 * scripted Python server. The owning object keeps the child's pid until endProcess stops and reaps
 * it. For sshd the order is fixed: account files, port and host key come before writeConfig, and
 * the config before start, which returns once the port accepts connections. Without root a second
 * path uses a key pair in place of a password. Command-line tools run through runTool, which turns
 * their failures into exceptions.
 */
#include "afs/sftp/tests/sshd_testutil.h"

#include "afs/tests/free_port_testutil.h"
#include "kiv/tests/polling_testutil.h"
#include "kiv/tests/sandbox_testutil.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace mrq::test
{
namespace
{
constexpr uid_t testUid = 47110;

std::string randomText(size_t length)
{
    static constexpr char alphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device rd;
    std::string text;
    for (size_t i = 0; i < length; ++i)
        text += alphabet[rd() % (sizeof(alphabet) - 1)];
    return text;
}

// Inside single quotes the shell expands nothing. A single quote cannot stand there itself, so it
// closes the quoting, adds an escaped quote and opens it again: it's becomes 'it'\''s'. Empty text
// gives '', still an argument of its own.
std::string quoteShell(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Returns the pid of the forked shell at once, without waiting for the script to come up. A script
// has to end in exec, or kill and waitpid reach the shell and not the server.
pid_t spawnShell(const std::string& script, const std::string& logFile)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0)
    {
        ::setpgid(0, 0);
        // A test process that dies without ending its servers takes them along.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        const int nul = ::open("/dev/null", O_RDONLY);
        ::dup2(nul, 0);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// Sends SIGTERM, polls for about 5 seconds (500 rounds of 10 ms), then uses SIGKILL. Setting the
// caller's pid to -1 makes a second call a no-op, so stop() followed by the destructor signals
// nothing twice.
void endProcess(pid_t& pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 500; ++i)
    {
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
        {
            pid = -1;
            return;
        }
        ::usleep(10'000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

bool canConnect(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    ::close(s);
    return ok;
}
}

std::optional<std::string> sshdUnavailable()
{
    const bool root = ::geteuid() == 0;
    // Root needs all four programs, a normal user just sshd and ssh-keygen: unshare and openssl
    // serve the mount namespace and the password hash.
    for (const char* program : {"/usr/sbin/sshd", "/usr/bin/unshare", "/usr/bin/ssh-keygen", "/usr/bin/openssl"})
        if ((root || std::string_view(program) == "/usr/sbin/sshd" || std::string_view(program) == "/usr/bin/ssh-keygen") &&
            ::access(program, X_OK) != 0)
            return std::string(program) + " is not installed";
    if (!root)
        return callingUserRefusedBySshd();
    return std::nullopt;
}

std::optional<std::string> callingUserRefusedBySshd()
{
    const passwd* pw = ::getpwuid(::geteuid());
    if (!pw)
        return "the calling user (uid " + std::to_string(::geteuid()) + ") is in no user database, and sshd logs in only users it finds there";
    // sshd's own rule: an empty shell is /bin/sh. No ChrootDirectory here, the one case it skips the check.
    const std::string shell = pw->pw_shell && *pw->pw_shell ? pw->pw_shell : "/bin/sh";
    struct stat info{};
    if (::stat(shell.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & 0111) == 0)
        return "sshd refuses every login of user " + std::string(pw->pw_name) + ": its login shell \"" + shell +
               "\" is no executable file, and sshd wants one even for internal-sftp, where no shell runs. Run the SFTP tests as root "
               "(the server then has a user of its own) or as a user whose login shell exists (/usr/sbin/nologin will do)";
    return std::nullopt;
}

std::optional<std::string> passwordLoginsUnavailable()
{
    if (::geteuid() != 0)
        return "password and keyboard-interactive logins need root: an sshd of a normal user cannot check passwords";
    return std::nullopt;
}

// The redirection is appended to the text, so in a line of several commands it binds to the last
// one. Callers quote their arguments with quoteShell. A signal or a nonzero exit status throws.
std::string runTool(const std::string& commandLine)
{
    std::string output;
    FILE* pipe = ::popen((commandLine + " 2>&1").c_str(), "r");
    if (!pipe)
        throw std::runtime_error("popen: " + commandLine);
    std::array<char, 4096> buffer;
    while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(commandLine + " failed: " + output);
    return output;
}

SshdServer::SshdServer(const std::string& folder, SshdMode mode) : folder_(folder), mode_(mode), privileged_(::geteuid() == 0)
{
    ::mkdir(folder_.c_str(), 0755);
    if (!privileged_)
    {
        startUnprivileged();
        return;
    }
    password_ = randomText(16);
    home_ = folder_ + "/home";
    ::mkdir(home_.c_str(), 0755);
    ::chown(home_.c_str(), testUid, testUid);
    ::mkdir((folder_ + "/ak").c_str(), 0755);
    ::mkdir((folder_ + "/run_sshd").c_str(), 0755);

    // Shadow gets the hash while login() hands out the plain text, so password_ has to be set by
    // now. The newline openssl prints is cut off below, as it would split the shadow entry.
    const std::string hash = runTool("/usr/bin/openssl passwd -6 " + quoteShell(password_));
    const std::string passwdLine = user_ + ":x:" + std::to_string(testUid) + ":" + std::to_string(testUid) + "::" + home_ + ":/bin/sh\n";
    // The machine's own entries stay in front of the test user, so names sshd looks up, such as
    // its privilege separation user, still resolve inside the namespace. The shadow copy holds the
    // test user alone.
    kiv::test::writeFile(folder_ + "/passwd", kiv::test::readFile("/etc/passwd") + passwdLine);
    kiv::test::writeFile(folder_ + "/group", kiv::test::readFile("/etc/group") + user_ + ":x:" + std::to_string(testUid) + ":\n");
    kiv::test::writeFile(folder_ + "/shadow", user_ + ":" + hash.substr(0, hash.find('\n')) + ":19000:0:99999:7:::\n", 0600);
    // Written in both modes, because the mount script binds it regardless. sshd consults it under
    // UsePAM yes, which keyboardInteractive sets; pam_unix then checks the answer against the
    // shadow copy.
    kiv::test::writeFile(folder_ + "/pam_sshd", "auth required pam_unix.so\naccount required pam_permit.so\nsession required pam_permit.so\n");

    port_ = pickFreePort();
    runTool("/usr/bin/ssh-keygen -q -t ed25519 -N '' -f " + quoteShell(folder_ + "/hostkey0"));
    writeConfig();
    start();
}

// Without root, sshd runs as the calling user and can log in only that user, and only by key: the
// key pair is made here, the session starts in the test's home folder, and nothing is written
// outside the test's folder.
void SshdServer::startUnprivileged()
{
    // This path is taken without root, where passwordLoginsUnavailable() has a reason to give, so
    // the optional is not empty here.
    if (mode_ != SshdMode::passwordAndKey)
        throw std::runtime_error(*passwordLoginsUnavailable());
    if (const std::optional<std::string> refused = callingUserRefusedBySshd()) // also a user without a name
        throw std::runtime_error(*refused);
    user_ = ::getpwuid(::geteuid())->pw_name;
    home_ = folder_ + "/home";
    ::mkdir(home_.c_str(), 0755);
    ::mkdir((folder_ + "/ak").c_str(), 0755);
    userKey_ = makeOpenSshKey(folder_, "userkey", "ed25519", "");
    authorizeKey(userKey_ + ".pub");

    port_ = pickFreePort();
    runTool("/usr/bin/ssh-keygen -q -t ed25519 -N '' -f " + quoteShell(folder_ + "/hostkey0"));
    writeConfig();
    start();
}

SshdServer::~SshdServer() { stop(); }

void SshdServer::stop() { endProcess(pid_); }

std::string SshdServer::log() const
{
    std::ifstream in(folder_ + "/sshd.log");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

SftpLogin SshdServer::login() const
{
    SftpLogin l;
    l.server = "127.0.0.1";
    l.port = port_;
    l.userName = PathString(user_);
    l.password = PathString(password_);
    if (!privileged_)
    {
        l.authType = SftpAuthType::keyFile;
        l.keyFilePath = PathString(userKey_);
    }
    return l;
}

// Appends, so several keys can be valid at once. sshd reads the file at each login, so a key added
// while the server runs counts without a restart.
void SshdServer::authorizeKey(const std::string& publicKeyFile)
{
    const std::string akFile = folder_ + "/ak/" + user_;
    std::string content = kiv::test::exists(akFile) ? kiv::test::readFile(akFile) : std::string();
    kiv::test::writeFile(akFile, content + kiv::test::readFile(publicKeyFile));
}

// A change here takes effect with the next start(). The host key line follows generation_:
// hostkey0 at first, hostkey1 after one restartWithNewHostKey().
void SshdServer::writeConfig()
{
    // Without root, internal-sftp needs -d because the caller's account has a home of its own,
    // whereas the root path names home_ in its passwd copy. StrictModes no keeps sshd from
    // refusing keys over the modes of the folders above them.
    std::string cfg = "Port " + std::to_string(port_) + "\nListenAddress 127.0.0.1\nHostKey " + folder_ + "/hostkey" +
                      std::to_string(generation_) + "\nPidFile " + (privileged_ ? std::string("none") : folder_ + "/sshd.pid") +
                      "\nAuthorizedKeysFile " + folder_ + "/ak/%u\n" +
                      "Subsystem sftp internal-sftp" + (privileged_ ? std::string() : " -d " + home_) +
                      "\nLogLevel VERBOSE\nStrictModes no\nUseDNS no\nMaxStartups 100\n";
    if (!privileged_) // the calling user's own login: no PAM, no passwords
        cfg += "UsePAM no\nPasswordAuthentication no\nKbdInteractiveAuthentication no\nPubkeyAuthentication yes\n"
               "MaxSessions 4\nCompression yes\nPubkeyAcceptedAlgorithms +ssh-rsa\n";
    else if (mode_ == SshdMode::passwordAndKey)
        cfg += "UsePAM no\nPasswordAuthentication yes\nKbdInteractiveAuthentication no\nPubkeyAuthentication yes\n"
               "MaxSessions 4\nCompression yes\n"
               // Debian 12's libssh2 (1.10) signs with RSA over SHA-1 only
               "PubkeyAcceptedAlgorithms +ssh-rsa\n";
    else
        cfg += "UsePAM yes\nPasswordAuthentication no\nKbdInteractiveAuthentication yes\nPubkeyAuthentication no\n"
               "AuthenticationMethods keyboard-interactive\n";
    kiv::test::writeFile(folder_ + "/sshd_config", cfg);
}

void SshdServer::start()
{
    // On the root path the folder is quoted twice: here as the value of T in the script, and again
    // when the whole script becomes the argument of sh -c.
    const std::string f = quoteShell(folder_);
    if (!privileged_)
    {
        pid_ = spawnShell("exec /usr/sbin/sshd -D -e -f " + quoteShell(folder_ + "/sshd_config"), folder_ + "/sshd.log");
        waitUntilListening();
        return;
    }
    // set -e ends the script at the first failing mount, so sshd does not come up on the machine's
    // real accounts. If /run/sshd is missing, a tmpfs over /run, seen in this namespace alone,
    // provides it.
    const std::string script = "set -e; T=" + f +
                               "; mount --bind \"$T/passwd\" /etc/passwd; mount --bind \"$T/shadow\" /etc/shadow;"
                               " mount --bind \"$T/group\" /etc/group; mount --bind \"$T/pam_sshd\" /etc/pam.d/sshd;"
                               " if [ -d /run/sshd ]; then mount --bind \"$T/run_sshd\" /run/sshd;"
                               " else mount -t tmpfs -o mode=755 tmpfs /run; mkdir -m 755 /run/sshd; fi;"
                               " exec /usr/sbin/sshd -D -e -f \"$T/sshd_config\"";
    // Each step hands over by exec, so pid_ ends up being sshd's own. Private propagation keeps
    // the bind mounts inside the namespace.
    pid_ = spawnShell("exec /usr/bin/unshare -m --propagation private /bin/sh -c " + quoteShell(script), folder_ + "/sshd.log");
    waitUntilListening();
}

void SshdServer::waitUntilListening()
{
    // Polling also ends when the child has exited, so a config error is reported at once and not
    // after 20 seconds. In that case, as on a timeout, the second canConnect fails and the log
    // goes into the exception.
    if (!kiv::test::eventually([&] { return canConnect(port_) || ::waitpid(pid_, nullptr, WNOHANG) == pid_; }, std::chrono::seconds(20)) ||
        !canConnect(port_))
        throw std::runtime_error("sshd did not start: " + log());
}

void SshdServer::restartWithNewHostKey()
{
    // The old server has to be gone first to free the port. The new key gets a new file name,
    // since ssh-keygen asks before overwriting a file.
    stop();
    ++generation_;
    runTool("/usr/bin/ssh-keygen -q -t ed25519 -N '' -f " + quoteShell(folder_ + "/hostkey" + std::to_string(generation_)));
    writeConfig();
    start();
}

std::string makeOpenSshKey(const std::string& folder, const std::string& name, const std::string& type, const std::string& passphrase)
{
    const std::string path = folder + "/" + name;
    std::string args = "-q -t " + type + " -N " + quoteShell(passphrase) + " -f " + quoteShell(path);
    if (type == "rsa")
        args += " -b 2048 -m PEM";
    runTool("/usr/bin/ssh-keygen " + args);
    return path;
}

// The new key lands beside the old one: /t/id and k.ppk give /t/k.ppk. The OpenSSH key's path
// therefore needs a folder part.
std::string makePuttyKey(const std::string& openSshKey, const std::string& name, int ppkVersion, const std::string& passphrase)
{
    const std::string path = openSshKey.substr(0, openSshKey.rfind('/') + 1) + name;
    const std::string passFile = path + ".pass";
    kiv::test::writeFile(passFile, passphrase + "\n", 0600);
    // PuTTY keeps its random seed in ~/.putty of the account, whatever HOME says: PUTTYDIR moves it here.
    std::string cmd = "PUTTYDIR=" + quoteShell(openSshKey.substr(0, openSshKey.rfind('/')) + "/.putty") + " /usr/bin/puttygen " + quoteShell(openSshKey) + " -O private -o " + quoteShell(path) +
                      " --ppk-param version=" + std::to_string(ppkVersion);
    cmd += passphrase.empty() ? " --new-passphrase /dev/null" : " --new-passphrase " + quoteShell(passFile);
    runTool(cmd);
    return path;
}

std::optional<std::string> faultServerUnavailable()
{
    if (::access("/usr/bin/python3", X_OK) != 0)
        return "/usr/bin/python3 is not installed";
    try
    {
        runTool("/usr/bin/python3 -c 'import paramiko'");
    }
    catch (const std::runtime_error&)
    {
        return "python3-paramiko is not installed";
    }
    return std::nullopt;
}

FaultServer::FaultServer()
{
    // The child reports its port as the first line of its stdout. O_CLOEXEC closes the original
    // pipe ends at exec, while the copy dup2 puts on descriptor 1 stays open.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ == 0)
    {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::dup2(fds[1], 1);
        const std::string script = std::string(MW_SOURCE_DIR) + "/afs/sftp/tests/sftp_fault_server.py";
        ::execl("/usr/bin/python3", "python3", script.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    // As the parent's write end is closed, a child that dies early gives end of file here and not
    // a hang: the line stays empty, atoi returns 0 and the constructor throws.
    std::string line;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(fds[0]);
    port_ = std::atoi(line.c_str());
    if (port_ <= 0)
        throw std::runtime_error("the fault server did not start");
}

FaultServer::~FaultServer() { endProcess(pid_); }

SshAgent::SshAgent(const std::string& folder) : socket_(folder + "/agent.sock")
{
    pid_ = spawnShell("exec /usr/bin/ssh-agent -D -a " + quoteShell(socket_), folder + "/agent.log");
    if (!kiv::test::eventually([&] { return kiv::test::exists(socket_); }, std::chrono::seconds(20)))
        throw std::runtime_error("ssh-agent did not start");
}

SshAgent::~SshAgent() { endProcess(pid_); }

void SshAgent::add(const std::string& privateKeyFile)
{
    runTool("SSH_AUTH_SOCK=" + quoteShell(socket_) + " /usr/bin/ssh-add -q " + quoteShell(privateKeyFile));
}
}
