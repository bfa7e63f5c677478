// The local HTTPS and HTTP test server (https_test_server.py beside this file): a certificate
// authority and a server certificate for 127.0.0.1 are made with openssl in a temporary folder, the
// server listens on 127.0.0.1 only on ports the system picks, and ends with this object.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/types.h>

namespace kiv::test
{
class TestHttpsServer
{
public:
    TestHttpsServer(); // throws std::runtime_error when the server cannot be started
    ~TestHttpsServer();
    TestHttpsServer(const TestHttpsServer&) = delete;
    TestHttpsServer& operator=(const TestHttpsServer&) = delete;

    std::string httpsUrl(const std::string& path) const;
    std::string httpUrl(const std::string& path) const;
    std::wstring httpsServerName() const; // "127.0.0.1:<port>"
    int httpsPort() const { return httpsPort_; }
    int httpPort() const { return httpPort_; }

    const std::string& caFile() const { return caFile_; }           // signed the server's certificate
    const std::string& otherCaFile() const { return otherCaFile_; } // a CA the server has nothing to do with
    const std::string& folder() const { return folder_; }

private:
    void stop();

    std::string folder_;
    std::string caFile_;
    std::string otherCaFile_;
    pid_t pid_ = -1;
    int stdinFd_ = -1;
    int httpsPort_ = 0;
    int httpPort_ = 0;
};

// A test suite with libcurl set up and one server for all its tests, started before the first and
// ended after the last.
class HttpsServerTest : public testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    static const TestHttpsServer& server() { return *server_; }

private:
    static TestHttpsServer* server_;
};

// The text of the SysError that operation throws; "<no error>" when it throws none.
std::wstring sysErrorText(const std::function<void()>& operation);

// A new temporary folder "<prefix>-XXXXXX" holding the test certificates of makeTestCertificates,
// for a server to run in; throws std::runtime_error on failure.
std::string makeTestServerFolder(const std::string& prefix);

// Ends a test server process (closes its standard input, sends SIGTERM and waits for it), then removes
// its temporary folder; resets all three.
void stopTestServer(pid_t& pid, int& stdinFd, std::string& folder);

// Makes ca.pem, other-ca.pem and server.pem/server.key (for 127.0.0.1 and localhost, signed by ca.pem)
// in the folder with openssl; throws std::runtime_error on failure.
void makeTestCertificates(const std::string& dir);

// Runs a program with its arguments (standard output and error to /dev/null); returns its exit code.
int runProgram(const std::vector<std::string>& argv);

// A port of 127.0.0.1 that refuses connections while the object lives: it is bound but never
// listens, so no other process can take it in the meantime.
class RefusingPort
{
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// The body of a plain HTTP GET made directly with libcurl, past everything under test; empty on failure.
std::string plainHttpGet(const std::string& url);

// Keeps proxies of the environment away from the tests' local connections.
void disableEnvironmentProxies();
}
