/*
 * Performs HTTPS requests through libcurl and turns its failures into SysError. initLibcurl and
 * tearDownLibcurl share a count under a lock: the first call starts libcurl, the last one ends it,
 * and sessions do their work in between. An HttpSession keeps one easy handle; perform sets the
 * options anew for each request and resets the handle afterwards, so connections can be reused
 * while no option carries over. The caller's callbacks run inside libcurl through onWrite,
 * onHeader and onRead, which store an exception for perform to rethrow once libcurl has returned.
 */
#include "libcurl/curl_wrap.h"

#include "kiv/extra_log.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/http.h"
#include "kiv/i18n.h"
#include "kiv/openssl_wrap.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"
#include "libcurl/proxy_discovery.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>

namespace kiv
{
namespace
{
// Sessions start libcurl from any thread, the tests' servers from theirs.
constinit std::mutex libcurlInitLock;
// Calls of initLibcurl not yet matched by tearDownLibcurl; read and changed only under
// libcurlInitLock.
constinit int libcurlInitCount = 0;
constinit bool libcurlReached = false; // curl_global_init was called: libcurl could be loaded

// The caller's callback and the exception it threw, if any: exceptions must not pass through libcurl.
template <class Callback>
struct CallbackContext
{
    // Borrowed: it points to a parameter of perform and is valid only during that call.
    const Callback* callback;
    std::exception_ptr error;
};

using ByteCallback = std::function<void(std::span<const char>)>;
using HeaderCallback = std::function<void(std::string_view)>;
using ReadCallback = std::function<size_t(std::span<char>)>;

// Passes one piece of the response body to the caller. libcurl takes the returned number as the
// bytes consumed, so success must return exactly size * count.
size_t onWrite(const char* data, size_t size, size_t count, void* userData)
{
    auto& context = *static_cast<CallbackContext<ByteCallback>*>(userData);
    const size_t bytes = size * count;
    try
    {
        (*context.callback)(std::span<const char>(data, bytes));
        return bytes;
    }
    catch (...)
    {
        context.error = std::current_exception();
        return bytes + 1; // anything else than bytes makes libcurl abort with CURLE_WRITE_ERROR
    }
}

// Called by libcurl for each header line, which is not null-terminated; hence the view with an
// explicit length. Failure is signalled as in onWrite, by a count that cannot match.
size_t onHeader(const char* data, size_t size, size_t count, void* userData)
{
    auto& context = *static_cast<CallbackContext<HeaderCallback>*>(userData);
    const size_t bytes = size * count;
    try
    {
        (*context.callback)(std::string_view(data, bytes));
        return bytes;
    }
    catch (...)
    {
        context.error = std::current_exception();
        return bytes + 1;
    }
}

// Asks the caller for the next piece of the request body. The return value is the number of bytes
// put into the buffer, at most size * count, and 0 ends the body.
size_t onRead(char* buffer, size_t size, size_t count, void* userData)
{
    auto& context = *static_cast<CallbackContext<ReadCallback>*>(userData);
    try
    {
        return (*context.callback)(std::span<char>(buffer, size * count));
    }
    catch (...)
    {
        context.error = std::current_exception();
        // A special value is needed here: a plain number would be taken as a count of bytes to
        // send, and 0 as the regular end.
        return CURL_READFUNC_ABORT;
    }
}

// Tests only whether the option is listed, not its value: a CURLOPT_POST set to 0 counts as
// present.
bool containsOption(const std::vector<CurlOption>& options, CURLoption id)
{
    return std::any_of(options.begin(), options.end(), [id](const CurlOption& o) { return o.option == id; });
}

// Start-up errors are logged and not thrown, so initLibcurl returns normally and the count stays
// balanced.
void logInitError(const std::wstring& details)
{
    logExtraError(translate(L"Error during process initialization.") + L"\n\n" + details);
}
}

void initLibcurl()
{
    std::lock_guard guard(libcurlInitLock);
    // The count rises even if the start below fails, so each call needs its own tearDownLibcurl,
    // and later calls do not try again while the count is above zero.
    if (++libcurlInitCount != 1)
        return;
    // POSIX sockets need no start-up, unlike the platform this layer was first written for.
    initOpenSsl();
    try
    {
        // With CURL_GLOBAL_NOTHING libcurl leaves the set-up of the SSL library to its user, which
        // is why initOpenSsl() runs first.
        const CURLcode rc = curl_global_init(CURL_GLOBAL_NOTHING);
        // Set only once the call has returned. If it threw because the library could not be
        // loaded, the flag stays false and tearDownLibcurl does not call into libcurl.
        libcurlReached = true;
        if (rc != CURLE_OK)
            logInitError(L"Assertion failed: \"::curl_global_init(CURL_GLOBAL_NOTHING ) == CURLE_OK\"");
    }
    catch (const SysError& e) // libcurl cannot be loaded
    {
        logInitError(e.toString());
    }
}

void tearDownLibcurl()
{
    std::lock_guard guard(libcurlInitLock);
    // Two starts and one tear-down leave the count at 1 and libcurl running; the second tear-down
    // brings it to 0 and cleans up.
    if (--libcurlInitCount == 0 && libcurlReached)
    {
        curl_global_cleanup();
        libcurlReached = false;
    }
}

void setCurlOption(CURL* easyHandle, const CurlOption& option)
{
    // The value goes on with the type the variant holds, and curl_easy_setopt cannot convert it:
    // the alternative must be the type libcurl expects for this option.
    const CURLcode rc = std::visit([&](auto value) { return curl_easy_setopt(easyHandle, option.option, value); },
                                   option.value);
    if (rc != CURLE_OK)
    {
        // The option is named by its number, as no table of option names is kept here.
        const std::string functionName = "curl_easy_setopt(" + numberTo<std::string>(static_cast<int>(option.option)) + ")";
        const std::wstring message = utfConvert<std::wstring>(curl_easy_strerror(rc));
        throw SysError(formatSystemErrorText(functionName, getCurlCodeName(rc), message));
    }
}

void CurlHeaderList::append(const std::string& line)
{
    // libcurl copies the line, so the caller's string may go away. On failure it returns null and
    // leaves the old list intact, so list_ is replaced only after the check and still owns the
    // earlier lines.
    curl_slist* const head = curl_slist_append(list_, line.c_str());
    if (!head)
        throw std::bad_alloc();
    list_ = head;
}

std::wstring getCurlCodeName(CURLcode code)
{
    // The position in the table is the numeric code: 0 is CURLE_OK, 28 is
    // CURLE_OPERATION_TIMEDOUT. Retired codes keep their place, as leaving one out would shift all
    // names after it.
    static constexpr const wchar_t* names[] = {
        L"CURLE_OK", L"CURLE_UNSUPPORTED_PROTOCOL", L"CURLE_FAILED_INIT", L"CURLE_URL_MALFORMAT",
        L"CURLE_NOT_BUILT_IN", L"CURLE_COULDNT_RESOLVE_PROXY", L"CURLE_COULDNT_RESOLVE_HOST",
        L"CURLE_COULDNT_CONNECT", L"CURLE_WEIRD_SERVER_REPLY", L"CURLE_REMOTE_ACCESS_DENIED",
        L"CURLE_FTP_ACCEPT_FAILED", L"CURLE_FTP_WEIRD_PASS_REPLY", L"CURLE_FTP_ACCEPT_TIMEOUT",
        L"CURLE_FTP_WEIRD_PASV_REPLY", L"CURLE_FTP_WEIRD_227_FORMAT", L"CURLE_FTP_CANT_GET_HOST",
        L"CURLE_HTTP2", L"CURLE_FTP_COULDNT_SET_TYPE", L"CURLE_PARTIAL_FILE", L"CURLE_FTP_COULDNT_RETR_FILE",
        L"CURLE_OBSOLETE20", L"CURLE_QUOTE_ERROR", L"CURLE_HTTP_RETURNED_ERROR", L"CURLE_WRITE_ERROR",
        L"CURLE_OBSOLETE24", L"CURLE_UPLOAD_FAILED", L"CURLE_READ_ERROR", L"CURLE_OUT_OF_MEMORY",
        L"CURLE_OPERATION_TIMEDOUT", L"CURLE_OBSOLETE29", L"CURLE_FTP_PORT_FAILED", L"CURLE_FTP_COULDNT_USE_REST",
        L"CURLE_OBSOLETE32", L"CURLE_RANGE_ERROR", L"CURLE_HTTP_POST_ERROR", L"CURLE_SSL_CONNECT_ERROR",
        L"CURLE_BAD_DOWNLOAD_RESUME", L"CURLE_FILE_COULDNT_READ_FILE", L"CURLE_LDAP_CANNOT_BIND",
        L"CURLE_LDAP_SEARCH_FAILED", L"CURLE_OBSOLETE40", L"CURLE_FUNCTION_NOT_FOUND", L"CURLE_ABORTED_BY_CALLBACK",
        L"CURLE_BAD_FUNCTION_ARGUMENT", L"CURLE_OBSOLETE44", L"CURLE_INTERFACE_FAILED", L"CURLE_OBSOLETE46",
        L"CURLE_TOO_MANY_REDIRECTS", L"CURLE_UNKNOWN_OPTION", L"CURLE_SETOPT_OPTION_SYNTAX", L"CURLE_OBSOLETE50",
        L"CURLE_OBSOLETE51", L"CURLE_GOT_NOTHING", L"CURLE_SSL_ENGINE_NOTFOUND", L"CURLE_SSL_ENGINE_SETFAILED",
        L"CURLE_SEND_ERROR", L"CURLE_RECV_ERROR", L"CURLE_OBSOLETE57", L"CURLE_SSL_CERTPROBLEM",
        L"CURLE_SSL_CIPHER", L"CURLE_PEER_FAILED_VERIFICATION", L"CURLE_BAD_CONTENT_ENCODING",
        L"CURLE_OBSOLETE62", L"CURLE_FILESIZE_EXCEEDED", L"CURLE_USE_SSL_FAILED", L"CURLE_SEND_FAIL_REWIND",
        L"CURLE_SSL_ENGINE_INITFAILED", L"CURLE_LOGIN_DENIED", L"CURLE_TFTP_NOTFOUND", L"CURLE_TFTP_PERM",
        L"CURLE_REMOTE_DISK_FULL", L"CURLE_TFTP_ILLEGAL", L"CURLE_TFTP_UNKNOWNID", L"CURLE_REMOTE_FILE_EXISTS",
        L"CURLE_TFTP_NOSUCHUSER", L"CURLE_OBSOLETE75", L"CURLE_OBSOLETE76", L"CURLE_SSL_CACERT_BADFILE",
        L"CURLE_REMOTE_FILE_NOT_FOUND", L"CURLE_SSH", L"CURLE_SSL_SHUTDOWN_FAILED", L"CURLE_AGAIN",
        L"CURLE_SSL_CRL_BADFILE", L"CURLE_SSL_ISSUER_ERROR", L"CURLE_FTP_PRET_FAILED", L"CURLE_RTSP_CSEQ_ERROR",
        L"CURLE_RTSP_SESSION_ERROR", L"CURLE_FTP_BAD_FILE_LIST", L"CURLE_CHUNK_FAILED",
        L"CURLE_NO_CONNECTION_AVAILABLE", L"CURLE_SSL_PINNEDPUBKEYNOTMATCH", L"CURLE_SSL_INVALIDCERTSTATUS",
        L"CURLE_HTTP2_STREAM", L"CURLE_RECURSIVE_API_CALL", L"CURLE_AUTH_ERROR", L"CURLE_HTTP3",
        L"CURLE_QUIC_CONNECT_ERROR", L"CURLE_PROXY", L"CURLE_SSL_CLIENTCERT", L"CURLE_UNRECOVERABLE_POLL",
        L"CURLE_TOO_LARGE", L"CURLE_ECH_REQUIRED", L"CURL_LAST",
    };
    // Catches a lost or doubled entry, but not two that changed places.
    static_assert(std::size(names) == 103);
    const auto index = static_cast<int>(code);
    // A newer libcurl may return codes beyond the table: 102 is the last index, and 103 gives
    // "Curl status 103".
    if (0 <= index && index < static_cast<int>(std::size(names)))
        return names[index];
    return L"Curl status " + numberTo<std::wstring>(index);
}

// Chooses the proxy once for the whole session; a later change of the environment or system
// settings does not alter proxy_ or usesProxy_. The time of last use starts at construction,
// before any request has been made.
HttpSession::HttpSession(const std::wstring& server, const PathString& caCertFilePath)
    : serverPrefix_("https://" + utfConvert<std::string>(server)),
      caCertFilePath_(caCertFilePath.c_str(), caCertFilePath.length()),
      lastSuccessfulUseTime_(std::chrono::steady_clock::now())
{
    if (getEnvironmentVar("https_proxy"))
        usesProxy_ = true; // libcurl applies it itself
    else
    {
        // Stored for perform, which hands it to libcurl explicitly. An empty text means a direct
        // connection.
        proxy_ = getSystemProxyForUrl(serverPrefix_);
        usesProxy_ = !proxy_.empty();
    }
}

HttpSession::~HttpSession()
{
    // The handle is created by the first perform, so a session that was never used has nothing to
    // free.
    if (easyHandle_)
        curl_easy_cleanup(easyHandle_);
}

// Runs one request and returns its HTTP status; the body and headers go to the callbacks while it
// runs. A status such as 404 is a result, not an error, unless an extra option changes that.
// Throws SysError when an option is refused or the transfer fails, and passes on what a callback
// threw. The session's handle is not locked here, so one session must not perform two requests at
// once.
HttpSession::Result HttpSession::perform(const std::string& serverRelPath, //
                                         const std::vector<std::string>& extraHeaders,
                                         const std::vector<CurlOption>& extraOptions,
                                         const std::function<void(std::span<const char> bytes)>& writeResponse,
                                         const std::function<size_t(std::span<char> buffer)>& readRequest,
                                         const std::function<void(std::string_view headerLine)>& receiveHeader,
                                         int timeoutSec)
{
    // Resetting clears the options but keeps open connections and the DNS and TLS session caches,
    // which is the gain of keeping the handle.
    if (easyHandle_)
        curl_easy_reset(easyHandle_);
    else
    {
        easyHandle_ = curl_easy_init();
        // curl_easy_init reports failure only by null, without a code, so the out-of-memory code
        // is used for the message.
        if (!easyHandle_)
            throw SysError(formatSystemErrorText("curl_easy_init", getCurlCodeName(CURLE_OUT_OF_MEMORY), L""));
    }

    // A request body comes either from readRequest or from CURLOPT_POSTFIELDS, not from both. The
    // write and read functions belong to this method, because extra options are applied last and
    // would replace onWrite or onRead together with their handling of exceptions.
    KIV_CHECK_CONTRACT(!(readRequest && containsOption(extraOptions, CURLOPT_POSTFIELDS)));
    KIV_CHECK_CONTRACT(!containsOption(extraOptions, CURLOPT_WRITEFUNCTION) &&
                       !containsOption(extraOptions, CURLOPT_READFUNCTION));

    // The handle keeps pointers to this call's buffers and callbacks: drop them when the call ends,
    // while the handle's connection cache lives on.
    struct ResetOnExit
    {
        CURL* handle;
        ~ResetOnExit() { curl_easy_reset(handle); }
    } resetOnExit{easyHandle_};

    // Starts empty, so that text in it after a failure is known to come from libcurl.
    char errorBuffer[CURL_ERROR_SIZE + 1] = {}; // libcurl wants at least CURL_ERROR_SIZE (256)
    CallbackContext<ByteCallback> writeContext{&writeResponse, nullptr};
    CallbackContext<HeaderCallback> headerContext{&receiveHeader, nullptr};
    CallbackContext<ReadCallback> readContext{&readRequest, nullptr};
    const std::string url = serverPrefix_ + serverRelPath;

    setCurlOption(easyHandle_, {CURLOPT_ERRORBUFFER, static_cast<const void*>(errorBuffer)});
    setCurlOption(easyHandle_, {CURLOPT_USERAGENT, static_cast<const void*>("Mirrorwright")});
    setCurlOption(easyHandle_, {CURLOPT_URL, static_cast<const void*>(url.c_str())});
    setCurlOption(easyHandle_, {CURLOPT_ACCEPT_ENCODING, static_cast<const void*>("")});
    // Keeps libcurl from using signals for its timeouts, which would be unsafe in a program with
    // several threads.
    setCurlOption(easyHandle_, {CURLOPT_NOSIGNAL, 1});
    // timeoutSec limits connecting and standstill, not the whole transfer: with 15, a connection
    // attempt ends after 15 seconds, and so does a transfer that stays below 1 byte per second for
    // 15 seconds, while a long but moving download goes on.
    setCurlOption(easyHandle_, {CURLOPT_CONNECTTIMEOUT, timeoutSec});
    setCurlOption(easyHandle_, {CURLOPT_LOW_SPEED_TIME, timeoutSec});
    setCurlOption(easyHandle_, {CURLOPT_LOW_SPEED_LIMIT, 1});
    if (!caCertFilePath_.empty())
        setCurlOption(easyHandle_, {CURLOPT_CAINFO, static_cast<const void*>(caCertFilePath_.c_str())});
    if (!proxy_.empty())
        setCurlOption(easyHandle_, {CURLOPT_PROXY, static_cast<const void*>(proxy_.c_str())});
    // Keeps the proxy's answer to CONNECT away from the callbacks, so receiveHeader sees the
    // headers of the server itself. This also holds for a proxy that libcurl took from the
    // environment, when proxy_ is empty.
    if (usesProxy_)
        setCurlOption(easyHandle_, {CURLOPT_SUPPRESS_CONNECT_HEADERS, 1});
    if (receiveHeader)
    {
        setCurlOption(easyHandle_, {CURLOPT_HEADERDATA, static_cast<const void*>(&headerContext)});
        setCurlOption(easyHandle_, {CURLOPT_HEADERFUNCTION, onHeader});
    }
    if (writeResponse)
    {
        setCurlOption(easyHandle_, {CURLOPT_WRITEDATA, static_cast<const void*>(&writeContext)});
        setCurlOption(easyHandle_, {CURLOPT_WRITEFUNCTION, onWrite});
    }
    if (readRequest)
    {
        // CURLOPT_UPLOAD makes the request a PUT; a caller that lists CURLOPT_POST sends the same
        // body as a POST.
        if (!containsOption(extraOptions, CURLOPT_POST))
            setCurlOption(easyHandle_, {CURLOPT_UPLOAD, 1});
        setCurlOption(easyHandle_, {CURLOPT_READDATA, static_cast<const void*>(&readContext)});
        setCurlOption(easyHandle_, {CURLOPT_READFUNCTION, onRead});
    }

    // libcurl does not copy this list, so it must live until the transfer has ended.
    CurlHeaderList headerList;
    for (const std::string& line : extraHeaders)
        headerList.append(line);
    headerList.append("Expect:"); // no "100 Continue" round trip before an upload
    setCurlOption(easyHandle_, {CURLOPT_HTTPHEADER, static_cast<const void*>(headerList.get())});

    // Applied last, so they win over the settings above. An extra CURLOPT_HTTPHEADER would replace
    // the whole header list, including the "Expect:" line.
    for (const CurlOption& option : extraOptions)
        setCurlOption(easyHandle_, option);

    const CURLcode rc = curl_easy_perform(easyHandle_);
    // Looked at before rc, since a throwing callback also makes the transfer fail: the caller
    // should get its own exception and not a CURLE_WRITE_ERROR that resulted from it.
    for (const std::exception_ptr& error : {writeContext.error, headerContext.error, readContext.error})
        if (error)
            std::rethrow_exception(error);

    // Stays 0 when no response arrived, for example when connecting failed.
    long responseCode = 0;
    curl_easy_getinfo(easyHandle_, CURLINFO_RESPONSE_CODE, &responseCode);

    if (rc != CURLE_OK)
    {
        std::wstring message = trimCopy(utfConvert<std::wstring>(std::string_view(errorBuffer)));
        if (message.empty())
            message = utfConvert<std::wstring>(curl_easy_strerror(rc));
        // A transfer can break after the status line was received; the status is then added on a
        // line of its own as a further hint.
        if (responseCode != 0)
            message += (message.empty() ? L"" : L"\n") + formatHttpStatus(static_cast<int>(responseCode));
        throw SysError(formatSystemErrorText("curl_easy_perform", getCurlCodeName(rc), message));
    }

    // Reached only after a completed transfer, whatever its HTTP status; a failed one leaves the
    // earlier time in place.
    lastSuccessfulUseTime_ = std::chrono::steady_clock::now();
    return {static_cast<int>(responseCode)};
}
}
