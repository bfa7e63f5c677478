#include "libcurl/http_client.h"

#include "kiv/file_error.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"
#include "libcurl/curl_wrap.h"
#include "libcurl/proxy_discovery.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace kiv
{
namespace
{
constexpr size_t BLOCK_SIZE = 64 * 1024;

bool isHttpsUrl(std::string_view url) { return startsWithAsciiNoCase(url, std::string_view("https://")); }
bool isHttpUrl(std::string_view url) { return startsWithAsciiNoCase(url, std::string_view("http://")); }

// A Location may be relative ("/x", "x", "//host/x", "?q"); it is resolved against the URL it answers.
std::string resolveRedirectTarget(const std::string& baseUrl, const std::string& location)
{
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), curl_url_cleanup);
    if (!handle)
        throw std::bad_alloc();
    char* resolved = nullptr;
    if (curl_url_set(handle.get(), CURLUPART_URL, baseUrl.c_str(), 0) != CURLUE_OK ||
        curl_url_set(handle.get(), CURLUPART_URL, location.c_str(), 0) != CURLUE_OK ||
        curl_url_get(handle.get(), CURLUPART_URL, &resolved, 0) != CURLUE_OK)
        throw SysError(L"Unresolvable redirect. Invalid target Location: \"" + utfConvert<std::wstring>(location) + L"\"");
    std::string target(resolved);
    curl_free(resolved);
    return target;
}

// A multi handle running one easy handle. The easy handle leaves the multi handle before either is
// cleaned up, which closes a connection whose transfer has not ended.
class SingleTransfer
{
public:
    SingleTransfer() : multi_(curl_multi_init()), easy_(curl_easy_init())
    {
        if (!multi_ || !easy_)
        {
            cleanUp();
            throw SysError(formatSystemErrorText(multi_ ? "curl_easy_init" : "curl_multi_init",
                                                 getCurlCodeName(CURLE_OUT_OF_MEMORY), L""));
        }
    }
    ~SingleTransfer() { cleanUp(); }
    SingleTransfer(const SingleTransfer&) = delete;
    SingleTransfer& operator=(const SingleTransfer&) = delete;

    CURL* easy() const { return easy_; }
    CURLM* multi() const { return multi_; }

    void start()
    {
        throwIfFailed("curl_multi_add_handle", curl_multi_add_handle(multi_, easy_));
        started_ = true;
    }

    static void throwIfFailed(std::string_view functionName, CURLMcode rc)
    {
        if (rc != CURLM_OK)
            throw SysError(formatSystemErrorText(functionName, L"CURLM code " + numberTo<std::wstring>(static_cast<int>(rc)),
                                                 utfConvert<std::wstring>(curl_multi_strerror(rc))));
    }

private:
    void cleanUp()
    {
        if (started_)
            curl_multi_remove_handle(multi_, easy_);
        if (easy_)
            curl_easy_cleanup(easy_);
        if (multi_)
            curl_multi_cleanup(multi_);
    }

    CURLM* const multi_;
    CURL* const easy_;
    bool started_ = false;
};

// How long one wait for the socket may last; libcurl's own timers (connect and low-speed time-outs)
// end a wait sooner.
constexpr int SOCKET_WAIT_MS = 1000;
}

struct HttpInputStream::Impl
{
    Impl(const std::string& url, const std::optional<std::string>& postBuf, const std::string& contentType,
         const IoCallback& notifyUnbufferedIO, const std::wstring& userAgent, const PathString& caCertFilePath,
         bool disableGetCache);

    size_t read(void* buffer, size_t bytesToRead);

    int statusCode = 0;
    HttpHeaders responseHeaders;

    // Filled by libcurl's callbacks.
    std::string statusLine; // of the last response: interim answers (100 Continue) are replaced
    std::string headerBlock;
    bool headersComplete = false;
    std::string body; // received, not yet read: body[bodyReadPos, size())
    size_t bodyReadPos = 0;
    uint64_t bodyBytesReceived = 0;
    bool paused = false;
    const IoCallback* notifyUpload = nullptr; // the caller's: called only until the headers are complete
    curl_off_t uploadedSoFar = 0;
    std::exception_ptr callbackError;

private:
    void advance();
    void collectEnd();
    [[noreturn]] void throwTransferError() const;

    const std::string url_;
    const std::string postBody_;
    CurlHeaderList headerList_;
    char errorBuffer_[CURL_ERROR_SIZE + 1] = {};
    bool finished_ = false;
    CURLcode result_ = CURLE_OK;
    SingleTransfer transfer_; // last: it ends before anything its callbacks write into
};

namespace
{
size_t onHeaderLine(const char* data, size_t size, size_t count, void* userData)
{
    auto& impl = *static_cast<HttpInputStream::Impl*>(userData);
    const std::string_view line(data, size * count);
    if (impl.headersComplete) // trailers of a chunked body
        return size * count;
    if (line.starts_with("HTTP/") || impl.statusLine.empty())
    {
        impl.statusLine = std::string(line.substr(0, line.find_first_of("\r\n")));
        impl.headerBlock.clear();
    }
    else if (line == "\r\n" || line == "\n")
    {
        const std::optional<int> status = parseHttpStatusLine(impl.statusLine);
        impl.headersComplete = !status || *status >= 200; // 1xx answers are followed by the real one
    }
    else
        impl.headerBlock += line;
    return size * count;
}

// A block that does not fit pauses the transfer: libcurl keeps it and offers it again on resuming.
size_t onBodyData(const char* data, size_t size, size_t count, void* userData)
{
    auto& impl = *static_cast<HttpInputStream::Impl*>(userData);
    const size_t bytes = size * count;
    const size_t unread = impl.body.size() - impl.bodyReadPos;
    if (unread != 0 && unread + bytes > impl::BODY_BUFFER_SIZE)
    {
        impl.paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    if (impl.body.size() + bytes > impl::BODY_BUFFER_SIZE)
    {
        impl.body.erase(0, impl.bodyReadPos);
        impl.bodyReadPos = 0;
    }
    impl.body.append(data, bytes);
    impl.bodyBytesReceived += bytes;
    return bytes;
}

int onProgress(void* userData, curl_off_t /*dlTotal*/, curl_off_t /*dlNow*/, curl_off_t /*ulTotal*/, curl_off_t ulNow)
{
    auto& impl = *static_cast<HttpInputStream::Impl*>(userData);
    if (impl.headersComplete || ulNow <= impl.uploadedSoFar)
        return 0;
    try
    {
        const curl_off_t delta = ulNow - impl.uploadedSoFar;
        impl.uploadedSoFar = ulNow;
        (*impl.notifyUpload)(static_cast<int64_t>(delta));
        return 0;
    }
    catch (...)
    {
        impl.callbackError = std::current_exception();
        return 1; // aborts the transfer
    }
}
}

HttpInputStream::Impl::Impl(const std::string& url, const std::optional<std::string>& postBuf,
                            const std::string& contentType, const IoCallback& notifyUnbufferedIO,
                            const std::wstring& userAgent, const PathString& caCertFilePath, bool disableGetCache)
    : url_(url), postBody_(postBuf.value_or(""))
{
    if (!isHttpUrl(url) && !isHttpsUrl(url))
        throw SysError(L"URL uses unexpected protocol.");

    notifyUpload = &notifyUnbufferedIO;
    const std::string agent = utfConvert<std::string>(userAgent);
    const std::string caFile(caCertFilePath.c_str(), caCertFilePath.length());
    const std::string proxy = getSystemProxyForUrl(url);

    CURL* const h = transfer_.easy();
    setCurlOption(h, {CURLOPT_ERRORBUFFER, static_cast<const void*>(errorBuffer_)});
    setCurlOption(h, {CURLOPT_URL, static_cast<const void*>(url_.c_str())});
    setCurlOption(h, {CURLOPT_USERAGENT, static_cast<const void*>(agent.c_str())});
    setCurlOption(h, {CURLOPT_PROTOCOLS_STR, static_cast<const void*>("http,https")});
    setCurlOption(h, {CURLOPT_FOLLOWLOCATION, 0}); // redirects are followed below, with their checks
    setCurlOption(h, {CURLOPT_ACCEPT_ENCODING, static_cast<const void*>("gzip, deflate")}); // decoded for the caller
    setCurlOption(h, {CURLOPT_NOSIGNAL, 1});
    setCurlOption(h, {CURLOPT_CONNECTTIMEOUT, impl::HTTP_CLIENT_TIMEOUT_SEC});
    setCurlOption(h, {CURLOPT_LOW_SPEED_TIME, impl::HTTP_CLIENT_TIMEOUT_SEC});
    setCurlOption(h, {CURLOPT_LOW_SPEED_LIMIT, 1});
    if (!caFile.empty())
        setCurlOption(h, {CURLOPT_CAINFO, static_cast<const void*>(caFile.c_str())});
    if (!proxy.empty())
        setCurlOption(h, {CURLOPT_PROXY, static_cast<const void*>(proxy.c_str())});
    // A proxy's answer to CONNECT (from the environment too) would read as the end of the headers.
    setCurlOption(h, {CURLOPT_SUPPRESS_CONNECT_HEADERS, 1});
    setCurlOption(h, {CURLOPT_HEADERFUNCTION, onHeaderLine});
    setCurlOption(h, {CURLOPT_HEADERDATA, static_cast<const void*>(this)});
    setCurlOption(h, {CURLOPT_WRITEFUNCTION, onBodyData});
    setCurlOption(h, {CURLOPT_WRITEDATA, static_cast<const void*>(this)});

    headerList_.append("Accept: */*");
    if (postBuf)
    {
        setCurlOption(h, {CURLOPT_POST, 1});
        setCurlOption(h, {CURLOPT_POSTFIELDS, static_cast<const void*>(postBody_.data())});
        setCurlOption(h, {CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody_.size())});
        if (!contentType.empty())
            headerList_.append("Content-Type: " + contentType);
        headerList_.append("Expect:");
        if (notifyUnbufferedIO)
        {
            setCurlOption(h, {CURLOPT_NOPROGRESS, 0});
            setCurlOption(h, {CURLOPT_XFERINFOFUNCTION, onProgress});
            setCurlOption(h, {CURLOPT_XFERINFODATA, static_cast<const void*>(this)});
        }
    }
    else if (disableGetCache)
    {
        headerList_.append("Cache-Control: no-cache");
        headerList_.append("Pragma: no-cache");
    }
    setCurlOption(h, {CURLOPT_HTTPHEADER, static_cast<const void*>(headerList_.get())});

    transfer_.start();
    while (!headersComplete && !finished_)
        advance();
    // A body that failed after its headers is the reader's error; before them, the request's.
    if (!headersComplete && result_ != CURLE_OK)
        throwTransferError();

    const std::optional<int> status = parseHttpStatusLine(statusLine);
    if (!status)
        throw SysError(L"Invalid HTTP response: \"" + utfConvert<std::wstring>(statusLine) + L"\"");
    statusCode = *status;
    responseHeaders = parseResponseHeaders(headerBlock);
}

// Lets libcurl work until it has brought something new: body bytes, the end of the headers, the end
// of the transfer, or a full buffer. In between it waits for the socket.
void HttpInputStream::Impl::advance()
{
    const uint64_t receivedBefore = bodyBytesReceived;
    const bool headersBefore = headersComplete;
    if (paused)
    {
        paused = false;
        // Hands over what libcurl held back, at once (which may pause again).
        const CURLcode rc = curl_easy_pause(transfer_.easy(), CURLPAUSE_CONT);
        if (rc != CURLE_OK)
        {
            finished_ = true;
            result_ = rc;
            return;
        }
    }
    for (;;)
    {
        int running = 0;
        const CURLMcode rc = curl_multi_perform(transfer_.multi(), &running);
        if (callbackError)
            std::rethrow_exception(callbackError);
        SingleTransfer::throwIfFailed("curl_multi_perform", rc);
        collectEnd();
        if (finished_ || paused || bodyBytesReceived != receivedBefore || headersComplete != headersBefore)
            return;
        SingleTransfer::throwIfFailed("curl_multi_poll", curl_multi_poll(transfer_.multi(), nullptr, 0, SOCKET_WAIT_MS, nullptr));
    }
}

void HttpInputStream::Impl::collectEnd()
{
    int messagesLeft = 0;
    while (const CURLMsg* message = curl_multi_info_read(transfer_.multi(), &messagesLeft))
        if (message->msg == CURLMSG_DONE)
        {
            finished_ = true;
            result_ = message->data.result;
        }
}

void HttpInputStream::Impl::throwTransferError() const
{
    std::wstring message = trimCopy(utfConvert<std::wstring>(std::string_view(errorBuffer_)));
    if (message.empty())
        message = utfConvert<std::wstring>(curl_easy_strerror(result_));
    message += L"\nURL: " + utfConvert<std::wstring>(url_);
    throw SysError(formatSystemErrorText("curl_multi_perform", getCurlCodeName(result_), message));
}

size_t HttpInputStream::Impl::read(void* buffer, size_t bytesToRead)
{
    KIV_CHECK_CONTRACT(bytesToRead > 0);
    auto* const out = static_cast<char*>(buffer);
    size_t delivered = 0;
    for (;;)
    {
        const size_t bytes = std::min(bytesToRead - delivered, body.size() - bodyReadPos);
        std::memcpy(out + delivered, body.data() + bodyReadPos, bytes);
        delivered += bytes;
        bodyReadPos += bytes;
        if (bodyReadPos == body.size())
        {
            body.clear();
            bodyReadPos = 0;
        }
        if (delivered == bytesToRead)
            return delivered;
        if (finished_)
        {
            if (result_ != CURLE_OK)
                throwTransferError();
            return delivered;
        }
        advance();
    }
}

HttpInputStream::HttpInputStream(std::unique_ptr<Impl>&& impl) : impl_(std::move(impl)) {}
HttpInputStream::HttpInputStream(HttpInputStream&&) noexcept = default;
HttpInputStream& HttpInputStream::operator=(HttpInputStream&&) noexcept = default;
HttpInputStream::~HttpInputStream() = default;

int HttpInputStream::getStatusCode() const { return impl_->statusCode; }
const HttpHeaders& HttpInputStream::getResponseHeaders() const { return impl_->responseHeaders; }

size_t HttpInputStream::read(void* buffer, size_t bytesToRead) { return impl_->read(buffer, bytesToRead); }

std::string HttpInputStream::readAll(const IoCallback& notifyUnbufferedIO)
{
    return unbufferedLoad([&](void* buffer, size_t bytesToRead) { return read(buffer, bytesToRead); }, BLOCK_SIZE, notifyUnbufferedIO);
}

namespace
{
HttpInputStream sendHttpRequestImpl(std::string url, const std::optional<std::string>& postBuf,
                                    const std::string& contentType, const IoCallback& notifyUnbufferedIO,
                                    const std::wstring& userAgent, const PathString& caCertFilePath)
{
    for (int redirects = 0;;)
    {
        auto response = std::make_unique<HttpInputStream::Impl>(url, postBuf, contentType, notifyUnbufferedIO, userAgent,
                                                                caCertFilePath, false);
        const int status = response->statusCode;
        if (300 <= status && status <= 399)
        {
            const auto it = response->responseHeaders.find("Location");
            if (it == response->responseHeaders.end() || it->second.empty())
                throw SysError(L"Unresolvable redirect. No target Location.");
            const std::string target = resolveRedirectTarget(url, it->second);

            if (++redirects > impl::HTTP_CLIENT_MAX_REDIRECTS)
                throw SysError(L"Too many redirects.");
            if (isHttpsUrl(url) && !isHttpsUrl(target))
                throw SysError(L"Redirect from HTTPS to an unencrypted connection refused: \"" +
                               utfConvert<std::wstring>(target) + L"\"");
            url = target;
            continue;
        }
        if (status == 200)
            return HttpInputStream(std::move(response));
        throw SysError(formatHttpStatus(status));
    }
}
}

HttpInputStream httpRequest(const std::string& url, const std::optional<std::string>& postBuf,
                            const std::string& contentType, const IoCallback& notifyUnbufferedIO,
                            const std::wstring& userAgent, const PathString& caCertFilePath)
{
    return sendHttpRequestImpl(url, postBuf, contentType, notifyUnbufferedIO, userAgent, caCertFilePath);
}

HttpInputStream httpGetRequest(const std::string& url, const std::wstring& userAgent, const PathString& caCertFilePath)
{
    return sendHttpRequestImpl(url, std::nullopt, "", nullptr, userAgent, caCertFilePath);
}

HttpInputStream httpPostForm(const std::string& url, const FormParams& params, const IoCallback& notifyUnbufferedIO,
                             const std::wstring& userAgent, const PathString& caCertFilePath)
{
    return sendHttpRequestImpl(url, xWwwFormUrlEncode(params), "application/x-www-form-urlencoded",
                               notifyUnbufferedIO, userAgent, caCertFilePath);
}

bool probeInternetReachable(const std::string& url)
{
    try
    {
        const HttpInputStream::Impl response(url, std::nullopt, "", nullptr, L"Mirrorwright", PathString(), true);
        return 200 <= response.statusCode && response.statusCode <= 399;
    }
    catch (const SysError&)
    {
        return false;
    }
}
}
