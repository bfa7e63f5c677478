/*
 * Runs a fake Google Drive service as a child Python process and points the process-wide endpoints
 * and HTTPS pool at it. Requests under test go through that pool, while steering requests use a
 * libcurl handle of their own. The suite fixture starts the service after libcurl and ends it
 * before libcurl, and its SetUp resets the service and then installs a new pool. For an account,
 * startTestAccount also fills the session store by a real sign-in, in which a second thread plays
 * the browser against the loopback listener. Endpoints, pool, session store and URL opener are
 * global state, so two services cannot be in use side by side.
 */
#include "afs/gdrive/tests/cloud_fake_testutil.h"

#include "afs/gdrive/gdrive_endpoints.h"
#include "afs/gdrive/gdrive_oauth.h"
#include "afs/gdrive/gdrive_session_store.h"
#include "kiv/secret_store.h"
#include "kiv/file_access.h"
#include "kiv/sys_error.h"
#include "kiv/url_encoding.h"
#include "kiv/utf.h"
#include "libcurl/curl_wrap.h"
#include "libcurl/tests/https_server_testutil.h"

#include <curl/curl.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace mrq::test
{
CloudFakeService::CloudFakeService()
{
    kiv::test::disableEnvironmentProxies();
    folder_ = kiv::test::makeTestServerFolder("mw-cloud-fake");
    caFile_ = folder_ + "/ca.pem";
    otherCaFile_ = folder_ + "/other-ca.pem";

    const char* sourceDir = std::getenv("MW_SOURCE_DIR");
    const std::string script = std::string(sourceDir ? sourceDir : MW_SOURCE_DIR) + "/afs/gdrive/tests/cloud_fake_service.py";
    const std::string portFile = folder_ + "/port";

    int toChild[2];
    // Both ends are close-on-exec, and only the copy that dup2 makes on stdin survives in the
    // child. If the child inherited the write end as well, closing ours would never give it an end
    // of file on stdin.
    if (::pipe2(toChild, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    std::vector<std::string> args{"/usr/bin/python3", script, folder_ + "/server.pem", folder_ + "/server.key", portFile};
    std::vector<char*> argv;
    // argv points into the buffers of args, so args must stay unchanged until the spawn call has
    // returned.
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // posix_spawn returns its error code instead of setting errno, and it does not search PATH,
    // hence the full path in argv[0].
    const int rc = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    stdinFd_ = toChild[1];
    if (rc != 0)
        throw std::runtime_error("cannot start python3");

    // Waits up to 300 x 50 ms = 15 seconds. As long as the port file is missing or still empty,
    // the read fails, port_ stays 0 and the loop goes on.
    for (int i = 0; i < 300 && port_ == 0; ++i)
    {
        std::ifstream in(portFile);
        if (!(in >> port_))
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (port_ == 0)
    {
        // A constructor that throws does not get its destructor run, so the child and the folder
        // have to be cleaned up here.
        stop();
        throw std::runtime_error("the fake cloud service did not start");
    }
    GdriveEndpoints endpoints;
    endpoints.apiHost = endpoints.oauthHost = endpoints.authHost = host();
    endpoints.webBase = "https://" + host();
    setGdriveEndpoints(endpoints);
}

CloudFakeService::~CloudFakeService() { stop(); }

void CloudFakeService::stop()
{
    // The pool leaves its holder before the endpoints change and the server ends, so a late
    // request gets the "not allowed during init/shutdown" error instead of going out to the
    // default hosts.
    globalGdriveHttpsPool.set(nullptr);
    setGdriveEndpoints(GdriveEndpoints());
    kiv::test::stopTestServer(pid_, stdinFd_, folder_);
}

kiv::JsonValue CloudFakeService::steer(const std::string& path, const std::string& jsonBody)
{
    // Straight through libcurl, past the pool under test, so steering never shows in its figures.
    std::string reply;
    CURL* easy = curl_easy_init();
    const std::string url = "https://" + host() + path;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_CAINFO, caFile_.c_str());
    // Setting the post fields also turns the request into a POST. libcurl keeps only the pointer,
    // which is enough because jsonBody outlives the transfer.
    if (!jsonBody.empty())
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, jsonBody.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply);
    // curl_easy_setopt is variadic, so the plus sign is needed to turn the lambda into a plain
    // function pointer. Returning fewer bytes than were given would make libcurl abort the
    // transfer.
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* out) {
        static_cast<std::string*>(out)->append(data, size * count);
        return size * count;
    });
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    const CURLcode rc = curl_easy_perform(easy);
    curl_easy_cleanup(easy);
    // Only a failed transfer throws here. A reply with an HTTP error status still goes to the JSON
    // parser.
    if (rc != CURLE_OK)
        throw std::runtime_error("steering the fake service failed: " + path);
    return kiv::parseJson(reply);
}

void CloudFakeService::installPool(const GdriveHttpsPool::Timing& timing, const std::string& caFile)
{
    // make_unique runs before set, so without this line the old pool would still be in place while
    // the new one is being built.
    globalGdriveHttpsPool.set(nullptr);
    globalGdriveHttpsPool.set(std::make_unique<GdriveHttpsPool>(kiv::PathString(caFile.empty() ? caFile_ : caFile), timing));
}

CloudFakeService* CloudFakeTest::service_ = nullptr;

void CloudFakeTest::SetUpTestSuite()
{
    kiv::initLibcurl();
    service_ = new CloudFakeService();
}

void CloudFakeTest::TearDownTestSuite()
{
    // The service goes first because its destructor releases the pool, whose sessions need libcurl
    // to be still initialised.
    delete service_;
    service_ = nullptr;
    kiv::tearDownLibcurl();
}

void CloudFakeTest::SetUp()
{
    service().reset("{}");
    // A new pool for each test keeps a connection left idle by one test from being lent to the
    // next, which would upset the connection counts.
    service().installPool();
}

void CloudAccountTest::startAccount(const std::string& jsonConfig) { startTestAccount(service(), jsonConfig, configFolder()); }

void registerTestClient(const CloudFakeService& service)
{
    const std::string registration = service.folder() + "/gdrive-client.json";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is handed on.
    std::ofstream(registration) << R"({"client_id": "test-client", "client_secret": "test-secret"})";
    setGdriveClientRegistrationFile(kiv::PathString(registration));
}

void startTestAccount(CloudFakeService& service, const std::string& jsonConfig, const std::string& config)
{
    service.reset(jsonConfig);
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(config);
    kiv::setSecretKeyFolder([config] { return kiv::PathString(config); });
    registerTestClient(service);
    globalGdriveSessionStore.set(std::make_unique<GdriveSessionStore>(kiv::PathString(config + "/GoogleDrive")));

    std::thread browser;
    // The sign-in runs on its own thread so that the opener returns at once instead of waiting for
    // the listener's reply. The opener holds browser by reference, so it must be unset before this
    // function is left, on both ways out. The thread gets copies of the URL and the CA path.
    setGdriveUrlOpener([&browser, ca = service.caFile()](const std::string& url) { browser = std::thread([url, ca] { completeSignIn(url, ca); }); });
    try
    {
        globalGdriveSessionStore.get()->addUserSession(CloudAccountTest::email, nullptr, 10);
    }
    catch (...)
    {
        // The sign-in can fail before the opener was called, and then there is no thread to join.
        // A thread that did start must be joined, since destroying a joinable std::thread ends the
        // process.
        if (browser.joinable())
            browser.join();
        setGdriveUrlOpener(nullptr);
        throw;
    }
    // No joinable check on success: if the opener had not run, join would throw std::system_error
    // and the test would fail.
    browser.join();
    setGdriveUrlOpener(nullptr);
    // Drops the sign-in's own requests, so that a test counts only what it causes itself.
    service.clearLog();
}

void CloudAccountTest::TearDown() { globalGdriveSessionStore.set(nullptr); }

std::string queryValue(const std::string& url, const std::string& key)
{
    // Without a question mark find returns npos, and npos + 1 wraps to 0, so the whole string is
    // decoded as a query. With a repeated key the first value wins.
    for (const auto& [k, v] : kiv::xWwwFormUrlDecode(url.substr(url.find('?') + 1)))
        if (k == key)
            return v;
    return "<none>";
}

// The listener of a redirect URI "http://127.0.0.1:<port>" or "http://[::1]:<port>".
int connectLoopback(const std::string& redirectUri)
{
    const auto port = htons(static_cast<uint16_t>(std::stoi(redirectUri.substr(redirectUri.rfind(':') + 1))));
    const bool v6 = redirectUri.find("[::1]") != std::string::npos;
    const int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = port;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sockaddr_in6 address6{};
    address6.sin6_family = AF_INET6;
    address6.sin6_port = port;
    address6.sin6_addr = in6addr_loopback;
    if ((v6 ? ::connect(fd, reinterpret_cast<sockaddr*>(&address6), sizeof(address6))
            : ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address))) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string readAll(int fd)
{
    std::string reply;
    char buffer[4096];
    // The loop ends both when the peer closes (0) and on an error (-1), so after a broken
    // connection the caller gets what had arrived until then.
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof(buffer), 0)) > 0;)
        reply.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    return reply;
}

// What a browser sends for a request line (the raw bytes), and the reply it gets.
std::string sendRaw(const std::string& redirectUri, const std::string& bytes, bool closeAfter)
{
    const int fd = connectLoopback(redirectUri);
    if (fd < 0)
        return "<refused>";
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    // Closes only the sending direction: the listener sees the end of the request, and its reply
    // can still be read.
    if (closeAfter)
        ::shutdown(fd, SHUT_WR);
    return readAll(fd);
}

// Follows the sign-in page's redirect as a browser would: the Location of the fake's answer.
std::string signInRedirectTarget(const std::string& authUrl, const std::string& caFile)
{
    std::string location;
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, authUrl.c_str());
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    const std::string ca = caFile.empty() ? CloudFakeTest::service().caFile() : caFile;
    curl_easy_setopt(easy, CURLOPT_CAINFO, ca.c_str());
    // Discards the page's body, which libcurl would otherwise write to stdout.
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t count, void*) { return size * count; });
    curl_easy_perform(easy);
    char* target = nullptr;
    // libcurl does not follow redirects unless told to, and reports here the absolute URL it would
    // have gone to, or null if the reply was no redirect. The string belongs to the handle and has
    // to be copied before the cleanup.
    curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &target);
    if (target)
        location = target;
    curl_easy_cleanup(easy);
    return location;
}

std::string completeSignIn(const std::string& authUrl, const std::string& caFile)
{
    const std::string redirectUri = queryValue(authUrl, "redirect_uri");
    const std::string target = signInRedirectTarget(authUrl, caFile);
    return sendRaw(redirectUri, "GET " + target.substr(std::min(redirectUri.size(), target.size())) + " HTTP/1.1\r\n\r\n", false);
}

std::string loggedBody(const kiv::JsonValue& entry)
{
    std::string bytes;
    // Goes through wide characters because the text is UTF-8: the body byte 0xE9 is logged as the
    // character U+00E9, which takes two bytes in UTF-8 but is one wide character, and the cast
    // makes it one byte again.
    for (const wchar_t c : kiv::utfConvert<std::wstring>(entry.getChildText("body").value_or("")))
        bytes += static_cast<char>(c);
    return bytes;
}

// Catches SysError alone. Another exception type passes through to the test, which then fails or
// expects it explicitly.
std::wstring cloudErrorText(const std::function<void()>& operation)
{
    try
    {
        operation();
    }
    catch (const kiv::SysError& e)
    {
        return e.toString();
    }
    return L"<no error>";
}
}
