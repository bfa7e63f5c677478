#include "afs/device_factory.h"

#include "afs/ftp_backend.h"
#include "afs/gdrive_backend.h"
#include "afs/mtp_backend.h"
#include "afs/native.h"
#include "afs/sftp_backend.h"
#include "kiv/i18n.h"
#include "kiv/protected.h"
#include "kiv/string_tools.h"

#include <array>
#include <ranges>

namespace mrq
{
namespace
{
using BackEndTable = std::array<BackEnd, deviceKindCount>; // indexed by DeviceKind

kiv::Protected<BackEndTable>& backEndTable()
{
    static kiv::Protected<BackEndTable> table([] {
        BackEndTable builtIn;
        for (const BackEnd& backEnd : {
                 BackEnd{DeviceKind::native, {isNativePathPhrase, createNativeItemPathFromPhrase}, {}, {}},
                 ftpBackEnd(),
                 sftpBackEnd(),
                 gdriveBackEnd(),
                 mtpBackEnd(),
             })
            builtIn[static_cast<size_t>(backEnd.kind)] = backEnd;
        return builtIn;
    }());
    return table;
}

// A copy: the entries run without the lock, so one may make further paths or register back ends.
BackEndTable currentBackEnds()
{
    return backEndTable().access([](const BackEndTable& table) { return table; });
}
}

std::function<bool(const PathString&)> acceptsScheme(const char* scheme)
{
    return [scheme](const PathString& phrase) {
        return kiv::startsWithAsciiNoCase(kiv::trimCopy(std::string_view(phrase.c_str(), phrase.size())), std::string_view(scheme));
    };
}

std::function<AbstractPath(const PathString&)> notAvailableInThisBuild(const wchar_t* details)
{
    return [details](const PathString& phrase) -> AbstractPath {
        throw kiv::FileError(kiv::replaceCopy(kiv::translate(L"Cannot access %x."), L"%x", kiv::quotePath(phrase)),
                             kiv::translate(details));
    };
}

BackEnd registerBackEnd(const BackEnd& backEnd)
{
    return backEndTable().access([&](BackEndTable& table) { return std::exchange(table[static_cast<size_t>(backEnd.kind)], backEnd); });
}

AbstractPath createAbstractPath(const PathString& pathPhrase)
{
    const BackEndTable table = currentBackEnds();

    for (const BackEnd& backEnd : table)
        if (backEnd.phrases.acceptsPhrase && backEnd.phrases.acceptsPhrase(pathPhrase))
            return backEnd.phrases.createPath(pathPhrase);

    // Nobody's: a local path (a relative text below the current folder).
    return table[static_cast<size_t>(DeviceKind::native)].phrases.createPath(pathPhrase);
}

void initFileSystemBackEnds(const BackEndFolders& folders)
{
    for (const BackEnd& backEnd : currentBackEnds())
        if (backEnd.startUp)
            backEnd.startUp(folders);
}

void teardownFileSystemBackEnds()
{
    for (const BackEnd& backEnd : currentBackEnds() | std::views::reverse)
        if (backEnd.teardown)
            backEnd.teardown();
}
}
