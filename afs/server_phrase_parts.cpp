#include "afs/server_phrase_parts.h"

#include "kiv/secret_store.h"
#include "kiv/serialize.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

namespace mrq
{
PathString encodeBase64Utf8(const std::wstring& text)
{
    return PathString(kiv::encodeBase64(kiv::utfConvert<std::string>(text)).c_str());
}

std::wstring decodeBase64Utf8(const PathString& text)
{
    return kiv::utfConvert<std::wstring>(kiv::decodeBase64(std::string_view(text.c_str(), text.size())));
}

PathString encodeStoredPassword(const PathString& password)
{
    return PathString(kiv::encodeBase64(kiv::sealSecret(password.view())).c_str());
}

std::optional<PathString> decodeStoredPassword(const PathString& pass64)
{
    const std::string bytes = kiv::decodeBase64(pass64.view());
    if (kiv::isSealedSecret(bytes))
    {
        if (const std::optional<std::string> plain = kiv::openSecret(bytes))
            return PathString(*plain);
        return std::nullopt;
    }
    // CryptProtectData's blob: version 1, then the provider GUID df9d8cd0-1501-11d1-8c7a-00c04fc297eb.
    static constexpr std::string_view dpapiHeader("\x01\x00\x00\x00\xd0\x8c\x9d\xdf\x01\x15\xd1\x11\x8c\x7a\x00\xc0\x4f\xc2\x97\xeb", 20);
    if (bytes.starts_with(dpapiHeader))
        return std::nullopt;
    return PathString(bytes);
}

PathString formatPhraseUserPart(const PathString& userName, std::string_view rest)
{
    if (userName.empty())
        return PathString(rest.find('@') == std::string_view::npos ? "" : "@");
    PathString part = userName;
    kiv::replace(part, '%', "%25");
    kiv::replace(part, '@', "%40");
    kiv::replace(part, ':', "%3A");
    return part + "@";
}

PathString decodePercentEscapes(PathString text)
{
    kiv::replace(text, "%40", '@');
    kiv::replace(text, "%3A", ':');
    kiv::replace(text, "%3a", ':');
    kiv::replace(text, "%25", '%');
    return text;
}

std::optional<ServerPort> splitServerPort(const PathString& server)
{
    std::string_view text = kiv::trimCopy(std::string_view(server.c_str(), server.size()));
    std::string_view address = text;
    int port = 0;

    if (text.starts_with('['))
    {
        const size_t closing = text.rfind(']');
        if (text.size() == 1 || closing == text.npos)
            return std::nullopt;
        address = text.substr(1, closing - 1);

        const std::string_view rest = text.substr(closing + 1);
        if (!rest.empty())
        {
            if (rest[0] != ':')
                return std::nullopt;
            const std::string_view portText = rest.substr(1);
            if (!kiv::isDigitString(portText)) // an empty port text is port 0
                return std::nullopt;
            for (const char digit : portText)
            {
                port = port * 10 + (digit - '0');
                if (port > 65535) // no port; reading on would overflow
                    return std::nullopt;
            }
        }
    }

    if (address.find(':') == address.npos)
        return std::nullopt;
    for (const char ch : address)
        if (!(kiv::isHexDigit(ch) || ch == ':'))
            return std::nullopt;

    return ServerPort{PathString(address.data(), address.size()), port};
}

PathString cleanServerName(const PathString& server)
{
    std::string_view name = kiv::trimCopy(server.view());
    for (const char* scheme : {"http:", "https:", "ftp:", "ftps:", "sftp:"})
        if (kiv::startsWithAsciiNoCase(name, std::string_view(scheme)))
        {
            name.remove_prefix(name.find(':') + 1);
            break;
        }
    while (!name.empty() && (name.front() == '/' || name.front() == '\\'))
        name.remove_prefix(1);
    while (!name.empty() && (name.back() == '/' || name.back() == '\\'))
        name.remove_suffix(1);
    if (const std::optional<ServerPort> ipv6 = splitServerPort(PathString(name)))
        return ipv6->address;
    return PathString(name);
}
}
