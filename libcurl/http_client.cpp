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
}

struct HttpInputStream::Impl
{
    Impl(const std::string& url, const std::optional<std::string>& postBuf, const std::string& contentType,
         const IoCallback& notifyUnbufferedIO, const std::wstring& userAgent, const PathString& caCertFilePath,
         bool disableGetCache);

    int statusCode = 0;
    HttpHeaders responseHeaders;
    std::string body;
    size_t readPos = 0;
};

namespace
{
struct TransferState
{
    std::string headerBlock; // of the last response: interim answers (100 Continue) are replaced
    std::string statusLine;
    std::string* body = nullptr;
    const IoCallback* notifyUpload = nullptr;
    curl_off_t uploadedSoFar = 0;
    std::exception_ptr error;
};

size_t onHeaderLine(const char* data, size_t size, size_t count, void* userData)
{
    auto& state = *static_cast<TransferState*>(userData);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/") || state.statusLine.empty())
    {
        state.statusLine = std::string(line.substr(0, line.find_first_of("\r\n")));
        state.headerBlock.clear();
    }
    else
        state.headerBlock += line;
    return size * count;
}

size_t onBodyData(const char* data, size_t size, size_t count, void* userData)
{
    auto& state = *static_cast<TransferState*>(userData);
    state.body->append(data, size * count);
    return size * count;
}

int onProgress(void* userData, curl_off_t /*dlTotal*/, curl_off_t /*dlNow*/, curl_off_t /*ulTotal*/, curl_off_t ulNow)
{
    auto& state = *static_cast<TransferState*>(userData);
    if (ulNow <= state.uploadedSoFar)
        return 0;
    try
    {
        const curl_off_t delta = ulNow - state.uploadedSoFar;
        state.uploadedSoFar = ulNow;
        (*state.notifyUpload)(static_cast<int64_t>(delta));
        return 0;
    }
    catch (...)
    {
        state.error = std::current_exception();
        return 1; // aborts the transfer
    }
}
}

HttpInputStream::Impl::Impl(const std::string& url, const std::optional<std::string>& postBuf,
                            const std::string& contentType, const IoCallback& notifyUnbufferedIO,
                            const std::wstring& userAgent, const PathString& caCertFilePath, bool disableGetCache)
{
    if (!isHttpUrl(url) && !isHttpsUrl(url))
        throw SysError(L"URL uses unexpected protocol.");

    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), curl_easy_cleanup);
    if (!easy)
        throw SysError(formatSystemErrorText("curl_easy_init", getCurlCodeName(CURLE_OUT_OF_MEMORY), L""));

    char errorBuffer[CURL_ERROR_SIZE + 1] = {};
    TransferState state;
    state.body = &body;
    state.notifyUpload = &notifyUnbufferedIO;

    const std::string agent = utfConvert<std::string>(userAgent);
    const std::string caFile(caCertFilePath.c_str(), caCertFilePath.length());
    const std::string proxy = getSystemProxyForUrl(url);

    CURL* const h = easy.get();
    setCurlOption(h, {CURLOPT_ERRORBUFFER, static_cast<const void*>(errorBuffer)});
    setCurlOption(h, {CURLOPT_URL, static_cast<const void*>(url.c_str())});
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
    {
        setCurlOption(h, {CURLOPT_PROXY, static_cast<const void*>(proxy.c_str())});
        setCurlOption(h, {CURLOPT_SUPPRESS_CONNECT_HEADERS, 1});
    }
    setCurlOption(h, {CURLOPT_HEADERFUNCTION, onHeaderLine});
    setCurlOption(h, {CURLOPT_HEADERDATA, static_cast<const void*>(&state)});
    setCurlOption(h, {CURLOPT_WRITEFUNCTION, onBodyData});
    setCurlOption(h, {CURLOPT_WRITEDATA, static_cast<const void*>(&state)});

    CurlHeaderList headerList;
    headerList.append("Accept: */*");
    if (postBuf)
    {
        setCurlOption(h, {CURLOPT_POST, 1});
        setCurlOption(h, {CURLOPT_POSTFIELDS, static_cast<const void*>(postBuf->data())});
        setCurlOption(h, {CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBuf->size())});
        if (!contentType.empty())
            headerList.append("Content-Type: " + contentType);
        headerList.append("Expect:");
        if (notifyUnbufferedIO)
        {
            setCurlOption(h, {CURLOPT_NOPROGRESS, 0});
            setCurlOption(h, {CURLOPT_XFERINFOFUNCTION, onProgress});
            setCurlOption(h, {CURLOPT_XFERINFODATA, static_cast<const void*>(&state)});
        }
    }
    else if (disableGetCache)
    {
        headerList.append("Cache-Control: no-cache");
        headerList.append("Pragma: no-cache");
    }
    setCurlOption(h, {CURLOPT_HTTPHEADER, static_cast<const void*>(headerList.get())});

    const CURLcode rc = curl_easy_perform(h);
    if (state.error)
        std::rethrow_exception(state.error);
    if (rc != CURLE_OK)
    {
        std::wstring message = trimCopy(utfConvert<std::wstring>(std::string_view(errorBuffer)));
        if (message.empty())
            message = utfConvert<std::wstring>(curl_easy_strerror(rc));
        throw SysError(formatSystemErrorText("curl_easy_perform", getCurlCodeName(rc), message));
    }

    const std::optional<int> status = parseHttpStatusLine(state.statusLine);
    if (!status)
        throw SysError(L"Invalid HTTP response: \"" + utfConvert<std::wstring>(state.statusLine) + L"\"");
    statusCode = *status;
    responseHeaders = parseResponseHeaders(state.headerBlock);
}

HttpInputStream::HttpInputStream(std::unique_ptr<Impl>&& impl) : impl_(std::move(impl)) {}
HttpInputStream::HttpInputStream(HttpInputStream&&) noexcept = default;
HttpInputStream& HttpInputStream::operator=(HttpInputStream&&) noexcept = default;
HttpInputStream::~HttpInputStream() = default;

int HttpInputStream::getStatusCode() const { return impl_->statusCode; }
const HttpHeaders& HttpInputStream::getResponseHeaders() const { return impl_->responseHeaders; }

size_t HttpInputStream::read(void* buffer, size_t bytesToRead)
{
    KIV_CHECK_CONTRACT(bytesToRead > 0);
    const size_t bytes = std::min(bytesToRead, impl_->body.size() - impl_->readPos);
    std::memcpy(buffer, impl_->body.data() + impl_->readPos, bytes);
    impl_->readPos += bytes;
    return bytes;
}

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
