/*
 * Runs local HTTPS and HTTP servers for tests. TestHttpsServer clears proxy variables, makes a
 * folder of certificates by running openssl, then spawns a Python script and learns its two ports
 * from one line on the child's standard output. HttpsServerTest keeps one such server per suite
 * and shares it through a static pointer. The process, the pipe to its standard input and the
 * folder are released together by stopTestServer, whether start-up fails on a bad port line or the
 * object ends normally.
 */
#include "libcurl/tests/https_server_testutil.h"

#include "kiv/file_access.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"
#include "libcurl/curl_wrap.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kiv::test
{
namespace
{
// The result points into the strings of args, so args must outlive it and stay unchanged while it
// is in use. The closing null pointer is how the spawned program finds the end of its arguments.
// The const_cast is there because posix_spawn takes char* const[].
std::vector<char*> makeArgv(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    return argv;
}
}

void makeTestCertificates(const std::string& dir)
{
    const std::vector<std::string> ecKey{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    // Makes a self-signed CA as name.key and name.pem. CA:TRUE and keyCertSign are what let a
    // verifier accept it as the issuer of another certificate.
    auto makeCa = [&](const std::string& name) {
        std::vector<std::string> args{"openssl", "req", "-x509"};
        args.insert(args.end(), ecKey.begin(), ecKey.end());
        args.insert(args.end(), {"-keyout", dir + "/" + name + ".key", "-out", dir + "/" + name + ".pem", "-days", "2",
                                 "-subj", "/CN=Mirrorwright " + name, "-addext", "basicConstraints=critical,CA:TRUE",
                                 "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
        if (runProgram(args) != 0)
            throw std::runtime_error("openssl: cannot make the test CA");
    };
    makeCa("ca");
    // Signs nothing here: trusting it alone must make verification of the server fail.
    makeCa("other-ca");

    std::vector<std::string> csr{"openssl", "req"};
    csr.insert(csr.end(), ecKey.begin(), ecKey.end());
    csr.insert(csr.end(), {"-keyout", dir + "/server.key", "-out", dir + "/server.csr", "-subj", "/CN=127.0.0.1"});
    if (runProgram(csr) != 0)
        throw std::runtime_error("openssl: cannot make the server key");

    const std::string extFile = dir + "/server.ext";
    FILE* ext = std::fopen(extFile.c_str(), "w");
    if (!ext)
        throw std::runtime_error("cannot write " + extFile);
    std::fputs("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n", ext);
    std::fclose(ext);

    if (runProgram({"openssl", "x509", "-req", "-in", dir + "/server.csr", "-CA", dir + "/ca.pem", "-CAkey",
                    dir + "/ca.key", "-CAcreateserial", "-out", dir + "/server.pem", "-days", "2", "-extfile",
                    extFile}) != 0)
        throw std::runtime_error("openssl: cannot sign the server certificate");
}

// Blocks until the program ends. The result is -1 when it could not be started or was ended by a
// signal, so callers need only compare with 0. The list must hold at least the program name, which
// is looked up in PATH.
int runProgram(const std::vector<std::string>& args)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv = makeArgv(args);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    // A signal handled by this process can interrupt the wait; it is then simply started again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
        ;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

RefusingPort::RefusingPort()
{
    // Close-on-exec keeps spawned children from inheriting the socket, which would hold the port
    // after this object is gone.
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in address is still 0, so bind lets the system choose one; getsockname then writes
    // the chosen port back into the same structure.
    socklen_t length = sizeof(address);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        // The destructor does not run for an object whose constructor throws, so the socket is
        // closed here.
        if (fd_ >= 0)
            ::close(fd_);
        throw std::runtime_error("cannot bind a local port");
    }
    port_ = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort() { ::close(fd_); }

std::string plainHttpGet(const std::string& url)
{
    // Collects the chunks in arrival order. An HTTP error status such as 404 still counts as
    // CURLE_OK and yields its body; a transfer that breaks off yields an empty string, not the
    // part received.
    std::string body;
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROXY, ""); // never through a proxy
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    // The plus sign turns the lambda into a plain function pointer, which the variadic
    // curl_easy_setopt needs. Returning fewer bytes than were offered would make libcurl abort the
    // transfer.
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* out) {
        static_cast<std::string*>(out)->append(data, size * count);
        return size * count;
    });
    const CURLcode rc = curl_easy_perform(easy);
    curl_easy_cleanup(easy);
    return rc == CURLE_OK ? body : std::string();
}

TestHttpsServer* HttpsServerTest::server_ = nullptr;

void HttpsServerTest::SetUpTestSuite()
{
    initLibcurl();
    server_ = new TestHttpsServer();
}

void HttpsServerTest::TearDownTestSuite()
{
    // The server goes before libcurl is torn down, the reverse of the set-up. server()
    // dereferences this pointer, so it may be used only between the two.
    delete server_;
    server_ = nullptr;
    tearDownLibcurl();
}

std::wstring sysErrorText(const std::function<void()>& operation)
{
    // Exceptions of other types pass through to the caller.
    try
    {
        operation();
    }
    catch (const SysError& e)
    {
        return e.toString();
    }
    return L"<no error>";
}

void disableEnvironmentProxies()
{
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ftp_proxy", "FTP_PROXY", "all_proxy", "ALL_PROXY"})
        ::unsetenv(name);
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
}

std::string makeTestServerFolder(const std::string& prefix)
{
    // mkdtemp replaces the six X in place, so folder holds the real name afterwards.
    std::string folder = std::string(kiv::getTempFolderPath().c_str()) + "/" + prefix + "-XXXXXX";
    if (!::mkdtemp(folder.data()))
        throw std::runtime_error("mkdtemp failed: " + folder);
    makeTestCertificates(folder);
    return folder;
}

TestHttpsServer::TestHttpsServer()
{
    disableEnvironmentProxies();

    folder_ = makeTestServerFolder("mw-https-test");
    caFile_ = folder_ + "/ca.pem";
    otherCaFile_ = folder_ + "/other-ca.pem";

    const char* sourceDir = std::getenv("MW_SOURCE_DIR");
    const std::string script = std::string(sourceDir ? sourceDir : ".") + "/libcurl/tests/https_test_server.py";

    // Close-on-exec on all four ends leaves the child with just the copies that dup2 makes as its
    // standard input and output. In particular it does not inherit the write end of its own input,
    // so closing stdinFd_ really gives it end of file.
    int toChild[2];
    int fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    const std::vector<std::string> args{"/usr/bin/python3", script, folder_ + "/server.pem", folder_ + "/server.key"};
    std::vector<char*> argv = makeArgv(args);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    // The child has its own copies by now. Once the parent's write end of fromChild is closed, a
    // child that dies early shows up as end of file below instead of a wait for the timeout.
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    stdinFd_ = toChild[1];
    if (rc != 0)
    {
        ::close(fromChild[0]);
        throw std::runtime_error("cannot start python3");
    }

    std::string line;
    pollfd pfd{fromChild[0], POLLIN, 0};
    // The line may arrive in pieces. The 30 seconds apply to each wait, not to the whole start; a
    // timeout, end of file or read error leaves the line incomplete for the check below.
    while (line.find('\n') == std::string::npos && ::poll(&pfd, 1, 30'000) > 0)
    {
        char buffer[256];
        const ssize_t bytes = ::read(fromChild[0], buffer, sizeof(buffer));
        if (bytes <= 0)
            break;
        line.append(buffer, static_cast<size_t>(bytes));
    }
    ::close(fromChild[0]);
    // For example {"https": 40001, "http": 40002} sets the ports to 40001 and 40002. Anything else
    // ends the child here, since the destructor will not run after the throw.
    if (std::sscanf(line.c_str(), "{\"https\": %d, \"http\": %d}", &httpsPort_, &httpPort_) != 2)
    {
        stop();
        throw std::runtime_error("the test server did not start: " + line);
    }
}

TestHttpsServer::~TestHttpsServer() { stop(); }

void stopTestServer(pid_t& pid, int& stdinFd, std::string& folder)
{
    // Each step is skipped when its value is already reset, so a second call does nothing. The
    // folder goes last, after the process using it has been waited for.
    if (stdinFd >= 0)
        ::close(stdinFd);
    stdinFd = -1;
    if (pid > 0)
    {
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
    }
    if (!folder.empty())
    {
        // The error_code overload keeps a failed removal from throwing, which matters because a
        // destructor calls this.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        folder.clear();
    }
}

void TestHttpsServer::stop() { stopTestServer(pid_, stdinFd_, folder_); }

std::string TestHttpsServer::httpsUrl(const std::string& path) const
{
    return "https://127.0.0.1:" + std::to_string(httpsPort_) + path;
}

std::string TestHttpsServer::httpUrl(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(httpPort_) + path;
}

std::wstring TestHttpsServer::httpsServerName() const
{
    return utfConvert<std::wstring>("127.0.0.1:" + std::to_string(httpsPort_));
}
}
