// A small synchronous HTTP and HTTPS client for the program's plain web requests (update check and
// download, e-mail notification, reachability probe): each request runs on its own libcurl handle,
// follows at most five redirects itself, accepts only status 200 and hands back the decoded (gzip,
// deflate) body as a stream. Every failure throws SysError, a failure of the connection naming the
// URL; an exception from the upload callback reaches the caller unchanged. A redirect from HTTPS to
// plain HTTP is refused, so a body sent over TLS never travels unencrypted.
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
// The answer to one request: the status and the headers, read by the request, and the body, received
// while the caller reads it. The transfer runs on libcurl's multi interface, driven from read() on the
// caller's thread: read() lets libcurl receive until the block is full, and the received bytes wait in
// a buffer of impl::BODY_BUFFER_SIZE; when it is full, libcurl pauses the transfer (it then holds back at most
// one decoded receive of its own), and the kernel's socket buffers hold the rest. So a body costs memory
// of a bounded size however large it is, and what the caller does between reads (writing a file)
// overlaps with the network. A failure in the middle of the body (connection lost, corrupt encoding,
// time-out) is thrown by read() as SysError, also after earlier blocks were delivered, never given as a
// short body; after it, every read throws it again. Destroying the stream before the end closes the
// connection at once: a caller that stops early (its progress callback threw) leaves nothing open.
class HttpInputStream
{
public:
    struct Impl;
    explicit HttpInputStream(std::unique_ptr<Impl>&& impl);
    HttpInputStream(HttpInputStream&&) noexcept;
    HttpInputStream& operator=(HttpInputStream&&) noexcept;
    ~HttpInputStream();

    // Fills the buffer unless the body ends first; 0 at the end of the body; bytesToRead > 0.
    size_t read(void* buffer, size_t bytesToRead);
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
// Bounds connecting, and any stretch of a transfer that receives nothing while it is being read.
inline constexpr int HTTP_CLIENT_TIMEOUT_SEC = 20;
inline constexpr int HTTP_CLIENT_MAX_REDIRECTS = 5;
inline constexpr size_t BODY_BUFFER_SIZE = 512 * 1024;
}
}
