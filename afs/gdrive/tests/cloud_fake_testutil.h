// The fake cloud drive service (cloud_fake_service.py) for the cloud back end's tests: certificates
// made with openssl in a temporary folder, the service on 127.0.0.1 on a port it picks, the back end's
// endpoints and HTTPS pool pointed at it while the object lives, and helpers that steer it and read its
// request log. Failures to start throw std::runtime_error.
#pragma once

#include "afs/gdrive/gdrive_https.h"
#include "kiv/json.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <sys/types.h>

namespace mrq::test
{
class CloudFakeService
{
public:
    CloudFakeService();
    ~CloudFakeService();
    CloudFakeService(const CloudFakeService&) = delete;
    CloudFakeService& operator=(const CloudFakeService&) = delete;

    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    const std::string& folder() const { return folder_; }

    // Steering: the JSON reply of a request under /__test/ (POST with a body, GET without).
    kiv::JsonValue steer(const std::string& path, const std::string& jsonBody = "");
    void reset(const std::string& jsonConfig) { steer("/__test/reset", jsonConfig); }
    void fault(const std::string& jsonFault) { steer("/__test/fault", jsonFault); }
    kiv::JsonValue log() { return steer("/__test/log"); } // array of requests, oldest first
    void clearLog() { steer("/__test/clearlog", "{}"); }

    // A fresh HTTPS pool that trusts the test CA (or caFile), replacing the process's pool.
    void installPool(const GdriveHttpsPool::Timing& timing = {}, const std::string& caFile = "");
    const std::string& caFile() const { return caFile_; }
    const std::string& otherCaFile() const { return otherCaFile_; }

private:
    void stop();

    std::string folder_;
    std::string caFile_;
    std::string otherCaFile_;
    pid_t pid_ = -1;
    int stdinFd_ = -1;
    int port_ = 0;
};

// A suite with one fake service for all its tests; every test starts with a reset service, a fresh
// pool and the access token "tok-1".
class CloudFakeTest : public testing::Test
{
public:
    static CloudFakeService& service() { return *service_; }
    static GdriveAccess access() { return {"tok-1", 10}; }

protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

private:
    static CloudFakeService* service_;
};

// Points the sign-in at a client registration file of the test client "test-client" in the service's folder.
void registerTestClient(const CloudFakeService& service);

// Resets the service to the configuration, makes a fresh configuration folder (key file, session
// folder), puts a new session store into the process's holder and signs in to the fake's account
// "anna@example.com" through its sign-in page.
void startTestAccount(CloudFakeService& service, const std::string& jsonConfig, const std::string& configFolder);

// A suite whose tests work on one signed-in account, "anna@example.com", of the session store in the
// process's holder: startAccount resets the service to the configuration, makes a fresh configuration
// folder (key file, session folder) and signs in through the fake's sign-in page. The holder is emptied
// after each test.
class CloudAccountTest : public CloudFakeTest
{
public:
    static constexpr const char* email = "anna@example.com";

protected:
    void startAccount(const std::string& jsonConfig);
    void TearDown() override;
    // Requests the service received since the last clearLog, but for the steering ones.
    size_t requestCount() { return service().log().items.size(); }
    std::string configFolder() const { return service().folder() + "/config"; }
};

// The request body of one log entry, byte for byte (the log holds each byte as one character).
std::string loggedBody(const kiv::JsonValue& entry);

// A browser for the sign-in tests. The value of a query key of a URL ("<none>" without it):
std::string queryValue(const std::string& url, const std::string& key);
// A connection to the listener of a redirect URI "http://127.0.0.1:<port>" or "http://[::1]:<port>"; -1 if refused.
int connectLoopback(const std::string& redirectUri);
// Everything the peer sends until it closes; closes the socket.
std::string readAll(int fd);
// Sends the bytes (closing the sending side after them when asked) and returns the reply, "<refused>" without a listener.
std::string sendRaw(const std::string& redirectUri, const std::string& bytes, bool closeAfter);
// The Location the fake's sign-in page answers with; caFile empty: the suite's service's CA.
std::string signInRedirectTarget(const std::string& authUrl, const std::string& caFile = "");
// Follows the sign-in page's redirect to the listener, as a browser does; returns the listener's reply.
std::string completeSignIn(const std::string& authUrl, const std::string& caFile = "");

// The text of the SysError the operation throws; "<no error>" without one.
std::wstring cloudErrorText(const std::function<void()>& operation);
}
