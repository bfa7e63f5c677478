#include "afs/sftp/sftp_phrase.h"

#include "afs/path_macros.h"
#include "afs/resolve_path.h"
#include "kiv/serialize.h"
#include "kiv/string_tools.h"

namespace mrq
{
namespace
{
PathString afterFirstEqualSign(const PathString& text) { return PathString(text.view().substr(text.view().find('=') + 1)); }

PathString numberText(int number) { return PathString(std::to_string(number)); }
}

PathString formatSftpPathPhrase(const SftpLogin& login, const AfsPath& afsPath)
{
    PathString rest; // the phrase after its user part
    if (splitServerPort(login.server) && login.port > 0)
        rest += "[" + login.server + "]";
    else
        rest += login.server;
    if (login.port > 0)
        rest += ":" + numberText(login.port);
    if (const PathString serverPath = toServerPath(afsPath); serverPath != "/")
        rest += serverPath;

    if (login.timeoutSec != 10)
        rest += "|timeout=" + numberText(login.timeoutSec);
    if (login.channelsPerConnection != 1)
        rest += "|chan=" + numberText(login.channelsPerConnection);
    if (login.useZlib)
        rest += "|zlib";
    if (login.authType == SftpAuthType::keyFile)
        rest += "|keyfile=" + login.keyFilePath;
    else if (login.authType == SftpAuthType::agent)
        rest += "|agent";
    if (login.authType != SftpAuthType::agent)
    {
        if (!login.password)
            rest += "|pwprompt";
        else if (!login.password->empty())
            rest += "|pass64=" + encodeStoredPassword(*login.password);
    }
    return PathString("sftp://") + formatPhraseUserPart(login.userName, rest.view()) + rest;
}

bool isSftpPathPhrase(const PathString& phrase)
{
    const PathString expanded = expandMacros(phrase);
    const std::string_view text = kiv::trimCopy(expanded.view());
    return text.size() > 4 && kiv::startsWithAsciiNoCase(text, std::string_view("sftp:"));
}

void parseSftpPhraseOption(SftpLogin& login, const PathString& option)
{
    const std::string_view piece = kiv::trimCopy(option.view());
    const PathString text(piece);
    if (piece.empty())
        return;
    if (piece.starts_with("timeout="))
        login.timeoutSec = kiv::stringTo<int>(afterFirstEqualSign(text));
    else if (piece.starts_with("chan="))
        login.channelsPerConnection = kiv::stringTo<int>(afterFirstEqualSign(text));
    else if (piece.starts_with("keyfile="))
    {
        login.authType = SftpAuthType::keyFile;
        login.keyFilePath = resolvePathPhrase(afterFirstEqualSign(text));
    }
    else if (piece == "agent")
        login.authType = SftpAuthType::agent;
    else if (piece.starts_with("pass64="))
        login.password = decodeStoredPassword(afterFirstEqualSign(text)); // none: a blob that does not open asks
    else if (piece == "pwprompt")
        login.password = std::nullopt;
    else if (piece == "zlib")
        login.useZlib = true;
}

SftpPathPhrase readSftpPathPhrase(const PathString& phrase)
{
    const PathString expanded = expandMacros(phrase);
    std::string_view text = kiv::trimCopy(expanded.view());
    if (kiv::startsWithAsciiNoCase(text, std::string_view("sftp:")))
        text.remove_prefix(5);
    while (!text.empty() && (text.front() == '/' || text.front() == '\\'))
        text.remove_prefix(1);

    SftpPathPhrase result;
    SftpLogin& login = result.login;

    std::string_view credentials;
    if (const size_t at = text.find('@'); at != std::string_view::npos)
    {
        credentials = text.substr(0, at);
        text.remove_prefix(at + 1);
    }
    const size_t colon = credentials.find(':');
    login.userName = decodePercentEscapes(PathString(credentials.substr(0, colon)));
    login.password = PathString(colon == std::string_view::npos ? std::string_view() : credentials.substr(colon + 1));

    std::string_view serverAndPath = text;
    std::string_view options;
    if (const size_t bar = text.find('|'); bar != std::string_view::npos)
    {
        serverAndPath = text.substr(0, bar);
        options = text.substr(bar + 1);
    }

    std::string_view serverPart = serverAndPath;
    if (const size_t sep = serverAndPath.find_first_of("/\\"); sep != std::string_view::npos)
    {
        serverPart = serverAndPath.substr(0, sep);
        result.afsPath = normalizeAfsPath(PathString(serverAndPath.substr(sep)));
    }

    if (const std::optional<ServerPort> sp = splitServerPort(PathString(serverPart)))
    {
        login.server = sp->address;
        login.port = sp->port;
    }
    else if (const size_t c = serverPart.find(':'); c != std::string_view::npos)
    {
        login.server = PathString(serverPart.substr(0, c));
        login.port = kiv::stringTo<int>(serverPart.substr(c + 1));
    }
    else
        login.server = PathString(serverPart);

    kiv::split(options, '|', [&](std::string_view piece) { parseSftpPhraseOption(login, PathString(piece)); });
    return result;
}
}
