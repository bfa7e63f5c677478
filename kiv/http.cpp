/*
 * Parses the text parts of an HTTP response and words its status for error messages.
 * parseHttpStatusLine and parseResponseHeaders work on views of the caller's text and return
 * values of their own, so the response buffer may go away afterwards. formatHttpStatus joins the
 * number with the phrase from getHttpStatusText. The functions share no state and can be called in
 * any order.
 */
#include "kiv/http.h"

#include "kiv/string_tools.h"
#include "kiv/sys_error.h"

namespace kiv
{
HttpHeaders parseResponseHeaders(std::string_view headerBlock)
{
    HttpHeaders headers;
    split(headerBlock, '\n', [&](std::string_view line) {
        // Skips blank lines, including the one that ends a header block; otherwise they would
        // enter the map as a header with an empty name.
        if (trimCopy(line).empty())
            return;
        // The first colon separates name and value, so later ones stay in the value: "Host:
        // a:8080" gives "Host" and "a:8080".
        const size_t colon = line.find(':');
        const std::string_view name = colon == std::string_view::npos ? line : line.substr(0, colon);
        const std::string_view value = colon == std::string_view::npos ? std::string_view{} : line.substr(colon + 1);
        // emplace leaves an existing entry alone, which is what makes the first of two equal names
        // win.
        headers.emplace(trimCopy(name), trimCopy(value));
    });
    return headers;
}

// Cuts the line at its blanks: "HTTP/1.1 404 Not found" gives the version "HTTP/1.1" and the code
// "404"; the reason phrase is ignored.
std::optional<int> parseHttpStatusLine(std::string_view statusLine)
{
    const size_t blank = statusLine.find(' ');
    if (blank == std::string_view::npos)
        return std::nullopt;
    // What follows the slash is not checked, so "HTTP/2 200" is accepted as well. "HTTP 200 OK"
    // fails here because its version part is just "HTTP".
    const std::string_view version = statusLine.substr(0, blank);
    if (version.size() < 5 || !version.starts_with("HTTP/"))
        return std::nullopt;

    std::string_view code = statusLine.substr(blank + 1);
    // Without a reason phrase find returns npos, and substr then keeps the whole rest as the code.
    code = code.substr(0, code.find(' '));
    return stringTo<int>(code);
}

// The phrases are English and not passed through translate. Codes below 300 have no entry and give
// an empty text, as do gaps such as 419 or 509.
std::wstring getHttpStatusText(int statusCode)
{
    switch (statusCode)
    {
        case 300: return L"Multiple choices.";
        case 301: return L"Moved permanently.";
        case 302: return L"Moved temporarily.";
        case 303: return L"See other";
        case 304: return L"Not modified.";
        case 305: return L"Use proxy.";
        case 306: return L"Switch proxy.";
        case 307: return L"Temporary redirect.";
        case 308: return L"Permanent redirect.";
        case 400: return L"Bad request.";
        case 401: return L"Unauthorized.";
        case 402: return L"Payment required.";
        case 403: return L"Forbidden.";
        case 404: return L"Not found.";
        case 405: return L"Method not allowed.";
        case 406: return L"Not acceptable.";
        case 407: return L"Proxy authentication required.";
        case 408: return L"Request timeout.";
        case 409: return L"Conflict.";
        case 410: return L"Gone.";
        case 411: return L"Length required.";
        case 412: return L"Precondition failed.";
        case 413: return L"Payload too large.";
        case 414: return L"URI too long.";
        case 415: return L"Unsupported media type.";
        case 416: return L"Range not satisfiable.";
        case 417: return L"Expectation failed.";
        case 418: return L"I'm a teapot.";
        case 421: return L"Misdirected request.";
        case 422: return L"Unprocessable entity.";
        case 423: return L"Locked.";
        case 424: return L"Failed dependency.";
        case 425: return L"Too early.";
        case 426: return L"Upgrade required.";
        case 428: return L"Precondition required.";
        case 429: return L"Too many requests.";
        case 431: return L"Request header fields too large.";
        case 451: return L"Unavailable for legal reasons.";
        case 500: return L"Internal server error.";
        case 501: return L"Not implemented.";
        case 502: return L"Bad gateway.";
        case 503: return L"Service unavailable.";
        case 504: return L"Gateway timeout.";
        case 505: return L"HTTP version not supported.";
        case 506: return L"Variant also negotiates.";
        case 507: return L"Insufficient storage.";
        case 508: return L"Loop detected.";
        case 510: return L"Not extended.";
        case 511: return L"Network authentication required.";
        // The codes from here to 530 are not standard HTTP; Cloudflare's proxies send them about
        // the server behind them.
        case 520: return L"Unknown error (Cloudflare)";
        case 521: return L"Web server is down (Cloudflare)";
        case 522: return L"Connection timed out (Cloudflare)";
        case 523: return L"Origin is unreachable (Cloudflare)";
        case 524: return L"A timeout occurred (Cloudflare)";
        case 525: return L"SSL handshake failed (Cloudflare)";
        case 526: return L"Invalid SSL certificate (Cloudflare)";
        case 527: return L"Railgun error (Cloudflare)";
        case 530: return L"Origin DNS error (Cloudflare)";
        default: return {};
    }
}

std::wstring formatHttpStatus(int statusCode)
{
    // The first argument is empty because no system function is to be named in the text.
    return formatSystemErrorText("", L"HTTP status " + numberTo<std::wstring>(statusCode), getHttpStatusText(statusCode));
}
}
