#include "afs/device_factory.h"

#include "afs/secret_redaction.h"
#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/protected.h"
#include "kiv/string_tools.h"

#include <algorithm>
#include <array>
#include <ranges>

namespace mrq
{
namespace
{
using BackEndTable = std::array<BackEnd, deviceKindCount>; // indexed by DeviceKind

struct RemoteScheme
{
    DeviceKind kind;
    const char* scheme;
    const wchar_t* notAvailable;
};
constexpr RemoteScheme remoteSchemes[] = {
    {DeviceKind::ftp, "ftp:", L"FTP is not available in this build."},
    {DeviceKind::sftp, "sftp:", L"SFTP is not available in this build."},
    {DeviceKind::gdrive, "gdrive:", L"Google Drive is not available in this build."},
    {DeviceKind::mtp, "mtp:", L"Portable devices are not available in this build."},
};

kiv::Protected<BackEndTable>& backEndTable()
{
    // Built on first use, so registration works however early it comes. The native slot stays
    // empty here.
    static kiv::Protected<BackEndTable> table([] {
        BackEndTable unregistered;
        for (const RemoteScheme& remote : remoteSchemes)
            unregistered[static_cast<size_t>(remote.kind)] = {remote.kind, unavailablePhrases(remote.kind), {}, {}};
        return unregistered;
    }());
    return table;
}

LocalPathHandler localPathHandler()
{
    return backEndTable().access([](const BackEndTable& table) { return table[static_cast<size_t>(DeviceKind::native)].localPaths; });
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

PathPhraseHandler unavailablePhrases(DeviceKind kind)
{
    const auto remote = std::ranges::find(remoteSchemes, kind, &RemoteScheme::kind);
    // Only kinds listed in remoteSchemes are allowed; the native kind would fail here.
    KIV_CHECK_CONTRACT(remote != std::end(remoteSchemes));
    const wchar_t* details = remote->notAvailable;
    return {acceptsScheme(remote->scheme), [details](const PathString& phrase) -> AbstractPath {
                // The phrase may contain a password, so it is redacted before it enters the
                // message.
                throw kiv::FileError(kiv::replaceCopy(kiv::translate(L"Cannot access %x."), L"%x", kiv::quotePath(PathString(redactSecrets(phrase.view())))),
                                     kiv::translate(details));
            }};
}

BackEnd registerBackEnd(const BackEnd& backEnd)
{
    // Returns the entry that was replaced, so a caller can put it back later by registering it
    // again.
    return backEndTable().access([&](BackEndTable& table) { return std::exchange(table[static_cast<size_t>(backEnd.kind)], backEnd); });
}

AbstractPath createAbstractPath(const PathString& pathPhrase)
{
    const BackEndTable table = currentBackEnds();

    // The table order decides: the first slot that accepts the phrase makes the path, and an
    // exception from it is not followed by a try with the next.
    for (const BackEnd& backEnd : table)
        if (backEnd.phrases.acceptsPhrase && backEnd.phrases.acceptsPhrase(pathPhrase))
            return backEnd.phrases.createPath(pathPhrase);

    // Nobody's: a local path (a relative text below the current folder).
    const PathPhraseHandler& local = table[static_cast<size_t>(DeviceKind::native)].phrases;
    KIV_CHECK_CONTRACT(local.createPath); // the program registers the local device at its start
    return local.createPath(pathPhrase);
}

AbstractPath createLocalPath(const PathString& nativePath)
{
    const LocalPathHandler local = localPathHandler();
    KIV_CHECK_CONTRACT(local.createPath);
    return local.createPath(nativePath);
}

PathString getLocalPath(const AbstractPath& ap)
{
    const LocalPathHandler local = localPathHandler();
    // Unlike createLocalPath, this tolerates an unregistered local device and answers with an
    // empty path.
    return local.nativePathOf ? local.nativePathOf(ap) : PathString();
}

void initFileSystemBackEnds(const BackEndFolders& folders)
{
    // Runs over a copy, so a back end registered by one of these calls is not started in this
    // round.
    for (const BackEnd& backEnd : currentBackEnds())
        if (backEnd.startUp)
            backEnd.startUp(folders);
}

void teardownFileSystemBackEnds()
{
    // Reverse of the start order, so a back end ends before those started ahead of it.
    for (const BackEnd& backEnd : currentBackEnds() | std::views::reverse)
        if (backEnd.teardown)
            backEnd.teardown();
}
}
