#include "afs/ftp/ftp_path_phrase.h"

#include "afs/path_macros.h"
#include "kiv/string_tools.h"

namespace mrq
{
PathString formatFtpPathPhrase(const FtpLogin& login, const AfsPath& folder)
{
    std::string rest;
    const bool bracket = login.port > 0 && splitServerPort(login.server).has_value();
    rest += bracket ? "[" + std::string(login.server.view()) + "]" : std::string(login.server.view());
    if (login.port > 0)
        rest += ":" + kiv::numberTo<std::string>(login.port);
    if (!folder.value.empty())
        rest += std::string(toServerPath(folder).view());

    const FtpLogin defaults;
    if (login.timeoutSec != defaults.timeoutSec)
        rest += "|timeout=" + kiv::numberTo<std::string>(login.timeoutSec);
    if (login.useTls)
        rest += "|ssl";
    if (!login.password)
        rest += "|pwprompt";
    else if (!login.password->empty())
        rest += "|pass64=" + std::string(encodeStoredPassword(*login.password).view());

    return PathString("ftp://") + formatPhraseUserPart(login.user, rest) + PathString(rest);
}

bool isFtpPathPhrase(const PathString& phrase)
{
    const PathString expanded = expandMacros(phrase);
    return kiv::startsWithAsciiNoCase(kiv::trimCopy(expanded.view()), std::string_view("ftp:"));
}

void parseFtpPhraseOptions(std::string_view optionText, FtpLogin& login)
{
    kiv::split(optionText, '|', [&](std::string_view segment)
    {
        segment = kiv::trimCopy(segment);
        if (segment.starts_with("timeout="))
            login.timeoutSec = kiv::stringTo<int>(kiv::afterFirst(segment, '=', kiv::IfNotFoundReturn::none));
        else if (segment == "ssl")
            login.useTls = true;
        else if (segment.starts_with("pass64="))
            login.password = decodeStoredPassword(PathString(kiv::afterFirst(segment, '=', kiv::IfNotFoundReturn::none)));
        else if (segment == "pwprompt")
            login.password = std::nullopt;
    });
}

std::pair<FtpLogin, AfsPath> readFtpPathPhrase(const PathString& phrase)
{
    const PathString expanded = expandMacros(phrase);
    std::string_view text = kiv::trimCopy(expanded.view());
    if (kiv::startsWithAsciiNoCase(text, std::string_view("ftp:")))
        text.remove_prefix(4);
    while (!text.empty() && text.front() == '/')
        text.remove_prefix(1);

    std::string_view credentials;
    std::string_view rest = text;
    if (const size_t at = text.find('@'); at != std::string_view::npos)
    {
        credentials = text.substr(0, at);
        rest = text.substr(at + 1);
    }

    FtpLogin login;
    const size_t colon = credentials.find(':');
    login.user = decodePercentEscapes(PathString(credentials.substr(0, colon)));
    login.password = colon == std::string_view::npos ? PathString() : PathString(credentials.substr(colon + 1));

    std::string_view address = rest;
    std::string_view options;
    if (const size_t bar = rest.find('|'); bar != std::string_view::npos)
    {
        address = rest.substr(0, bar);
        options = rest.substr(bar + 1);
    }
    std::string_view serverPort = address;
    AfsPath folder;
    if (const size_t sep = address.find('/'); sep != std::string_view::npos)
    {
        serverPort = address.substr(0, sep);
        folder = normalizeAfsPath(PathString(address.substr(sep)));
    }

    if (const std::optional<ServerPort> ipv6 = splitServerPort(PathString(serverPort)))
    {
        login.server = ipv6->address;
        login.port = ipv6->port;
    }
    else if (const size_t lastColon = serverPort.rfind(':'); lastColon != std::string_view::npos)
    {
        login.server = PathString(serverPort.substr(0, lastColon));
        login.port = kiv::stringTo<int>(serverPort.substr(lastColon + 1));
    }
    else
        login.server = PathString(serverPort);

    parseFtpPhraseOptions(options, login);
    return {login, folder};
}
}
