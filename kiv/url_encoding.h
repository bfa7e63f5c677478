// Byte-string codecs for web traffic and mail: form-style percent-encoding of URL components and the
// percent-encoding of paths in file URIs, the
// application/x-www-form-urlencoded body in both directions, a structural check of e-mail addresses
// and HTML escaping. They work on UTF-8 bytes and treat every byte from 0x80 up as opaque; none of
// them fails on malformed input.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kiv
{
// 'a b~c' => 'a+b%7Ec'    '/' => '%2F'    'é' => '%C3%A9'
std::string urlEncode(std::string_view text);

// '%2f%2F+%zz%4' => '// %zz%4'   (a '%' without two hex digits stays as it is)
std::string urlDecode(std::string_view text);

// Percent-encoding of a path for a URI: every byte but the unreserved characters (A-Z a-z 0-9 - . _ ~)
// and '/' becomes %XX with upper-case digits.
//   /tmp/a b%.txt => /tmp/a%20b%25.txt
std::string percentEncodePath(std::string_view path);

// The inverse for a URI's path, strictly: '+' stays, and a '%' without two hex digits gives none.
//   /a%20b+c => /a b+c     /a%zz, /a%4 => none
std::optional<std::string> percentDecodePath(std::string_view path);

// Whether the text starts with a URI scheme and its ':' ("sftp:", "mtp:"), as the items of a server or
// a device that a file manager drags are named; a path never does.
//   "sftp://h/x", "mtp:/Phone" => true     "/tmp/a:b", "a.b", ":x", "1a:" => false
bool hasUriScheme(std::string_view text);
// A character that may follow a scheme's first letter: letters, digits, '+', '-' and '.'.
bool isUriSchemeChar(char c);

using FormParams = std::vector<std::pair<std::string, std::string>>;

// {("q", "a&b"), ("empty", "")} => 'q=a%26b&empty='
std::string xWwwFormUrlEncode(const FormParams& params);

// '&&a=1&&' => {("a", "1")}    'a=b=c' => {("a", "b=c")}    '=v' => {("", "v")}    'n' => {("n", "")}
FormParams xWwwFormUrlDecode(std::string_view text);

// Checks the form of an address only (local part, '@', domain), never whether it exists.
bool isValidEmail(std::string_view address);

// '"', '&', '<', '>' become entities; the apostrophe and all other bytes stay.
std::string htmlSpecialChars(std::string_view text);
}
