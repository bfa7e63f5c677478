// The HTTPS side of the cloud back end: a process-wide pool of kept HTTPS sessions per server (the
// session returned last is lent first, so consecutive requests share one TLS connection; a session idle
// for longer than the idle limit is closed by a cleaner thread), the one request function every call to
// the drive's hosts goes through, the authorised form for the API host, and the text of a failed reply.
// Failures are SysError; an exception of a caller's callback reaches the caller unchanged.
//
//   googleHttpsRequest with no pool in its holder => "Function call not allowed during init/shutdown. [googleHttpsRequest]"
//   formatGdriveErrorMsg("  ")                    => "<empty>"
//   formatGdriveErrorMsg(R"({"error":"x"})")      => "x"
#pragma once

#include "kiv/globals.h"
#include "kiv/path_string.h"
#include "kiv/thread.h"
#include "libcurl/curl_wrap.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mrq
{
class UniCounterCookie; // afs/library_init.h

// What every call to the drive's API receives: the OAuth access token and the time-out in seconds for
// connecting and for a stalled transfer.
struct GdriveAccess
{
    std::string accessToken;
    int timeoutSec = 0;
};

class GdriveHttpsPool
{
public:
    struct Timing
    {
        std::chrono::milliseconds idleLimit{20'000};     // a session unused for longer is closed
        std::chrono::milliseconds cleanerInterval{4'000}; // between two passes of the cleaner
        // The clock the idle times are measured with; empty: the steady clock (tests pass one of their own).
        std::function<std::chrono::steady_clock::time_point()> now;
    };

    // An empty pool; caCertFilePath empty = the system's certificate store. No thread yet.
    explicit GdriveHttpsPool(const kiv::PathString& caCertFilePath) : GdriveHttpsPool(caCertFilePath, Timing()) {}
    GdriveHttpsPool(const kiv::PathString& caCertFilePath, const Timing& timing);
    ~GdriveHttpsPool();
    GdriveHttpsPool(const GdriveHttpsPool&) = delete;
    GdriveHttpsPool& operator=(const GdriveHttpsPool&) = delete;

    // Lends an idle session of the server ("host" or "host:port", ASCII case ignored) or a new one, and
    // takes it back afterwards unless its last successful request is older than the idle limit.
    void access(const std::string& server, const std::function<void(kiv::HttpSession& session)>& useSession);

    const kiv::PathString& getCaCertFilePath() const { return caCertFilePath_; }

    // Sessions idle in the server's list, for tests of the pool itself.
    size_t idleCount(const std::string& server);

private:
    struct PooledSession
    {
        std::shared_ptr<UniCounterCookie> initCookie;
        std::unique_ptr<kiv::HttpSession> session;
    };
    struct IdleList
    {
        std::mutex lock;
        std::vector<std::unique_ptr<PooledSession>> sessions; // back = returned last
    };

    std::shared_ptr<IdleList> getIdleList(const std::string& server);
    void returnSession(IdleList& list, std::unique_ptr<PooledSession> session);
    void runSessionCleaner();
    void closeExpiredSessions(); // one pass of the cleaner
    std::chrono::steady_clock::time_point now() const { return timing_.now ? timing_.now() : std::chrono::steady_clock::now(); }

    const kiv::PathString caCertFilePath_;
    const Timing timing_;
    std::mutex lock_;
    std::map<std::string, std::shared_ptr<IdleList>> idleLists_; // key: server in ASCII lower case
    std::once_flag cleanerStarted_;
    kiv::InterruptibleThread cleaner_; // declared last: stopped first
};

// The pool of the process: filled at the storage back ends' start-up, emptied at their teardown.
extern constinit kiv::Global<GdriveHttpsPool> globalGdriveHttpsPool;

// One request to the server: the path (with its encoded query) below the server's https prefix, header
// lines "Name: value", libcurl options applied after the session's own; readRequest fills the span and
// returns the bytes written, 0 at the end of the body. The status is returned, never judged.
kiv::HttpSession::Result googleHttpsRequest(const std::string& server, const std::string& serverRelPath,
                                            const std::vector<std::string>& extraHeaders,
                                            std::vector<kiv::CurlOption> extraOptions,
                                            const std::function<void(std::span<const char> bytes)>& writeResponse,
                                            const std::function<size_t(std::span<char> buffer)>& readRequest,
                                            const std::function<void(std::string_view headerLine)>& receiveHeader,
                                            int timeoutSec);

// googleHttpsRequest to the API host with "Authorization: Bearer <token>" after the caller's lines.
kiv::HttpSession::Result gdriveHttpsRequest(const std::string& serverRelPath, std::vector<std::string> extraHeaders,
                                            std::vector<kiv::CurlOption> extraOptions,
                                            const std::function<void(std::span<const char> bytes)>& writeResponse,
                                            const std::function<size_t(std::span<char> buffer)>& readRequest,
                                            const std::function<void(std::string_view headerLine)>& receiveHeader,
                                            const GdriveAccess& access);

// The message of a failed reply: the string "error", else the first "message" of "error"."errors",
// else the trimmed body; an empty body gives "<empty>" (translated).
std::wstring formatGdriveErrorMsg(std::string_view body);
}
