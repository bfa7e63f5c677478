#include "ui/widgets/item_uri_phrase.h"

#include "kiv/string_tools.h"
#include "kiv/url_encoding.h"

#include <algorithm>

namespace mrq
{
namespace
{
// Decoded, and only where the phrase reads every character as part of the path.
std::optional<std::string> decodedPath(std::string_view text)
{
    if (text.find_first_of("?#") != std::string_view::npos)
        return std::nullopt;
    std::optional<std::string> path = kiv::percentDecodePath(text);
    if (path && std::any_of(path->begin(), path->end(), [](char c) { return c == '|' || static_cast<unsigned char>(c) < 0x20; }))
        return std::nullopt;
    return path;
}

// A user name as the server phrases write it: '@', ':' and '%' escaped.
std::string phraseUserName(std::string_view name)
{
    std::string out;
    for (const char c : name)
        out += c == '@' ? "%40" : c == ':' ? "%3A" : c == '%' ? "%25" : std::string(1, c);
    return out;
}

std::optional<PathString> serverPhrase(std::string_view scheme, std::string_view rest)
{
    const size_t pathStart = std::min(rest.find('/'), rest.size());
    const std::string_view authority = rest.substr(0, pathStart);
    const size_t at = authority.rfind('@');
    const std::string_view server = at == std::string_view::npos ? authority : authority.substr(at + 1);
    const std::optional<std::string> path = decodedPath(rest.substr(pathStart));
    const std::optional<std::string> user =
        at == std::string_view::npos ? std::string() : kiv::percentDecodePath(authority.substr(0, std::min(authority.find(':'), at)));
    if (server.empty() || server.find_first_of("|?#") != std::string_view::npos || !path || !user)
        return std::nullopt;
    // Without a user, an '@' in the path would be read as the end of one.
    const std::string login = !user->empty() ? phraseUserName(*user) + '@' : path->find('@') != std::string::npos ? "@" : "";
    return PathString(std::string(scheme) + "://" + login + std::string(server) + *path);
}
}

std::optional<PathString> getItemUriPhrase(const PathString& uri)
{
    const std::string_view text = uri.view();
    for (const std::string_view scheme : {std::string_view("sftp"), std::string_view("ftp")})
        if (text.size() > scheme.size() + 3 && kiv::startsWithAsciiNoCase(text, scheme) && text.substr(scheme.size(), 3) == "://")
            return serverPhrase(scheme, text.substr(scheme.size() + 3));

    // "mtp://Phone/DCIM" as GNOME's file manager names a device's item, "mtp:/Phone/DCIM" as KDE's does
    if (kiv::startsWithAsciiNoCase(text, std::string_view("mtp:/")))
    {
        std::string_view rest = text.substr(4);
        while (!rest.empty() && rest.front() == '/')
            rest.remove_prefix(1);
        const std::optional<std::string> path = decodedPath(rest);
        if (!path || path->empty() || path->front() == '/')
            return std::nullopt;
        return PathString("mtp:/" + *path);
    }
    return std::nullopt;
}
}
