// The legacy character set of servers without UTF-8 support: which one (a process-wide setting) and the
// conversions into and out of it. Only the conversions fail (kiv::SysError naming the iconv call).
#pragma once

#include <string>
#include <string_view>

namespace mrq
{
// The character set of servers without UTF-8 support, as iconv names it; "WINDOWS-1252" until set.
// Any thread, any time.
void setLegacyCharset(const std::string& charsetName);
std::string getLegacyCharset();

// The text in the legacy character set. A character the set lacks fails with "Conversion failed."
// rather than becoming a substitute, so a name is never silently changed on the server.
//   L"caf\u00e9 \u20ac" => "caf\xe9 \x80"     L"\u4e2d" => SysError "Conversion failed. [iconv(...)]"
std::string wideToAnsi(const std::wstring& text);
// The inverse, to UTF-8: a byte sequence the legacy set does not define fails with "Conversion failed.".
//   "caf\xe9" => "caf\u00e9" (UTF-8)     "\x81" (undefined in WINDOWS-1252) => SysError
std::string ansiToUtf8(std::string_view bytes);
}
