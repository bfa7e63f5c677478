// A small synchronous HTTP and HTTPS client for the program's plain web requests (update check, e-mail
// notification, reachability probe): each request runs on its own libcurl handle, follows at most five
// redirects itself, accepts only status 200 and hands back the decoded (gzip, deflate) body as a
// stream. Every failure throws SysError; an exception from the upload callback reaches the caller
// unchanged. A redirect from HTTPS to plain HTTP is refused, so a body sent over TLS never travels
// unencrypted.
#pragma once

#include "kiv/http.h"
#include "kiv/path_string.h"
#include "kiv/unbuffered_load.h"
#include "kiv/url_encoding.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kiv
{
// The answer to one request: the status, the headers and the body, which is read in full by the
// request (the bodies this client is for are small).
class HttpInputStream
{
public:
    struct Impl;
    explicit HttpInputStream(std::unique_ptr<Impl>&& impl);
    HttpInputStream(HttpInputStream&&) noexcept;
    HttpInputStream& operator=(HttpInputStream&&) noexcept;
    ~HttpInputStream();

    size_t read(void* buffer, size_t bytesToRead); // 0 at the end of the body; bytesToRead > 0
    std::string readAll(const IoCallback& notifyUnbufferedIO); // called per 64 KiB block and once with 0

    int getStatusCode() const;
    const HttpHeaders& getResponseHeaders() const;

private:
    std::unique_ptr<Impl> impl_;
};

// caCertFilePath: the certificates to trust; empty: the system's trust store. Verification of the
// peer and its host name is always on.
HttpInputStream httpGetRequest(const std::string& url, const std::wstring& userAgent, const PathString& caCertFilePath);

HttpInputStream httpPostForm(const std::string& url, const FormParams& params, const IoCallback& notifyUnbufferedIO,
                             const std::wstring& userAgent, const PathString& caCertFilePath);

// postBuf absent: GET; present: POST with this body (contentType sent when not empty).
HttpInputStream httpRequest(const std::string& url, const std::optional<std::string>& postBuf,
                            const std::string& contentType, const IoCallback& notifyUnbufferedIO,
                            const std::wstring& userAgent, const PathString& caCertFilePath);

// One GET without redirects; any SysError counts as not reachable.
bool probeInternetReachable(const std::string& url);

namespace impl
{
inline constexpr int HTTP_CLIENT_TIMEOUT_SEC = 20;
inline constexpr int HTTP_CLIENT_MAX_REDIRECTS = 5;
}
}
