/*
 * Finds items on a device by path and derives their type, time, size and print from the properties
 * the device gives. The lookup starts at the root and lists one folder per name, comparing without
 * regard to case, until the path is used up or a name is missing. It then returns the item, or the
 * deepest existing folder with the names still to be created. Errors from the device are passed on
 * with the folder's name in front.
 */
#include "afs/mtp/mtp_lookup.h"

#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/unicode_compare.h"
#include "kiv/utf.h"

#include <algorithm>
#include <cstring>

namespace mrq
{
namespace
{
std::wstring formatNameMessage(const wchar_t* text, std::string_view name)
{
    return kiv::replaceCopy(kiv::translate(text), L"%x", kiv::quotePath(kiv::utfConvert<std::wstring>(name)));
}

// The folder as lookup errors name it: its own name, or "/" for the root.
std::wstring formatFolderMessage(const AfsPath& folderPath)
{
    return formatNameMessage(L"Cannot read directory %x.", folderPath.value.empty() ? std::string_view("/") : getAfsItemName(folderPath).view());
}

// Whether any of the objects is still in the folder; a folder that cannot be listed again counts as
// holding them.
bool stillListed(MtpDevice& device, const std::string& folderId, const std::vector<std::string>& objectIds)
{
    try
    {
        const std::vector<MtpListedChild> children = device.listChildren(folderId);
        return std::any_of(objectIds.begin(), objectIds.end(), [&](const std::string& id) {
            return std::any_of(children.begin(), children.end(), [&](const MtpListedChild& child) { return child.objectId == id; });
        });
    }
    catch (const kiv::SysError&)
    {
        // Nothing shows that the objects are gone, so the caller keeps its read error.
        return true;
    }
}

// Empty parts are dropped, so "a//b" gives "a" and "b", and an empty path gives no names, which
// means the root.
std::vector<PathString> splitNames(const AfsPath& relPath)
{
    std::vector<PathString> names;
    kiv::split(relPath.value.view(), kiv::FILE_NAME_SEPARATOR, [&](std::string_view part) {
        if (!part.empty())
            names.emplace_back(part.data(), part.size());
    });
    return names;
}
}

// The parent matters for two kinds: a storage is a folder directly under the root and a file
// elsewhere, and a functional object is unsupported under the root and a file elsewhere.
MtpItemType getMtpItemType(MtpContentKind kind, bool parentIsRoot)
{
    switch (kind)
    {
        case MtpContentKind::folder:
            return MtpItemType::folder;
        case MtpContentKind::storage:
            return parentIsRoot ? MtpItemType::folder : MtpItemType::file;
        case MtpContentKind::functionalObject:
            return parentIsRoot ? MtpItemType::unsupported : MtpItemType::file;
        case MtpContentKind::file:
            break;
    }
    return MtpItemType::file;
}

// The file name is preferred to the display name. With neither there is no result, and the lookup
// passes over the object.
std::optional<std::string> getMtpItemName(const MtpProperties& props)
{
    return props.fileName ? props.fileName : props.name;
}

std::optional<int64_t> getMtpModificationTime(const MtpProperties& props)
{
    return props.modTime ? props.modTime : props.createdTime;
}

// For "Card/Music/a.mp3" with no Music on the card, the result is the id and path of Card, type
// folder, and the names "Music" and "a.mp3". If everything exists, the list of names is empty.
MtpItemLocation locateMtpItem(MtpDevice& device, const AfsPath& relPath)
{
    std::vector<PathString> names = splitNames(relPath);
    std::string parentId = MTP_ROOT_OBJECT_ID;
    AfsPath parentPath;

    for (size_t pos = 0; pos < names.size(); ++pos)
    {
        const PathString& nameSought = names[pos];
        std::vector<MtpListedChild> children;
        try
        {
            children = device.listChildren(parentId);
        }
        catch (const kiv::SysError& e)
        {
            throw kiv::SysError(formatFolderMessage(parentPath) + L'\n' + e.toString());
        }

        // An unreadable child does not end the search, since the item sought may be another one.
        // The first error is kept in case nothing matches.
        std::optional<kiv::SysError> firstReadError;
        std::vector<std::string> unreadIds;
        std::optional<std::pair<std::string, MtpProperties>> match;
        for (MtpListedChild& child : children) // all of them: a second match must be found
        {
            const std::string& childId = child.objectId;
            MtpProperties props;
            try
            {
                props = takeMtpProperties(device, child);
            }
            catch (const kiv::SysError& e)
            {
                if (!firstReadError)
                    firstReadError = kiv::SysError(formatFolderMessage(parentPath) + L'\n' + e.toString());
                unreadIds.push_back(childId);
                continue;
            }
            const std::optional<std::string> childName = getMtpItemName(props);
            if (!childName || !kiv::equalNoCase(*childName, nameSought.view()))
                continue;
            // Names differing only in case collide: with "A.txt" and "a.txt" in the folder, either
            // spelling throws, because the choice would be arbitrary.
            if (match)
                throw kiv::SysError(formatNameMessage(L"The name %x is used by more than one item in the folder.", nameSought.view()));
            match.emplace(childId, std::move(props));
        }

        if (!match)
        {
            // The item sought might be an unreadable one, unless all of those have gone meanwhile (removed
            // by another thread or program between the listing and the reading).
            if (firstReadError && stillListed(device, parentId, unreadIds))
                throw *firstReadError;
            // The rest starts with the name that was not found, so the caller can create the items
            // in this order.
            return {parentId, MtpItemType::folder, parentPath, std::vector<PathString>(names.begin() + static_cast<ptrdiff_t>(pos), names.end())};
        }

        const MtpItemType childType = getMtpItemType(match->second.kind, parentId == MTP_ROOT_OBJECT_ID);
        // The device's spelling of the name: the path leads to the object as it is called there.
        const std::string childName = *getMtpItemName(match->second);
        const AfsPath childPath = appendAfsPath(parentPath, PathString(childName.data(), childName.size()));
        if (pos + 1 == names.size())
            return {match->first, childType, childPath, {}};

        // More names follow, and they can only lie in a folder: "a.txt/b" fails here if a.txt is a
        // file.
        if (childType != MtpItemType::folder)
            throw kiv::SysError(formatNameMessage(L"The name %x is already used by another item.", childName));
        parentId = match->first;
        parentPath = childPath;
    }
    return {MTP_ROOT_OBJECT_ID, MtpItemType::folder, AfsPath(), {}};
}

// Uses the properties that came with the listing and queries the device only if there are none.
// They are moved out of the child, so take them once.
MtpProperties takeMtpProperties(MtpDevice& device, MtpListedChild& child)
{
    if (child.props)
        return std::move(*child.props);
    return device.readProperties(child.objectId);
}

// A missing size is an error for files only, whereas a missing time becomes 0. Other types get
// zeros without a look at these properties.
MtpItemDetails parseItemDetails(const MtpProperties& props, bool parentIsRoot)
{
    const MtpItemType itemType = getMtpItemType(props.kind, parentIsRoot);
    if (itemType != MtpItemType::file)
        return {itemType, 0, 0, 0};

    if (!props.size)
        throw kiv::SysError(kiv::formatSystemErrorText("MtpDevice::readProperties", L"", kiv::translate(L"The device gives no file size.")));
    return {MtpItemType::file, getMtpModificationTime(props).value_or(0), *props.size, getMtpFilePrint(props.persistentId)};
}

// Mixes the UTF-16 units into 64 bits in groups of four, by xor and then multiplication, which
// wraps around. An empty id returns the start value unchanged.
uint64_t hashPersistentId(std::u16string_view persistentId)
{
    constexpr uint64_t prime = 0x100000001B3;
    uint64_t hash = 0xCBF29CE484222325;

    unsigned char group[8];
    size_t groupSize = 0;
    const auto mix = [&] {
        // Clears what the previous group left behind the last units, so the result depends on the
        // id alone.
        std::memset(group + groupSize, 0, sizeof(group) - groupSize);
        // The word is put together by shifts, so the hash is the same on machines of either byte
        // order. For "AB" the bytes 41 00 42 00 and four zeros give 0x420041.
        uint64_t word = 0;
        for (size_t i = 0; i < 8; ++i)
            word |= static_cast<uint64_t>(group[i]) << (8 * i);
        hash = (hash ^ word) * prime;
        groupSize = 0;
    };
    for (const char16_t unit : persistentId)
    {
        group[groupSize++] = static_cast<unsigned char>(unit & 0xFF);
        group[groupSize++] = static_cast<unsigned char>(unit >> 8);
        // Each unit adds two bytes, so a group fills up exactly and cannot overflow.
        if (groupSize == sizeof(group))
            mix();
    }
    if (groupSize != 0)
        mix();
    return hash;
}

uint64_t getMtpFilePrint(const std::optional<std::string>& persistentId)
{
    // 0 is kept for files without a persistent id; hashing an empty one would give them all the
    // same nonzero print.
    if (!persistentId || persistentId->empty())
        return 0;
    return hashPersistentId(kiv::utfConvert<std::u16string>(*persistentId));
}
}
