// One logged-in connection to an FTP or FTPS server over a libcurl easy handle: the login record, the
// pool key and configuration, the request with every option the back end sets, one raw command, the
// connection test, the server's features (FEAT, asked once per server name and port per process) and the text
// encoding of names (UTF-8, or the legacy character set on servers without UTF-8).
// Errors: kiv::SysError; SysErrorPassword when the server refused the login, SysErrorFtpProtocol with
// the last reply code for any other refusal. A session is used by one thread at a time, inside an
// access of the pool (afs/ftp/ftp_session_pool.h).
//
//   login refused (530)          => SysErrorPassword "CURLE_LOGIN_DENIED: ... [curl_easy_perform]"
//   file missing (550)           => SysErrorFtpProtocol, code 550
//   nobody listening on the port => SysError "CURLE_COULDNT_CONNECT: ..."
//   path holding CR, LF or NUL   => SysError "Invalid item name ..." before anything is sent
#pragma once

#include "afs/abstract_path.h"
#include "afs/ftp/ftp_backend.h"
#include "afs/ftp/legacy_charset.h"
#include "afs/server_paths.h"
#include "afs/server_phrase_parts.h"
#include "afs/server_replies.h"
#include "libcurl/curl_wrap.h"

#include <array>
#include <chrono>
#include <compare>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mrq
{
struct FtpLogin
{
    PathString server;
    int port = 0; // 0 or below: 21
    PathString user; // empty: anonymous
    std::optional<PathString> password = PathString(); // none: ask the user
    bool useTls = false; // explicit FTPS on the control and the data connections
    int timeoutSec = 10;

    bool operator==(const FtpLogin&) const = default;
};

// Servers differing only in ASCII letter case, and ports 0 and 21, are one key; users are case-sensitive.
struct FtpSessionId
{
    explicit FtpSessionId(const FtpLogin& login);

    PathString server;
    uint16_t port = 21;
    PathString user;

    std::weak_ordering operator<=>(const FtpSessionId& other) const;
    bool operator==(const FtpSessionId& other) const { return (*this <=> other) == 0; }
};

struct FtpSessionCfg
{
    FtpSessionId id;
    PathString password;
    bool useTls = false;

    bool operator==(const FtpSessionCfg&) const = default;
};

using FtpClock = std::function<std::chrono::steady_clock::time_point()>;

// The session's own options of one request, in the order they are set (a test looks at them here).
// The strings must outlive the options.
struct FtpRequestStrings
{
    std::string url;
    std::string user;
    std::string password;
    std::string caCertFile; // empty: the system's certificate store
};
std::vector<kiv::CurlOption> makeFtpSessionOptions(const FtpRequestStrings& strings, const FtpSessionCfg& cfg,
                                                   curl_ftpmethod fileMethod, int timeoutSec);

class FtpSession
{
public:
    struct Features
    {
        bool mlsd = false;
        bool mfmt = false;
        bool clnt = false;
        bool utf8 = false;
    };
    enum class ServerEncoding
    {
        unknown,
        utf8,
        ansi,
    };

    // caCertFile: the bundle peers are checked against; empty: the system's store.
    FtpSession(const FtpSessionCfg& cfg, const PathString& caCertFile, const FtpClock& clock);
    ~FtpSession();
    FtpSession(const FtpSession&) = delete;
    FtpSession& operator=(const FtpSession&) = delete;

    const FtpSessionCfg& getConfig() const { return cfg_; }

    // Every reply line the server sent during the request; extra options are set after the session's.
    std::string perform(const AfsPath& afsPath, bool isDirectory, curl_ftpmethod fileMethod,
                        const std::vector<kiv::CurlOption>& extraOptions, bool requestUtf8);
    // The same request in steps, for a transfer fed from its caller's own thread: begin sets it up,
    // drive runs it until it is done (true) or, checked after each step of libcurl, until callerTurn
    // says the caller must act (false: a read callback paused the upload for want of bytes); end
    // gives the replies or throws as perform does. A request begun and not ended is dropped with the
    // connection by the next begin, perform or dropHandle.
    void beginRequest(const AfsPath& afsPath, bool isDirectory, curl_ftpmethod fileMethod,
                      const std::vector<kiv::CurlOption>& extraOptions, bool requestUtf8);
    bool driveRequest(const std::function<bool()>& callerTurn);
    std::string endRequest();
    // Continues a transfer whose read callback paused it.
    void resumeTransfer();
    // One raw command on the root, no transfer. A leading "*" keeps a refusal from failing it. Never a
    // CWD: libcurl would not know of it, and lists the folder it believes the connection is in without one.
    std::string runSingleFtpCommand(const std::string& command, bool requestUtf8);
    // Reachable and logged in: FEAT answered 211, 500 or 550; else "Unexpected FTP response. (...)".
    void testConnection();
    std::optional<curl_socket_t> getActiveSocket();

    // Features of the server, from the process-wide cache or one FEAT.
    bool getFeatureSupport(bool Features::* feature);
    // "CLNT" (when listed) and "OPTS UTF8 ON", once per connection.
    void requestUtf8();
    // Server bytes to a UTF-8 name, and back; the first non-ASCII text decides the encoding.
    PathString decodeServerText(std::string_view serverBytes);
    std::string encodeServerText(std::string_view utf8Text);
    // The server path's bytes ("/" joined) for a raw command; CR, LF and NUL are refused.
    std::string getServerPathBytes(const AfsPath& afsPath);

    ServerEncoding getEncoding() const { return encoding_; }

    std::optional<curl_socket_t>& binaryModeSocket() { return binaryModeSocket_; }
    std::optional<AfsPath>& homePathCache() { return homePath_; }
    // libcurl's entry path of the current connection (the folder the login starts in), when known.
    std::optional<std::string> getEntryPath();
    // The next request connects anew.
    void dropHandle();

    std::chrono::steady_clock::time_point getLastSuccessfulUseTime() const { return lastSuccessfulUse_; }
    // Some request of this session has succeeded: the server took its login.
    bool hasSucceeded() const { return succeeded_; }
    void setTimeoutRef(const std::weak_ptr<const int>& timeoutSec) { timeoutSec_ = timeoutSec; }
    // While set, a request also ends once the handle is readable (written from another thread): it
    // drops the connection and fails with kiv::SysError "... Cancelled. [FtpSession::driveRequest]".
    void setCancelHandle(std::optional<int> fd) { cancelHandle_ = fd; }

private:
    // libcurl closes every socket through here: state remembered for a connection ends with it, so a
    // later connection that gets the same socket number starts afresh.
    static int closeSocket(void* session, curl_socket_t socket);
    // A request's handle stays in the multi handle after it is done, so that the connection it used
    // can still be asked for; it leaves before the next request is set up.
    void leaveMultiHandle();
    // A failed call of the multi interface drops the handle: its state is not known any more.
    void throwIfFailed(const char* functionName, CURLMcode rc);

    const FtpSessionCfg cfg_;
    const std::string caCertFile_;
    const FtpClock clock_;
    // The multi handle holds libcurl's connection cache, and with it the open connection.
    CURLM* multiHandle_ = nullptr;
    CURL* easyHandle_ = nullptr;
    bool inMultiHandle_ = false;
    // The request under way: its replies and libcurl's error text, and its outcome once done.
    std::string replies_;
    std::array<char, CURL_ERROR_SIZE> errorBuffer_{};
    std::optional<CURLcode> result_;
    bool controlWoke_ = false;
    std::optional<curl_socket_t> controlSocket_; // of the connection, as the last request left it
    // Connections (by their socket while it is open) that had "OPTS UTF8 ON" and "TYPE I".
    std::optional<curl_socket_t> utf8RequestSocket_;
    std::optional<curl_socket_t> binaryModeSocket_;
    bool utf8Accepted_ = false;
    ServerEncoding encoding_ = ServerEncoding::unknown;
    std::optional<Features> features_;
    std::optional<AfsPath> homePath_;
    const std::shared_ptr<UniCounterCookie> libCookie_;
    std::chrono::steady_clock::time_point lastSuccessfulUse_;
    bool succeeded_ = false;
    std::weak_ptr<const int> timeoutSec_;
    std::optional<int> cancelHandle_;
};

// The features named by a FEAT reply; a reply without a 211 header gives none.
FtpSession::Features parseFeatResponse(std::string_view reply);

// Code of the last reply line "ddd " in the text; 0 without one.
int getLastReplyCode(std::string_view reply);
}
