/*
 * Converts an account session, meaning its tokens, user data and cached drive contents, to bytes
 * and back, and keeps them in one sealed file per e-mail address. Writing goes through
 * serializeGdriveSession and then writeGdriveSessionFile; readGdriveSessionFile reverses both
 * steps through parseGdriveSession. The body has no field names or tags, so the write and read
 * functions must handle the same fields in the same order. An empty id ends each list of folders
 * or items, which is why stored ids must not be empty.
 */
#include "afs/gdrive/gdrive_session_file.h"

#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/file_io.h"
#include "kiv/file_path.h"
#include "kiv/folder_create.h"
#include "kiv/i18n.h"
#include "kiv/secret_store.h"
#include "kiv/serialize.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"
#include "kiv/zlib_wrap.h"

#include <set>

#include <sys/stat.h>

namespace mrq
{
namespace
{
// The length is given explicitly because the text contains a NUL: 12 letters plus the NUL make 13,
// and a view built from the pointer alone would stop at 12.
constexpr std::string_view magic{"Mirrorwright\0", 13};
// Written into each new file. parseGdriveSession compares with the literals 4 and 5, so a new
// number here needs a matching change there.
constexpr int32_t currentVersion = 5;

using kiv::MemoryStreamIn;
using kiv::MemoryStreamOut;

// The field order is the one readFileState expects; changing it makes existing files unreadable
// unless the version changes too.
void writeItem(MemoryStreamOut& out, const std::string& itemId, const GdriveItemDetails& details)
{
    // An empty id would be read back as the end of the item list.
    KIV_CHECK_CONTRACT(!itemId.empty());
    kiv::writeContainer(out, itemId);
    kiv::writeContainer(out, details.itemName.view());
    kiv::writeNumber(out, static_cast<uint8_t>(details.type));
    kiv::writeNumber(out, static_cast<uint8_t>(details.owner));
    kiv::writeNumber(out, details.fileSize);
    kiv::writeNumber(out, details.modTime);
    kiv::writeContainer(out, details.targetId);
    kiv::writeNumber(out, static_cast<uint32_t>(details.parentIds.size()));
    for (const std::string& parent : details.parentIds)
        kiv::writeContainer(out, parent);
}

void writeFileState(MemoryStreamOut& out, const GdriveFileState& state)
{
    kiv::writeContainer(out, state.getChangeToken());
    kiv::writeContainer(out, state.getDriveId());
    kiv::writeContainer(out, state.getSharedDriveName().view());
    // Only folders with a complete listing are stored. A partly known folder must not come back as
    // complete, since its missing children would then look as if they did not exist.
    std::vector<const std::pair<const std::string, GdriveFileState::FolderEntry>*> complete;
    for (const auto& entry : state.getKnownFolders())
    {
        KIV_CHECK_CONTRACT(!entry.first.empty());
        if (entry.second.listingComplete)
            complete.push_back(&entry);
    }
    for (const auto* entry : complete)
        kiv::writeContainer(out, entry->first);
    kiv::writeContainer(out, "");
    // Items are reached through their folders, so one that lies in two complete folders is written
    // twice. Reading simply applies the same details again.
    const auto& items = state.getKnownItems();
    for (const auto* entry : complete)
        for (const std::string& childId : entry->second.childItems)
        {
            // Every listed child must be among the known items; at() throws otherwise.
            const GdriveItemDetails& child = items.at(childId);
            writeItem(out, childId, child);
            if (child.type == GdriveItemType::shortcut)
            {
                KIV_CHECK_CONTRACT(!child.targetId.empty());
                // The target may lie outside all complete folders and would then be lost, so it is
                // written along with its shortcut. A target that is not known is left out, and the
                // shortcut still keeps its id.
                if (const auto target = items.find(child.targetId); target != items.end())
                    writeItem(out, child.targetId, target->second);
            }
        }
    kiv::writeContainer(out, "");
}

// A bad record is the file's fault, never a contract violation.
template <class Enum>
Enum readEnum(MemoryStreamIn& in, uint8_t max)
{
    // The range is checked on the raw byte before the cast, so a value such as 3 with a maximum of
    // 2 never becomes an enum without a named meaning.
    const uint8_t value = kiv::readNumber<uint8_t>(in);
    if (value > max)
        throw kiv::SysError(kiv::translate(L"File content is corrupted.") + L" (invalid item record)");
    return static_cast<Enum>(value);
}

std::unique_ptr<GdriveFileState> readFileState(MemoryStreamIn& in, GdriveAccessBuffer& accessBuffer)
{
    const std::string changeToken = kiv::readContainer(in);
    const std::string driveId = kiv::readContainer(in);
    const kiv::PathString sharedDriveName(kiv::readContainer(in));
    auto state = std::make_unique<GdriveFileState>(driveId, sharedDriveName, accessBuffer, changeToken);
    std::vector<std::string> folders;
    // Reads ids up to the empty one, which is consumed, so that the stream then stands at the
    // first item.
    for (std::string id; !(id = kiv::readContainer(in)).empty();)
        folders.push_back(std::move(id));
    // Each folder is first entered with an empty listing, which registers it as listed; its
    // children follow through applyItemChange. This way a folder that really is empty also
    // survives the round trip.
    for (const std::string& folder : folders)
        state->applyFolderListing(ItemChangeWatch(), folder, {});
    for (std::string id; !(id = kiv::readContainer(in)).empty();)
    {
        GdriveItemDetails details;
        details.itemName = kiv::PathString(kiv::readContainer(in));
        details.type = readEnum<GdriveItemType>(in, 2);
        details.owner = readEnum<GdriveItemOwner>(in, 2);
        details.fileSize = kiv::readNumber<int64_t>(in);
        details.modTime = kiv::readNumber<int64_t>(in);
        details.targetId = kiv::readContainer(in);
        const uint32_t parentCount = kiv::readNumber<uint32_t>(in);
        // Bounds the count by the bytes left before looping: with 40 bytes remaining, 10 parents
        // pass and 11 are refused. A corrupt count thus fails at once.
        if (parentCount > in.remaining() / 4)
            kiv::throwUnexpectedEos();
        for (uint32_t i = 0; i < parentCount; ++i)
            details.parentIds.push_back(kiv::readContainer(in));
        // Target id and type must agree. The comparison is true, and throws, both for a shortcut
        // without a target and for a file or folder that has one.
        if ((details.type == GdriveItemType::shortcut) == details.targetId.empty())
            throw kiv::SysError(kiv::translate(L"File content is corrupted.") + L" (invalid item record)");
        state->applyItemChange(id, details);
    }
    return state;
}

// The address becomes a file name, so path separators, control characters and a leading dot are
// refused, as is an empty text. Bytes from 0x80 up pass, which allows UTF-8.
void checkEmail(const std::string& email)
{
    const bool bad = email.empty() || email.front() == '.' ||
                     std::any_of(email.begin(), email.end(), [](char c) { return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    if (bad)
        throw kiv::SysError(L"Invalid e-mail address for a session file: \"" + kiv::utfConvert<std::wstring>(email) + L"\"");
}
}

std::string serializeGdriveSession(const GdriveAccessBuffer& accessBuffer, const GdriveFileState& myDrive,
                                   const std::vector<const GdriveFileState*>& sharedDrives)
{
    MemoryStreamOut body;
    const GdriveAccessInfo& info = accessBuffer.getAccessInfo();
    kiv::writeNumber(body, info.accessToken.validUntil);
    kiv::writeContainer(body, info.accessToken.value);
    kiv::writeContainer(body, info.refreshToken);
    kiv::writeContainer(body, kiv::utfConvert<std::string>(info.userInfo.displayName));
    kiv::writeContainer(body, info.userInfo.email);
    writeFileState(body, myDrive);
    // The count has to precede the states, since the reader has no other mark for the end of this
    // list.
    kiv::writeNumber(body, static_cast<uint32_t>(sharedDrives.size()));
    for (const GdriveFileState* state : sharedDrives)
        writeFileState(body, *state);

    MemoryStreamOut file;
    // Magic and version stay uncompressed in front of the zlib body, so that a reader can reject a
    // foreign or unsupported file before decompressing. The result is still plain; sealing is done
    // by writeGdriveSessionFile.
    kiv::writeArray(file, magic.data(), magic.size());
    kiv::writeNumber(file, currentVersion);
    file.ref() += kiv::zlibCompress(body.ref());
    return file.ref();
}

GdriveStoredSession parseGdriveSession(std::string_view fileBytes)
{
    if (fileBytes.size() < magic.size())
        kiv::throwUnexpectedEos();
    // Declared outside the branch because fileBytes is only a view and may point into this string
    // until the body has been decompressed.
    std::optional<std::string> opened;
    // Bytes that begin with the magic are taken as plain; anything else must open as a sealed
    // secret whose content begins with it.
    if (!fileBytes.starts_with(magic))
    {
        opened = kiv::openSecret(fileBytes);
        if (!opened || !std::string_view(*opened).starts_with(magic))
            throw kiv::SysError(kiv::translate(L"File content is corrupted.") + L" (invalid header)");
        fileBytes = *opened;
    }
    MemoryStreamIn in(fileBytes.substr(magic.size()));
    const int32_t version = kiv::readNumber<int32_t>(in);
    if (version != 4 && version != 5)
        throw kiv::SysError(kiv::translate(L"Unsupported data format.") + L" " +
                            kiv::replaceCopy(kiv::translate(L"Version: %x"), L"%x", std::to_wstring(version)));
    // The body starts after the 13 bytes of magic and the 4 bytes of version, at offset 17.
    const std::string body = kiv::zlibDecompress(fileBytes.substr(magic.size() + 4));
    MemoryStreamIn bodyIn(body);

    GdriveAccessInfo info;
    info.accessToken.validUntil = kiv::readNumber<int64_t>(bodyIn);
    info.accessToken.value = kiv::readContainer(bodyIn);
    info.refreshToken = kiv::readContainer(bodyIn);
    info.userInfo.displayName = kiv::utfConvert<std::wstring>(kiv::readContainer(bodyIn));
    info.userInfo.email = kiv::readContainer(bodyIn);

    GdriveStoredSession session;
    session.version = version;
    // Created before the drive states, because each of them is constructed with this buffer.
    session.accessBuffer = std::make_shared<GdriveAccessBuffer>(info);
    // For version 4 only the access data is read, so the session comes back without any drive
    // state.
    if (version == 5)
    {
        session.myDrive = readFileState(bodyIn, *session.accessBuffer);
        const uint32_t count = kiv::readNumber<uint32_t>(bodyIn);
        std::set<std::string> seen;
        // A repeated drive id keeps the first state. The duplicate is still read in full, because
        // the next state can be found only by consuming this one.
        for (uint32_t i = 0; i < count; ++i)
            if (std::unique_ptr<GdriveFileState> state = readFileState(bodyIn, *session.accessBuffer);
                seen.insert(state->getDriveId()).second)
                session.sharedDrives.push_back(std::move(state));
    }
    return session;
}

kiv::PathString getGdriveSessionFilePath(const kiv::PathString& sessionFolder, const std::string& email)
{
    checkEmail(email);
    std::string name = email;
    for (char& c : name)
        c = kiv::asciiToLower(c);
    return kiv::appendPath(sessionFolder, kiv::PathString(name + ".db"));
}

void writeGdriveSessionFile(const kiv::PathString& filePath, std::string_view plainFileBytes)
{
    // Sealing comes first, so if it fails neither the folder nor an existing session file has been
    // touched. The error is rethrown as a FileError that names the path.
    std::string sealed;
    try
    {
        sealed = kiv::sealSecret(plainFileBytes);
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(kiv::replaceCopy(kiv::translate(L"Cannot write file %x."), L"%x",
                                              L"\"" + kiv::utfConvert<std::wstring>(filePath) + L"\""),
                             e.toString());
    }
    if (const std::optional<kiv::PathString> folder = kiv::getParentFolderPath(filePath))
    {
        // The folder is limited to its owner (0700) before the file is written into it.
        kiv::createDirectoryIfMissing(*folder);
        ::chmod(folder->c_str(), 0700);
    }
    kiv::setFileContent(filePath, sealed, nullptr, 0600);
    ::chmod(filePath.c_str(), 0600); // also a file an older run left with other bits
}

// Returns nothing only when the file does not exist; an unreadable or corrupt file throws a
// FileError.
std::optional<GdriveStoredSession> readGdriveSessionFile(const kiv::PathString& filePath)
{
    std::string bytes;
    try
    {
        bytes = kiv::getFileContent(filePath, nullptr);
    }
    catch (const kiv::FileError&)
    {
        // Existence is checked after the failed read, not before it, so a file that vanishes in
        // between still counts as missing.
        if (!kiv::getItemTypeIfExists(filePath))
            return std::nullopt;
        throw;
    }
    try
    {
        return parseGdriveSession(bytes);
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(kiv::replaceCopy(kiv::translate(L"Cannot read database file %x."), L"%x",
                                              L"\"" + kiv::utfConvert<std::wstring>(filePath) + L"\""),
                             e.toString());
    }
}
}
