#include "afs/device_factory.h"

#include "afs/native.h"
#include "kiv/i18n.h"
#include "kiv/protected.h"
#include "kiv/string_tools.h"

#include <array>

namespace mrq
{
namespace
{
// The phrase tests of the remote back ends: the scheme at the start of the trimmed phrase, any letter case.
std::function<bool(const PathString&)> startsWithScheme(const char* scheme)
{
    return [scheme](const PathString& phrase) {
        return kiv::startsWithAsciiNoCase(kiv::trimCopy(std::string_view(phrase.c_str(), phrase.size())), std::string_view(scheme));
    };
}

std::function<AbstractPath(const PathString&)> notAvailable(const wchar_t* details)
{
    return [details](const PathString& phrase) -> AbstractPath {
        throw kiv::FileError(kiv::replaceCopy(kiv::translate(L"Cannot access %x."), L"%x", kiv::quotePath(phrase)),
                             kiv::translate(details));
    };
}

using HandlerTable = std::array<PathPhraseHandler, 5>; // indexed by DeviceClass

kiv::Protected<HandlerTable>& handlerTable()
{
    static kiv::Protected<HandlerTable> table(HandlerTable{
        PathPhraseHandler{isNativePathPhrase, createNativeItemPathFromPhrase},
        PathPhraseHandler{startsWithScheme("ftp:"), notAvailable(L"FTP is not available in this build.")},
        PathPhraseHandler{startsWithScheme("sftp:"), notAvailable(L"SFTP is not available in this build.")},
        PathPhraseHandler{startsWithScheme("gdrive:"), notAvailable(L"Google Drive is not available in this build.")},
        PathPhraseHandler{startsWithScheme("mtp:"), notAvailable(L"Portable devices are not available in this build.")},
    });
    return table;
}
}

PathPhraseHandler setPathPhraseHandler(DeviceClass deviceClass, const PathPhraseHandler& handler)
{
    return handlerTable().access([&](HandlerTable& table) { return std::exchange(table[static_cast<size_t>(deviceClass)], handler); });
}

AbstractPath createAbstractPath(const PathString& pathPhrase)
{
    // A copy: the entries run without the lock, so one may make further paths through this factory.
    const HandlerTable table = handlerTable().access([](const HandlerTable& t) { return t; });

    for (const PathPhraseHandler& handler : table)
        if (handler.acceptsPhrase(pathPhrase))
            return handler.createPath(pathPhrase);

    // Nobody's: a local path (a relative text below the current folder).
    return table[static_cast<size_t>(DeviceClass::native)].createPath(pathPhrase);
}
}
