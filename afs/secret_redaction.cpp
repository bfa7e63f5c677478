#include "afs/secret_redaction.h"

#include "kiv/string_tools.h"
#include "kiv/url_encoding.h"
#include "kiv/utf.h"

namespace
{
constexpr std::string_view stars = "***";

// A stored password is Base64: it ends where a phrase option, white space, a quote or markup begins.
bool endsStoredPassword(char ch)
{
    return ch == '|' || ch == '"' || ch == '\'' || ch == '<' || ch == '>' || static_cast<unsigned char>(ch) <= ' ';
}

// The end of a server name after the user information: the path, the options, white space, quotes, markup.
bool endsServerName(char ch) { return ch == '/' || ch == '\\' || endsStoredPassword(ch); }

bool isAsciiLetter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

void redactStoredPasswords(std::string& text)
{
    static constexpr std::string_view key = "pass64=";
    for (size_t pos = text.find(key); pos != std::string::npos; pos = text.find(key, pos))
    {
        pos += key.size();
        size_t end = pos;
        while (end < text.size() && !endsStoredPassword(text[end]))
            ++end;
        text.replace(pos, end - pos, stars);
        pos += stars.size();
    }
}

// Where the user information of the address whose scheme ends with the ':' at 'colon' starts, or npos
// when no address starts there. FTP and SFTP phrases may leave out the slashes or write '\' for them.
size_t userInfoStart(std::string_view text, size_t colon)
{
    size_t scheme = colon;
    while (scheme > 0 && kiv::isUriSchemeChar(text[scheme - 1]))
        --scheme;
    while (scheme < colon && !isAsciiLetter(text[scheme])) // a scheme starts with a letter
        ++scheme;
    if (scheme == colon)
        return std::string_view::npos;

    const std::string_view name = text.substr(scheme, colon - scheme);
    const bool serverPhrase = kiv::equalAsciiNoCase(name, std::string_view("ftp")) || kiv::equalAsciiNoCase(name, std::string_view("sftp"));
    size_t start = colon + 1;
    if (!serverPhrase && text.substr(start, 2) != "//")
        return std::string_view::npos;
    while (start < text.size() && (text[start] == '/' || text[start] == '\\'))
        ++start;
    return start;
}

void redactAddressPasswords(std::string& text)
{
    for (size_t colon = text.find(':'); colon != std::string::npos; colon = text.find(':', colon + 1))
    {
        const size_t start = userInfoStart(text, colon);
        if (start == std::string::npos)
            continue;
        // Searched within the address's scope only: long texts hold many addresses.
        const size_t scopeEnd = std::min(text.find_first_of("\r\n", start), text.find("://", start));
        const std::string_view scope = std::string_view(text).substr(start, scopeEnd == std::string::npos ? std::string::npos : scopeEnd - start);
        size_t at = scope.find('@');
        if (at == std::string_view::npos)
            continue;
        const std::string_view userInfo = scope.substr(0, at);
        const size_t passwordStart = userInfo.find(':');
        if (passwordStart == std::string_view::npos)
            continue; // a user without a password
        if (userInfo.find_first_of("/\\") < passwordStart)
            continue; // the address's path began before the ':': "ftp://host/a:b@c" names a folder
        // A raw '@' in the password: the server name, up to its path, holds none.
        size_t serverEnd = at + 1;
        while (serverEnd < scope.size() && !endsServerName(scope[serverEnd]))
            ++serverEnd;
        at = scope.rfind('@', serverEnd - 1);

        const size_t hidden = at - passwordStart - 1;
        text.replace(start + passwordStart + 1, hidden, stars);
        // On after the server name: what it holds is no address of its own, and a redaction in it
        // would change where this one's server name ends.
        colon = start + serverEnd + stars.size() - hidden - 1;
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

std::wstring mrq::redactSecrets(const std::wstring& text)
{
    if (text.find(L':') == std::wstring::npos && text.find(L"pass64=") == std::wstring::npos)
        return text;
    return kiv::utfConvert<std::wstring>(redactSecrets(std::string_view(kiv::utfConvert<std::string>(text))));
}
