#include "base/log/log_redaction.h"

#include "kiv/string_tools.h"

namespace
{
// A secret ends where a phrase option, white space, a quote or markup begins.
bool endsSecret(char ch)
{
    return ch == '|' || ch == '"' || ch == '\'' || ch == '<' || ch == '>' || static_cast<unsigned char>(ch) <= ' ';
}

// The end of a server part: before the path, the options or the end of the phrase.
bool endsAuthority(char ch) { return ch == '/' || endsSecret(ch); }

void redactStoredPasswords(std::string& text)
{
    static constexpr std::string_view key = "pass64=";
    for (size_t pos = text.find(key); pos != std::string::npos; pos = text.find(key, pos))
    {
        pos += key.size();
        size_t end = pos;
        while (end < text.size() && !endsSecret(text[end]))
            ++end;
        text.replace(pos, end - pos, "***");
        pos += 3;
    }
}

void redactAddressPasswords(std::string& text)
{
    for (size_t pos = 0; pos + 4 <= text.size(); ++pos)
    {
        if (!kiv::equalAsciiNoCase(std::string_view(text).substr(pos, 4), std::string_view("ftp:")))
            continue;
        size_t start = pos + 4; // "ftp:" also finds "sftp:"
        while (start < text.size() && text[start] == '/')
            ++start;
        size_t end = start;
        while (end < text.size() && !endsAuthority(text[end]))
            ++end;
        // user:password@server; a password may itself hold ':' or '@', so the last '@' ends it
        const size_t at = text.rfind('@', end == start ? start : end - 1);
        if (at != std::string::npos && at >= start && at < end)
        {
            const size_t colon = text.find(':', start);
            if (colon != std::string::npos && colon < at)
            {
                text.replace(colon + 1, at - colon - 1, "***");
                end = colon + 1 + 3;
            }
        }
        pos = end == 0 ? 0 : end - 1;
    }
}
}

std::string mrq::redactSecrets(std::string_view text)
{
    std::string result(text);
    if (text.find(':') == std::string_view::npos && text.find("pass64=") == std::string_view::npos)
        return result; // most messages: neither an address nor a stored password
    redactStoredPasswords(result);
    redactAddressPasswords(result);
    return result;
}
