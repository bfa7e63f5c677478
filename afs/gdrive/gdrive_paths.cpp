#include "afs/gdrive/gdrive_paths.h"

#include "afs/path_macros.h"
#include "kiv/string_hash.h"
#include "kiv/string_tools.h"
#include "kiv/unicode_compare.h"
#include "kiv/utf.h"

namespace mrq
{
std::weak_ordering PathLockTraits<GdriveRawPath>::compare(const GdriveRawPath& lhs, const GdriveRawPath& rhs)
{
    if (const std::strong_ordering byParent = lhs.parentId <=> rhs.parentId; byParent != 0)
        return byParent;
    return kiv::compareNoCase(lhs.itemName.view(), rhs.itemName.view());
}

uint64_t getGdriveFilePrint(const std::string& itemId) { return kiv::hashString(itemId); }

namespace
{
kiv::PathString accountPart(const GdriveLogin& login)
{
    kiv::PathString part(login.email);
    if (!login.locationName.empty())
        part += ':' + login.locationName;
    return part;
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }
}

std::wstring getGdriveDisplayPath(const GdrivePath& path)
{
    kiv::PathString text = kiv::PathString(gdrivePrefix) + kiv::FILE_NAME_SEPARATOR + accountPart(path.login);
    if (!path.itemPath.value.empty())
        text += kiv::FILE_NAME_SEPARATOR + path.itemPath.value;
    return kiv::utfConvert<std::wstring>(text);
}

kiv::PathString getGdrivePathPhrase(const GdrivePath& path)
{
    kiv::PathString pathPart;
    if (!path.itemPath.value.empty())
        pathPart = kiv::FILE_NAME_SEPARATOR + path.itemPath.value;
    kiv::PathString options;
    if (path.login.timeoutSec != 10)
        options = "|timeout=" + std::to_string(path.login.timeoutSec);
    if (!pathPart.empty() && pathPart.view().ends_with(' ') && options.empty())
        pathPart += kiv::FILE_NAME_SEPARATOR;
    return kiv::PathString(gdrivePrefix) + kiv::FILE_NAME_SEPARATOR + accountPart(path.login) + pathPart + options;
}

GdrivePath parseGdrivePathPhrase(const kiv::PathString& phrase)
{
    const kiv::PathString expanded = expandMacros(phrase);
    std::string_view text = kiv::trimCopy(expanded.view());
    if (text.size() >= gdrivePrefix.size() && kiv::equalAsciiNoCase(text.substr(0, gdrivePrefix.size()), gdrivePrefix))
        text.remove_prefix(gdrivePrefix.size());
    while (!text.empty() && isSeparator(text.front()))
        text.remove_prefix(1);

    const size_t bar = text.find('|');
    const std::string_view main = text.substr(0, bar);
    const std::string_view options = bar == std::string_view::npos ? std::string_view() : text.substr(bar + 1);

    const size_t sep = main.find_first_of("/\\");
    const std::string_view account = main.substr(0, sep);
    std::string pathText(sep == std::string_view::npos ? std::string_view() : main.substr(sep));
    for (char& c : pathText)
        if (c == '\\')
            c = kiv::FILE_NAME_SEPARATOR; // phrases written on Windows
    GdrivePath path;
    path.itemPath = normalizeAfsPath(kiv::PathString(pathText));

    const size_t colon = account.find(':');
    path.login.email = std::string(account.substr(0, colon));
    if (colon != std::string_view::npos)
        path.login.locationName = kiv::PathString(account.substr(colon + 1));

    kiv::split(options, '|', [&](std::string_view item) {
        item = kiv::trimCopy(item);
        if (item.size() >= 8 && item.starts_with("timeout="))
            path.login.timeoutSec = kiv::stringTo<int>(item.substr(item.find('=') + 1));
    });
    return path;
}
}
