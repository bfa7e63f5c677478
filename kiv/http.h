// What the HTTP client needs beside its transport: the case-insensitive header map, parsing of a
// response's status line and header block, and the texts of HTTP status codes. The client itself runs
// over libcurl (libcurl/http_client.h). Nothing here throws except on allocation failure.
#pragma once

#include "kiv/string_hash.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kiv
{
// Header name => value, names without regard to ASCII case; inserting a name already present keeps
// the first value.
using HttpHeaders = std::unordered_map<std::string, std::string, StringHashAsciiNoCase, StringEqualAsciiNoCase>;

// The lines of a header block ("Name: value" separated by "\n" or "\r\n"); names and values are
// trimmed, the first of two headers of one name wins, a line without ':' is a name with an empty value.
//   "location: /x\r\nLocation: /y\r\n" => {"Location": "/x"} (found under any case)
HttpHeaders parseResponseHeaders(std::string_view headerBlock);

// The status code of a status line, or nothing when the line is not one.
//   "HTTP/1.1 200 OK" => 200      "HTTP/1.1 200" => 200      "HTTP 200 OK" => none
std::optional<int> parseHttpStatusLine(std::string_view statusLine);

// Short English description of a status code; empty for codes without one.
//   404 => "Not found."      303 => "See other"      499 => ""
std::wstring getHttpStatusText(int statusCode);

// The error text of an unexpected status, in the layout of the system-error texts.
//   404 => "HTTP status 404: Not found."      499 => "HTTP status 499"
std::wstring formatHttpStatus(int statusCode);
}
