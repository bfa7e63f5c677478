/*
 * Carries out file-system operations on portable devices by resolving a path, name by name, to an
 * object id and then acting on that id. The lookup result steers most operations: no missing names
 * means that the item exists, exactly one that only the item itself is absent and the id is its
 * parent folder's, more that a parent is absent too. Failures travel as kiv::SysError inside and
 * leave the operations as kiv::FileError with the path in the message. Creating and moving hold
 * the target path's lock from before the lookup until the change is done.
 */
#include "afs/mtp/mtp.h"

#include "afs/fail_safe_temp_name.h"
#include "afs/mtp/mtp_streams.h"
#include "afs/mtp/mtp_transfer.h"
#include "afs/mtp/mtp_traverser.h"
#include "afs/path_macros.h"
#include "kiv/extra_log.h"
#include "kiv/protected.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/unicode_compare.h"
#include "kiv/utf.h"

#include <gio/gio.h>

#include <algorithm>

namespace mrq
{
namespace
{
using MtpLock = PathAccessLocker<MtpPath>::Lock;

constexpr std::string_view phrasePrefix = "mtp:";

std::wstring formatNameText(const wchar_t* text, const PathString& name)
{
    return kiv::replaceCopy(kiv::translate(text), L"%x", kiv::quotePath(name));
}

std::string toStd(const PathString& str) { return std::string(str.view()); }

// Macros are expanded before trimming, so blanks that a macro's value brings to either end go too.
// Recognising and parsing a phrase both use this and so judge the same text.
PathString expandAndTrim(const PathString& pathPhrase)
{
    const PathString expanded = expandMacros(pathPhrase);
    const std::string_view trimmed = kiv::trimCopy(expanded.view());
    return PathString(trimmed.data(), trimmed.size());
}

bool isPhraseSeparator(char ch) { return ch == '/' || ch == '\\'; }

// 67,108,864 bytes. getItemThumbnail tests it against the listed size and again while reading.
constexpr size_t thumbnailSizeMax = 64 * 1024 * 1024;

// Created at the first call, so the decoder can be set at any point of start-up. Until then it is
// empty and there are no thumbnails.
kiv::Protected<MtpImageDecoder>& imageDecoder()
{
    static kiv::Protected<MtpImageDecoder> decoder;
    return decoder;
}

// By the name alone, as the desktop's MIME database says.
bool isPictureName(const PathString& itemName)
{
    // Without a dot there is no extension to judge by.
    if (itemName.find('.') == PathString::npos)
        return false;
    gboolean uncertain = false;
    gchar* contentType = g_content_type_guess(itemName.c_str(), nullptr, 0, &uncertain);
    gchar* mimeType = contentType ? g_content_type_get_mime_type(contentType) : nullptr;
    const bool picture = mimeType && g_str_has_prefix(mimeType, "image/");
    // Both strings are the caller's to free, and g_free accepts null. The prefix test above has to
    // come first, as it reads mimeType.
    g_free(mimeType);
    g_free(contentType);
    return picture;
}
}

// Applies to thumbnails requested from now on; one in progress keeps the copy it took. An empty
// decoder switches thumbnails off.
void setMtpImageDecoder(MtpImageDecoder decoder)
{
    imageDecoder().access([&](MtpImageDecoder& current) { current = std::move(decoder); });
}

std::wstring MtpFileSystem::getDisplayPath(const AfsPath& afsPath) const { return getMtpDisplayPath(getMtpPath(afsPath)); }

PathString MtpFileSystem::getPathPhrase(const AfsPath& afsPath) const
{
    // Device "Phone" with the path "Internal storage/DCIM" gives "mtp:/Phone/Internal
    // storage/DCIM"; the device root gives "mtp:/Phone".
    std::string phrase = std::string(phrasePrefix) + '/' + toStd(deviceName_);
    if (!afsPath.value.empty())
    {
        phrase += '/' + toStd(afsPath.value);
        if (phrase.back() == ' ')
            phrase += '/'; // keeps the blank through the trimming of the phrase
    }
    return PathString(phrase.data(), phrase.size());
}

AbstractFileSystem::ItemType MtpFileSystem::getItemType(const AfsPath& afsPath) const
{
    if (const std::optional<ItemType> type = getItemTypeIfExists(afsPath))
        return *type;
    // Rare (the item went away, or its parent): a second lookup finds the name to blame.
    try
    {
        throwMtpItemMissing(accessMtpItem(getMtpPath(afsPath)).location);
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(formatMtpMessage(L"Cannot read file attributes of %x.", getMtpPath(afsPath)),
                             e.toString());
    }
}

namespace
{
// Files and folders only: a device object of any other kind is an error of the item.
AbstractFileSystem::ItemType toItemType(MtpItemType type)
{
    // No default case, so a compiler can warn about an enumerator that is not handled. Whatever
    // does not return ends at the throw below.
    switch (type)
    {
        case MtpItemType::file:
            return AbstractFileSystem::ItemType::file;
        case MtpItemType::folder:
            return AbstractFileSystem::ItemType::folder;
        case MtpItemType::unsupported:
            break;
    }
    throw kiv::SysError(kiv::translate(L"Unsupported item type."));
}
}

// None also when a parent folder is missing. An object of an unsupported kind is an error and not
// none, because its name is taken.
std::optional<AbstractFileSystem::ItemType> MtpFileSystem::getItemTypeIfExists(const AfsPath& afsPath) const
{
    try
    {
        const MtpItemAccess access = accessMtpItem(getMtpPath(afsPath));
        if (!access.location.missingNames.empty())
            return std::nullopt;
        return toItemType(access.location.itemType);
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(formatMtpMessage(L"Cannot read file attributes of %x.", getMtpPath(afsPath)),
                             e.toString());
    }
}

// The lookup of the path, then the object's own properties, read as the listing reads them: a file's
// size, time and print (persistent id) compare exactly with what the comparison saw.
std::optional<AbstractFileSystem::ItemState> MtpFileSystem::getItemStateIfExists(const AfsPath& afsPath, bool /*followLink: no links*/) const
{
    try
    {
        const MtpItemAccess access = accessMtpItem(getMtpPath(afsPath));
        if (!access.location.missingNames.empty())
            return std::nullopt;
        // A folder is answered from the lookup alone; only a file costs the second request for its
        // properties.
        if (toItemType(access.location.itemType) == ItemType::folder)
            return ItemState{.type = ItemType::folder};
        const MtpItemDetails details = parseItemDetails(access.device->readProperties(access.location.objectId), false /*parentIsRoot*/);
        return ItemState{ItemType::file, details.fileSize, details.modTime, details.filePrint};
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(formatMtpMessage(L"Cannot read file attributes of %x.", getMtpPath(afsPath)), e.toString());
    }
}

void MtpFileSystem::createFolderPlain(const AfsPath& afsPath) const
{
    const MtpPath path = getMtpPath(afsPath);
    const std::wstring message = formatMtpMessage(L"Cannot create directory %x.", getMtpPath(afsPath));
    try
    {
        // Locked before the lookup: otherwise two threads creating the same folder could both find
        // the name missing and both create it.
        const MtpLock lock(path, LockMode::wait);
        const PathString folderName = getMtpPathItemName(path);
        const MtpItemAccess access = accessMtpItem(path);
        if (access.location.missingNames.empty())
            throw kiv::ErrorTargetExisting(message, formatNameText(L"The name %x is already used by another item.", folderName));
        // For "Storage/a/b" with only "Storage" present, two names are missing and the call fails.
        // With "a" present, one is missing and objectId is the id of "a", the parent for the new
        // folder.
        if (access.location.missingNames.size() > 1)
            throwMtpItemMissing(access.location);
        access.device->createFolder(access.location.objectId, toStd(folderName));
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(message, e.toString());
    }
}

// Throws plain kiv::SysError: the callers know whether a file or a folder was meant and add the
// message.
void MtpFileSystem::removeItemPlain(const AfsPath& afsPath, MtpItemType expectedType, bool recursive) const
{
    const MtpItemAccess access = accessMtpItem(getMtpPath(afsPath));
    if (!access.location.missingNames.empty())
        return; // gone already: nothing to do
    // The deletion goes by id and would take a folder as readily as a file, so the kind is
    // compared first.
    if (access.location.itemType != expectedType)
        throw kiv::SysError(kiv::translate(expectedType == MtpItemType::file ? L"Item is not a file" : L"Item is not a folder"));
    // Many devices delete a folder with its content: an empty folder is what was asked for. Only a
    // folder is asked for children; some devices refuse the question for a file.
    if (expectedType == MtpItemType::folder && !recursive && !access.device->listChildren(access.location.objectId).empty())
        throw kiv::SysError(kiv::formatSystemErrorText("MtpDevice::deleteObject", L"", kiv::translate(L"The folder is not empty.")));
    deleteMtpObject(*access.device, access.location.objectId, recursive);
}

// The device's capability picks the way before anything is deleted: item by item through the base
// class, or the whole tree with one request.
void MtpFileSystem::removeFolderIfExistsRecursion(const AfsPath& afsPath,
                                                  const std::function<void(const std::wstring& displayPath)>& onBeforeFileDeletion,
                                                  const std::function<void(const std::wstring& displayPath)>& onBeforeSymlinkDeletion,
                                                  const std::function<void(const std::wstring& displayPath)>& onBeforeFolderDeletion) const
{
    const std::wstring message = formatMtpMessage(L"Cannot delete directory %x.", getMtpPath(afsPath));
    bool recursiveDelete = false;
    try
    {
        recursiveDelete = openMtpDevice(deviceName_)->getCapabilities().recursiveDelete;
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(message, e.toString());
    }
    if (!recursiveDelete)
        return AbstractFileSystem::removeFolderIfExistsRecursion(afsPath, onBeforeFileDeletion, onBeforeSymlinkDeletion, onBeforeFolderDeletion);

    // On this way the device removes the content itself, so only the top folder is reported and
    // the file and symlink callbacks are not called. The report comes even if the folder turns out
    // to be gone.
    if (onBeforeFolderDeletion)
        onBeforeFolderDeletion(getDisplayPath(afsPath));
    try
    {
        removeItemPlain(afsPath, MtpItemType::folder, true);
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(message, e.toString());
    }
}

// A file that is already gone counts as deleted; a folder under this name is an error.
void MtpFileSystem::removeFilePlain(const AfsPath& afsPath) const
{
    try
    {
        removeItemPlain(afsPath, MtpItemType::file, false);
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(formatMtpMessage(L"Cannot delete file %x.", getMtpPath(afsPath)), e.toString());
    }
}

// Fails for every path: toItemType knows files and folders only, so no item of a device is ever a
// link.
void MtpFileSystem::removeSymlinkPlain(const AfsPath& afsPath) const
{
    throw kiv::FileError(formatMtpMessage(L"Cannot delete symbolic link %x.", getMtpPath(afsPath)),
                         kiv::translate(L"Operation not supported by device."));
}

// A folder that still has children is refused by removeItemPlain, even where the device would
// delete them along.
void MtpFileSystem::removeFolderPlain(const AfsPath& afsPath) const
{
    try
    {
        removeItemPlain(afsPath, MtpItemType::folder, false);
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(formatMtpMessage(L"Cannot delete directory %x.", getMtpPath(afsPath)),
                             e.toString());
    }
}

kiv::ImageHolder MtpFileSystem::getItemThumbnail(const AfsPath& afsPath, int pixelSize) const
{
    // Copied under the lock and run outside it, so a slow decoding does not hold up
    // setMtpImageDecoder or other thumbnails.
    const MtpImageDecoder decoder = imageDecoder().access([](const MtpImageDecoder& current) { return current; });
    // Both tests come before the stream is opened, so other files cost no device access.
    if (!decoder || !isPictureName(getAfsItemName(afsPath)))
        return kiv::ImageHolder();

    const std::unique_ptr<InputStream> stream = openInputStream(afsPath);
    // An unknown size does not stop the transfer; the limit inside the loop then bounds it.
    if (const std::optional<StreamAttributes> attr = stream->tryGetAttributesFast(); attr && attr->fileSize > thumbnailSizeMax)
        return kiv::ImageHolder(); // not worth the transfer for a small picture
    std::string data;
    std::vector<char> buffer(stream->getBlockSize());
    // Zero bytes mark the end of the stream. A picture of exactly 64 MiB is still decoded, as both
    // tests refuse only what is larger.
    while (const size_t bytesRead = stream->tryRead(buffer.data(), buffer.size(), nullptr))
    {
        data.append(buffer.data(), bytesRead);
        if (data.size() > thumbnailSizeMax) // grown since it was listed
            return kiv::ImageHolder();
    }
    try
    {
        // Only the decoder's error is worded here; errors of the stream pass on as they are.
        return decoder(data, pixelSize);
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(formatMtpMessage(L"Cannot read file %x.", getMtpPath(afsPath)), e.toString());
    }
}

std::unique_ptr<AbstractFileSystem::InputStream> MtpFileSystem::openInputStream(const AfsPath& afsPath) const
{
    return openMtpInputStream(getMtpPath(afsPath));
}

std::unique_ptr<AbstractFileSystem::OutputStreamImpl> MtpFileSystem::openOutputStream(const AfsPath& afsPath, std::optional<uint64_t> streamSize,
                                                                                     std::optional<int64_t> modTime) const
{
    return openMtpOutputStream(getMtpPath(afsPath), streamSize, modTime);
}

void MtpFileSystem::traverseFolders(const TraverserWorkload& workload, size_t parallelOps) const
{
    runMtpTraverser(deviceName_, workload, parallelOps);
}

DeviceCapabilities MtpFileSystem::getCapabilities() const
{
    if (isNullDevice())
        return {};
    // Answered without opening the device. Whether this one can move objects between folders is
    // asked in moveAndRenameItemForSameAfsType, which throws kiv::ErrorMoveUnsupported if not.
    return {.moves = true, .modTimes = true, .modTimeResolutionSeconds = 2, .freeSpace = true, .itemStates = true};
}

int64_t MtpFileSystem::getFreeDiskSpace(const AfsPath& afsPath) const
{
    try
    {
        const std::string_view relPath = afsPath.value.view();
        // Free space is read from the storage, the first name of the path: "Internal/DCIM/a.jpg"
        // gives "Internal". Without a separator find returns npos and substr keeps the whole text.
        // The item itself need not exist.
        const std::string_view storage = relPath.substr(0, relPath.find(kiv::FILE_NAME_SEPARATOR));
        const MtpItemAccess access = accessMtpItem(getMtpPath(AfsPath(PathString(storage.data(), storage.size()))));
        if (!access.location.missingNames.empty())
            throwMtpItemMissing(access.location);
        const std::optional<uint64_t> freeSpace = access.device->readProperties(access.location.objectId).freeSpace;
        // -1 stands for a device that does not report the value.
        return freeSpace ? static_cast<int64_t>(*freeSpace) : -1;
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(formatMtpMessage(L"Cannot determine free disk space for %x.", getMtpPath(afsPath)),
                             e.toString());
    }
}

// "Phone" and "phone" are the same device. The cast relies on the caller passing another
// MtpFileSystem only.
std::weak_ordering MtpFileSystem::compareDeviceSameType(const AbstractFileSystem& other) const
{
    return kiv::compareNoCase(deviceName_.view(), static_cast<const MtpFileSystem&>(other).deviceName_.view());
}

namespace
{
// No item but the object itself has the name in the folder (names compare without letter case).
bool isNameFree(MtpDevice& device, const AfsPath& folderPath, const PathString& name, const std::string& objectId)
{
    const MtpItemLocation found = locateMtpItem(device, appendAfsPath(folderPath, name));
    // The object's own name counts as free, so an item that keeps its name, or changes only its
    // case, is not in its own way.
    return !found.missingNames.empty() || found.objectId == objectId;
}

// A temporary name taken by no item in either folder.
PathString getFreeTravelName(MtpDevice& device, const AfsPath& folderFrom, const AfsPath& folderTo, const PathString& name,
                             const std::string& objectId)
{
    // Bounded, so that a device on which no name ever appears free ends in an error and not in an
    // endless loop. The name must be free in both folders because the item carries it in the one
    // and then in the other.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const PathString tempName = makeFailSafeTempName(name);
        if (isNameFree(device, folderFrom, tempName, objectId) && isNameFree(device, folderTo, tempName, objectId))
            return tempName;
    }
    throw kiv::SysError(formatNameText(L"The name %x is already used by another item.", name));
}
}

void MtpFileSystem::moveAndRenameItemForSameAfsType(const AfsPath& pathFrom, const AbstractPath& pathTo) const
{
    const std::wstring message = generateMoveErrorMessage(*this, pathFrom, pathTo);
    if (compareDeviceSameType(pathTo.afsDevice.ref()) != 0)
        throw kiv::ErrorMoveUnsupported(message, kiv::translate(L"Operation not supported between different devices."));
    try
    {
        // Taken on the target path and held through all the renames and the move, so the target
        // checked as missing is not filled meanwhile by another holder of this lock.
        const MtpLock lock(getMtpPath(pathTo.afsPath), LockMode::wait);
        const std::optional<AfsPath> parentFrom = getParentAfsPath(pathFrom);
        const std::optional<AfsPath> parentTo = getParentAfsPath(pathTo.afsPath);
        if (!parentFrom)
            throw kiv::SysError(kiv::translate(L"Source is device root"));
        if (!parentTo)
            throw kiv::SysError(kiv::translate(L"Target is device root"));
        const PathString nameFrom = getAfsItemName(pathFrom);
        const PathString nameTo = getAfsItemName(pathTo.afsPath);

        const std::shared_ptr<MtpDevice> device = openMtpDevice(deviceName_);
        const MtpItemLocation source = locateMtpItem(*device, pathFrom);
        if (!source.missingNames.empty())
            throwMtpItemMissing(source);

        const MtpItemLocation target = locateMtpItem(*device, pathTo.afsPath);
        // Lookups ignore case, so for "a.txt" to "A.txt" the target found is the source itself,
        // with the same id. Any other object there is never overwritten.
        if (target.missingNames.empty())
        {
            if (target.objectId != source.objectId)
                throw kiv::ErrorTargetExisting(message, formatNameText(L"The name %x is already used by another item.", nameTo));
            if (nameFrom != nameTo) // the same object under a name differing in case
                renameMtpObject(*device, source.objectId, toStd(nameTo));
            return;
        }
        // From here on exactly one name is missing, so target.objectId is the id of the target's
        // parent folder, which the move below needs.
        if (target.missingNames.size() > 1)
            throwMtpItemMissing(target);

        // Compared without case, like the device's own lookup: "DCIM" and "dcim" are one folder
        // and need just a rename.
        const bool parentsDiffer = kiv::compareNoCase(parentFrom->value.view(), parentTo->value.view()) != 0;
        // Asked before the first rename, so a refused move leaves the item as it was.
        if (parentsDiffer && !device->getCapabilities().moveObjects)
            throw kiv::ErrorMoveUnsupported(message, kiv::translate(L"Operation not supported by device."));

        if (!parentsDiffer)
        {
            renameMtpObject(*device, source.objectId, toStd(nameTo)); // the name is free: the target is missing
            return;
        }
        // A device renames over an item of the same name, and a move takes the item's name along: the
        // item travels under a name free in both folders, the target's own where the source folder
        // has no other item of that name.
        const PathString travelName = isNameFree(*device, *parentFrom, nameTo, source.objectId) ? nameTo
                                                                                                 : getFreeTravelName(*device, *parentFrom, *parentTo, nameTo, source.objectId);
        // Moving "A/x.txt" to "B/y.txt": if A has no other "y.txt", the item becomes "y.txt" here
        // and is moved, and the last rename is skipped. If A has one, it becomes a temporary name,
        // is moved and is renamed to "y.txt" in B. With equal names neither rename runs.
        if (travelName != nameFrom)
            renameMtpObject(*device, source.objectId, toStd(travelName));
        try
        {
            // The id found before the rename is used for every step, so no new lookup is needed
            // under the travel name.
            moveMtpObject(*device, source.objectId, target.objectId);
        }
        catch (const kiv::SysError&)
        {
            // The item is still in its old folder and gets its old name back. If that fails too,
            // the second error is only logged, so the caller learns why the move failed.
            if (travelName != nameFrom)
                try
                {
                    renameMtpObject(*device, source.objectId, toStd(nameFrom));
                }
                catch (const kiv::SysError& e2)
                {
                    kiv::logExtraError(message + L"\n\n" + e2.toString());
                }
            // The inner handler has ended, so this passes on the move's error and not e2.
            throw;
        }
        if (travelName != nameTo)
            renameMtpObject(*device, source.objectId, toStd(nameTo));
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(message, e.toString());
    }
}

bool isMtpPathPhrase(const PathString& pathPhrase)
{
    return kiv::startsWithAsciiNoCase(expandAndTrim(pathPhrase).view(), phrasePrefix);
}

MtpPath parseMtpPathPhrase(const PathString& pathPhrase)
{
    const PathString phrase = expandAndTrim(pathPhrase);
    std::string_view rest = phrase.view();
    // The prefix is optional here: "Phone/DCIM" parses like "mtp:/Phone/DCIM".
    if (kiv::startsWithAsciiNoCase(rest, phrasePrefix))
        rest.remove_prefix(phrasePrefix.size());
    while (!rest.empty() && isPhraseSeparator(rest.front()))
        rest.remove_prefix(1);

    // "mtp:\Phone\Internal storage\DCIM" has become "Phone\Internal storage\DCIM", so sep is 5,
    // the device is "Phone" and the rest becomes "Internal storage/DCIM". Without a separator sep
    // is the full length.
    const size_t sep = std::find_if(rest.begin(), rest.end(), isPhraseSeparator) - rest.begin();
    const std::string_view deviceName = rest.substr(0, sep);
    // For "Phone" alone sep and size are both 5, and substr(6) would throw std::out_of_range;
    // hence the test. The text is a copy because the separators are replaced in place.
    std::string relPath(sep < rest.size() ? rest.substr(sep + 1) : std::string_view());
    std::replace(relPath.begin(), relPath.end(), '\\', kiv::FILE_NAME_SEPARATOR);
    return {PathString(deviceName.data(), deviceName.size()), normalizeAfsPath(PathString(relPath.data(), relPath.size()))};
}

// Only parses: the prefix is not demanded, and whether the item exists is not looked up.
AbstractPath createMtpItemPath(const PathString& pathPhrase)
{
    const MtpPath path = parseMtpPathPhrase(pathPhrase);
    return AbstractPath(kiv::makeSharedRef<MtpFileSystem>(path.deviceName), path.relPath);
}
}
