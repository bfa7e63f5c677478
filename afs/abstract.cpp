/*
 * Orders devices and abstract paths, and supplies the answers of a device that lacks an optional
 * feature. Comparisons go through compareDevice, which asks the devices themselves only when their
 * kinds match. The default virtual methods either throw an error naming the item or return an
 * empty or minimal result. The static recycle functions check the device's capability record
 * before they forward to the virtual method.
 */
#include "afs/abstract.h"

#include "kiv/i18n.h"
#include "kiv/string_tools.h"

#include <algorithm>

namespace mrq
{
namespace
{
std::wstring notSupportedByDevice() { return kiv::translate(L"Operation not supported by device."); }

// Being noreturn, it can be the whole body of createRecyclerSession below, which has a result type
// but no return statement.
[[noreturn]] void throwRecycleBinUnavailable(const AbstractFileSystem& device, const AfsPath& afsPath)
{
    throw kiv::RecycleBinUnavailable(kiv::replaceCopy(kiv::translate(L"The Trash is not available for %x."), L"%x",
                                                      kiv::quotePath(device.getDisplayPath(afsPath))));
}
}

bool operator==(const AbstractPath& lhs, const AbstractPath& rhs)
{
    return lhs.afsPath == rhs.afsPath && AFS::compareDevice(lhs.afsDevice.ref(), rhs.afsDevice.ref()) == 0;
}

bool operator<(const AbstractPath& lhs, const AbstractPath& rhs)
{
    // Uses the same device comparison as operator==, so paths on two separate objects for one
    // storage are ordered by their relative paths alone.
    if (const std::weak_ordering cmp = AFS::compareDevice(lhs.afsDevice.ref(), rhs.afsDevice.ref()); cmp != 0)
        return cmp < 0;
    return lhs.afsPath < rhs.afsPath;
}

bool DeviceLess::operator()(const AfsDevice& lhs, const AfsDevice& rhs) const
{
    return AFS::compareDevice(lhs.ref(), rhs.ref()) < 0;
}

bool AbstractFileSystem::sameAfsType(const AbstractFileSystem& lhs, const AbstractFileSystem& rhs)
{
    // Equal kinds are the precondition of compareDeviceSameType, where a back end may cast the
    // other device to its own class.
    return lhs.getDeviceKind() == rhs.getDeviceKind();
}

std::weak_ordering AbstractFileSystem::compareDevice(const AbstractFileSystem& lhs, const AbstractFileSystem& rhs)
{
    // A shared device object is the same storage by definition, so the virtual comparison is
    // skipped.
    if (&lhs == &rhs)
        return std::weak_ordering::equivalent;
    if (sameAfsType(lhs, rhs))
        return lhs.compareDeviceSameType(rhs);
    // Equal kinds have returned above, so this cannot hide an equivalence.
    return lhs.getDeviceKind() < rhs.getDeviceKind() ? std::weak_ordering::less : std::weak_ordering::greater;
}

std::optional<AbstractPath> AbstractFileSystem::getParentPath(const AbstractPath& ap)
{
    if (const std::optional<AfsPath> parent = getParentAfsPath(ap.afsPath))
        return AbstractPath(ap.afsDevice, *parent);
    return std::nullopt;
}

std::wstring AbstractFileSystem::formatMessage(const wchar_t* text, const AbstractPath& ap)
{
    // Translation comes first, because the lookup needs the text with its placeholder; a
    // translation has to keep %x for the path to appear.
    return kiv::replaceCopy(kiv::translate(text), L"%x", kiv::quotePath(getDisplayPath(ap)));
}

std::weak_ordering compareServerIdentity(std::string_view serverL, int portL, std::string_view userL,
                                         std::string_view serverR, int portR, std::string_view userR, int defaultPort)
{
    // The views need not end in a null character, so just the common length is compared. "ftp.a"
    // and "FTP.ab" agree over 5 characters, and the shorter one then comes first.
    const size_t common = std::min(serverL.size(), serverR.size());
    if (const int cmp = kiv::compareAsciiNoCase(serverL.data(), serverR.data(), common); cmp != 0)
        return cmp < 0 ? std::weak_ordering::less : std::weak_ordering::greater;
    if (serverL.size() != serverR.size())
        return serverL.size() <=> serverR.size();

    // Ports are replaced by their effective values before comparing, so with default 21 the ports
    // 0, -1 and 21 are one server.
    const int effectivePortL = portL > 0 ? portL : defaultPort;
    const int effectivePortR = portR > 0 ? portR : defaultPort;
    if (effectivePortL != effectivePortR)
        return effectivePortL <=> effectivePortR;
    return userL <=> userR;
}

std::wstring toDetails(const kiv::FileError& e)
{
    return kiv::replaceCopy(e.toString(), L"\n\n", L"\n");
}

std::vector<PathString> AbstractFileSystem::getPathPhraseAliases(const AfsPath& afsPath) const
{
    // Calls the virtual getPathPhrase, so a device that overrides just that one still gets a
    // matching alias list.
    return {getPathPhrase(afsPath)};
}

AbstractPath AbstractFileSystem::getSymlinkTargetPath(const AfsPath& afsPath) const
{
    // The result type has no value for "no target", so the default can only throw.
    throw kiv::FileError(kiv::replaceCopy(kiv::translate(L"Cannot determine final path for %x."), L"%x",
                                          kiv::quotePath(getDisplayPath(afsPath))),
                         notSupportedByDevice());
}

kiv::ImageHolder AbstractFileSystem::getItemIcon(const AfsPath& /*afsPath*/, int /*pixelSize*/) const
{
    return {};
}

kiv::ImageHolder AbstractFileSystem::getItemThumbnail(const AfsPath& /*afsPath*/, int /*pixelSize*/) const
{
    return {};
}

std::unique_ptr<AbstractFileSystem::RecycleSession> AbstractFileSystem::createRecyclerSession(const AfsPath& baseFolderPath) const
{
    throwRecycleBinUnavailable(*this, baseFolderPath);
}

void AbstractFileSystem::moveToRecycleBin(const AfsPath& afsPath) const
{
    throwRecycleBinUnavailable(*this, afsPath);
}

std::unique_ptr<AbstractFileSystem::RecycleSession> AbstractFileSystem::createRecyclerSession(const AbstractPath& ap)
{
    // The record speaks for the device as a whole. A device that promises a bin may still throw
    // RecycleBinUnavailable for this folder, so callers have to handle it in both cases.
    if (!getCapabilities(ap).recycleBin)
        throwRecycleBinUnavailable(ap.afsDevice.ref(), ap.afsPath);
    return ap.afsDevice.ref().createRecyclerSession(ap.afsPath);
}

void AbstractFileSystem::recycleItemAt(const AbstractPath& ap)
{
    if (!getCapabilities(ap).recycleBin)
        throwRecycleBinUnavailable(ap.afsDevice.ref(), ap.afsPath);
    ap.afsDevice.ref().moveToRecycleBin(ap.afsPath);
}

bool AbstractFileSystem::equalSymlinkContentForSameAfsType(const AfsPath& linkPathL, const AbstractPath& /*linkPathR*/) const
{
    // The message names the left link, the one on this device object.
    throw kiv::FileError(kiv::replaceCopy(kiv::translate(L"Cannot resolve symbolic link %x."), L"%x",
                                          kiv::quotePath(getDisplayPath(linkPathL))),
                         notSupportedByDevice());
}

void AbstractFileSystem::copyFolderForSameAfsType(const AfsPath& /*sourcePath*/, const AbstractPath& targetPath, bool copyFilePermissions) const
{
    // Resolves to the static overload and so creates the folder on the target's device, which may
    // be another object than this one. Since it runs before the permission check, a caller that
    // gets the error below finds the folder already there.
    createFolderPlain(targetPath);
    if (copyFilePermissions)
        throw kiv::FileError(formatMessage(L"Cannot write permissions of %x.", targetPath), notSupportedByDevice());
}

void AbstractFileSystem::copySymlinkForSameAfsType(const AfsPath& sourcePath, const AbstractPath& targetPath, bool /*copyFilePermissions*/) const
{
    // Each path starts with a line break, which puts it on a line of its own in the message.
    throw kiv::FileError(kiv::formatFileMessage(L"Cannot copy symbolic link %x to %y.",
                                                L'\n' + kiv::quotePath(getDisplayPath(sourcePath)),
                                                L'\n' + kiv::quotePath(getDisplayPath(targetPath))),
                         notSupportedByDevice());
}
}
