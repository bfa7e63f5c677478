/*
 * Lends out open HTTPS sessions and sends the drive back end's requests through them. A request
 * finds its server's idle list under the pool lock, then takes a session from it under the list's
 * own lock, so the network traffic runs with neither lock held. Afterwards the session goes back
 * to the list, or is destroyed if its last successful use is too long ago. A background thread,
 * started by the first access, prunes the lists by the same limit. The text of a failed reply is
 * worked out separately, from the body alone.
 */
#include "afs/gdrive/gdrive_https.h"

#include "afs/gdrive/gdrive_endpoints.h"
#include "afs/gdrive/gdrive_backend.h"
#include "afs/library_init.h"
#include "kiv/i18n.h"
#include "kiv/json.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"

#include <thread>

namespace mrq
{
namespace
{

// Folds ASCII letters only, whatever the locale, so "API.Host:443" and "api.host:443" share one
// idle list.
std::string serverKey(const std::string& server)
{
    std::string key = server;
    for (char& c : key)
        if ('A' <= c && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}
}

GdriveHttpsPool::GdriveHttpsPool(const kiv::PathString& caCertFilePath, const Timing& timing)
    : caCertFilePath_(caCertFilePath), timing_(timing)
{
}

GdriveHttpsPool::~GdriveHttpsPool()
{
    // The cleaner works on this object's members, so it has to end before they are destroyed. A
    // pool that was never accessed has no thread, hence the joinable test.
    cleaner_.requestStop();
    if (cleaner_.joinable())
        cleaner_.join();
}

std::shared_ptr<GdriveHttpsPool::IdleList> GdriveHttpsPool::getIdleList(const std::string& server)
{
    std::lock_guard guard(lock_);
    // The reference points into the map, so a missing list is created in place. Lists are not
    // removed again, and callers hold a shared pointer, so they need the pool lock for the lookup
    // alone.
    std::shared_ptr<IdleList>& list = idleLists_[serverKey(server)];
    if (!list)
        list = std::make_shared<IdleList>();
    return list;
}

size_t GdriveHttpsPool::idleCount(const std::string& server)
{
    const std::shared_ptr<IdleList> list = getIdleList(server);
    std::lock_guard guard(list->lock);
    return list->sessions.size();
}

void GdriveHttpsPool::returnSession(IdleList& list, std::unique_ptr<PooledSession> session)
{
    // The comparison is strict: with the default limit a session last used exactly 20,000 ms ago
    // is still kept.
    if (now() - session->session->getLastSuccessfulUseTime() > timing_.idleLimit)
        return; // closed here, outside every lock
    std::lock_guard guard(list.lock);
    list.sessions.push_back(std::move(session));
}

void GdriveHttpsPool::access(const std::string& server, const std::function<void(kiv::HttpSession& session)>& useSession)
{
    const std::shared_ptr<IdleList> list = getIdleList(server);

    std::unique_ptr<PooledSession> session;
    {
        // A lent session is out of the list, so neither another request nor the cleaner can reach
        // it meanwhile.
        std::lock_guard guard(list->lock);
        if (!list->sessions.empty())
        {
            session = std::move(list->sessions.back());
            list->sessions.pop_back();
        }
    }

    std::call_once(cleanerStarted_, [this] { cleaner_ = kiv::InterruptibleThread([this] { runSessionCleaner(); }); });

    if (!session)
    {
        session = std::make_unique<PooledSession>();
        // PooledSession declares the cookie before the session, so the session is destroyed while
        // the cookie is still held.
        session->initCookie = getLibsshCurlUnifiedInitCookie(globalGdriveLibCounter);
        session->session = std::make_unique<kiv::HttpSession>(kiv::utfConvert<std::wstring>(server), caCertFilePath_);
    }

    try
    {
        useSession(*session->session);
    }
    catch (...)
    {
        // A failed request does not by itself discard the session: returnSession decides by the
        // last successful use. A failure while returning it is swallowed so that the bare throw
        // below still passes on the exception of useSession.
        try
        {
            returnSession(*list, std::move(session));
        }
        catch (...) // the first failure is the one to report
        {
        }
        throw;
    }
    returnSession(*list, std::move(session));
}

void GdriveHttpsPool::runSessionCleaner()
{
    kiv::setCurrentThreadName("Session Cleaner[HTTP]");
    std::chrono::steady_clock::time_point lastPass;
    for (bool first = true;; first = false)
    {
        // The pause counts from the start of the last pass: with an interval of 4,000 ms and a
        // pass that took 1,000 ms it is 3,000 ms. The loop has no exit of its own, so a stop
        // request takes effect through this sleep.
        if (!first)
            kiv::interruptibleSleep(lastPass + timing_.cleanerInterval - std::chrono::steady_clock::now());
        lastPass = std::chrono::steady_clock::now();
        closeExpiredSessions();
    }
}

void GdriveHttpsPool::closeExpiredSessions()
{
    // The pointers are copied so that the pool lock is free again before connections are closed;
    // requests can look up their lists meanwhile.
    std::vector<std::shared_ptr<IdleList>> lists;
    {
        std::lock_guard guard(lock_);
        for (const auto& [key, list] : idleLists_)
            lists.push_back(list);
    }
    for (const std::shared_ptr<IdleList>& list : lists)
        for (;;)
        {
            // One session is closed per locking of the list. The search then starts afresh,
            // because requests may have changed the list while it was unlocked.
            std::unique_ptr<PooledSession> expired;
            {
                std::lock_guard guard(list->lock);
                const auto timeNow = now();
                auto it = std::find_if(list->sessions.begin(), list->sessions.end(), [&](const auto& s) {
                    return timeNow - s->session->getLastSuccessfulUseTime() > timing_.idleLimit;
                });
                if (it == list->sessions.end())
                    break;
                expired = std::move(*it);
                *it = std::move(list->sessions.back());
                list->sessions.pop_back();
                expired.reset(); // closes the connection while requests for this server wait briefly
            }
            std::this_thread::yield();
        }
}

kiv::HttpSession::Result googleHttpsRequest(const std::string& server, const std::string& serverRelPath,
                                            const std::vector<std::string>& extraHeaders,
                                            std::vector<kiv::CurlOption> extraOptions,
                                            const std::function<void(std::span<const char> bytes)>& writeResponse,
                                            const std::function<size_t(std::span<char> buffer)>& readRequest,
                                            const std::function<void(std::string_view headerLine)>& receiveHeader,
                                            int timeoutSec)
{
    extraOptions.emplace_back(CURLOPT_USERAGENT, static_cast<const void*>("Mirrorwright (gzip)"));

    // This shared pointer keeps the pool alive until the request is done, even if the global
    // holder is emptied in the meantime.
    const std::shared_ptr<GdriveHttpsPool> pool = globalGdriveHttpsPool.get();
    if (!pool)
        throw kiv::SysError(kiv::formatSystemErrorText("googleHttpsRequest", L"", L"Function call not allowed during init/shutdown."));

    kiv::HttpSession::Result result;
    pool->access(server, [&](kiv::HttpSession& session) {
        result = session.perform(serverRelPath, extraHeaders, extraOptions, writeResponse, readRequest, receiveHeader, timeoutSec);
    });
    return result;
}

kiv::HttpSession::Result gdriveHttpsRequest(const std::string& serverRelPath, std::vector<std::string> extraHeaders,
                                            std::vector<kiv::CurlOption> extraOptions,
                                            const std::function<void(std::span<const char> bytes)>& writeResponse,
                                            const std::function<size_t(std::span<char> buffer)>& readRequest,
                                            const std::function<void(std::string_view headerLine)>& receiveHeader,
                                            const GdriveAccess& access)
{
    extraHeaders.push_back("Authorization: Bearer " + access.accessToken);
    return googleHttpsRequest(getGdriveEndpoints().apiHost, serverRelPath, extraHeaders, std::move(extraOptions),
                              writeResponse, readRequest, receiveHeader, access.timeoutSec);
}

std::wstring formatGdriveErrorMsg(std::string_view body)
{
    const std::string_view trimmed = kiv::trimCopy(body);
    if (trimmed.empty())
        return L"<" + kiv::translate(L"empty") + L">";
    try
    {
        const kiv::JsonValue root = kiv::parseJson(trimmed);
        if (const kiv::JsonValue* error = root.getChild("error"))
        {
            // Two shapes are understood: {"error":"x"} gives x, and
            // {"error":{"errors":[{"message":"y"}]}} gives y. Any other JSON, and a body that does
            // not parse, such as an HTML page, falls through to the trimmed body.
            if (error->kind == kiv::JsonValue::Type::string)
                return kiv::utfConvert<std::wstring>(error->text);
            if (const kiv::JsonValue* errors = error->getChild("errors"))
                if (errors->kind == kiv::JsonValue::Type::array && !errors->items.empty())
                    if (const kiv::JsonValue* message = errors->items[0].getChild("message"))
                        if (message->kind == kiv::JsonValue::Type::string)
                            return kiv::utfConvert<std::wstring>(message->text);
        }
    }
    catch (const kiv::JsonParsingError&)
    {
    }
    return kiv::utfConvert<std::wstring>(trimmed);
}
}
