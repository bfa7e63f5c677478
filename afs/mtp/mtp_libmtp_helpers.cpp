/*
 * Converts object ids to and from text and composes the names and error texts shown for a device.
 * Ids are one or two hexadecimal numbers joined by a colon, and formatting and parsing have to
 * stay each other's inverse. For a refused device, the process names read from /proc are searched
 * for a desktop mount, whose name then goes into the message.
 */
#include "afs/mtp/mtp_libmtp_helpers.h"

#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"

#include <algorithm>
#include <charconv>
#include <dirent.h>
#include <fstream>

namespace mrq
{
namespace
{
// The whole text must be a number of at most 32 bits: "2a" gives 42, while "", "0x2a", "-1" and
// "100000000" give none.
std::optional<uint32_t> parseHex(std::string_view text)
{
    uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string toHex(uint32_t value)
{
    // A 32-bit value has at most 8 hexadecimal digits, so the conversion cannot run out of space
    // and ec needs no check.
    char buffer[9];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value, 16);
    return std::string(buffer, end);
}
}

std::string formatLibmtpObjectId(const LibmtpObjectRef& ref)
{
    return ref.handle ? toHex(ref.storageId) + ':' + toHex(*ref.handle) : toHex(ref.storageId);
}

std::optional<LibmtpObjectRef> parseLibmtpObjectId(std::string_view objectId)
{
    const size_t colon = objectId.find(':');
    // Without a colon, substr takes the whole text. "10001:" and "10001:2a:3" are rejected below,
    // as the part behind the first colon is no number.
    const std::optional<uint32_t> storageId = parseHex(objectId.substr(0, colon));
    if (!storageId)
        return std::nullopt;
    if (colon == std::string_view::npos)
        return LibmtpObjectRef{*storageId, std::nullopt};
    const std::optional<uint32_t> handle = parseHex(objectId.substr(colon + 1));
    if (!handle)
        return std::nullopt;
    return LibmtpObjectRef{*storageId, *handle};
}

std::string chooseLibmtpDeviceName(const std::string& friendlyName, const std::string& manufacturer, const std::string& model)
{
    // Trimming serves the test only; a friendly name is returned with its blanks.
    if (!kiv::trimCopy(std::string_view(friendlyName)).empty())
        return friendlyName;
    std::string name(kiv::trimCopy(std::string_view(manufacturer)));
    const std::string_view modelName = kiv::trimCopy(std::string_view(model));
    if (!name.empty() && !modelName.empty())
        name += ' ';
    return name + std::string(modelName);
}

std::wstring formatLibmtpErrors(std::string_view functionName, const std::vector<std::string>& errorTexts)
{
    std::wstring message;
    for (const std::string& text : errorTexts)
    {
        if (!message.empty())
            message += L'\n';
        message += kiv::utfConvert<std::wstring>(kiv::trimCopy(std::string_view(text)));
    }
    // Reached with no texts and also with blank ones, since trimming leaves nothing of them.
    if (message.empty())
        message = kiv::translate(L"The device reports no cause.");
    return kiv::formatSystemErrorText(functionName, L"", message);
}

std::optional<std::string> findDesktopMtpMount(const std::vector<std::string>& processNames)
{
    // The names must match exactly. Linux cuts comm to 15 characters, which is the length of
    // "gvfs-mtp-volume", so a longer spelling would never match.
    for (const std::string& name : processNames)
        if (name == "gvfsd-mtp" || name == "gvfs-mtp-volume" || name == "kiod5" || name == "kiod6" || name == "kio_mtp")
            return name;
    return std::nullopt;
}

std::vector<std::string> listProcessNames()
{
    std::vector<std::string> names;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return names;
    while (const dirent* entry = ::readdir(proc))
        if (kiv::isDigitString(std::string_view(entry->d_name)))
        {
            std::ifstream comm(std::string("/proc/") + entry->d_name + "/comm");
            std::string name;
            // A process may end between the listing and this read; it is then left out.
            if (std::getline(comm, name))
                names.push_back(name);
        }
    ::closedir(proc);
    return names;
}

std::wstring describeRefusedClaim(const std::optional<std::string>& desktopMount)
{
    // The name is inserted after translation, so each language can place %x where it needs it.
    if (desktopMount)
        return kiv::replaceCopy(kiv::translate(L"The device is used by the desktop's own MTP mount (%x). Unmount the phone in the file manager, "
                                               L"then try again."),
                                L"%x", kiv::utfConvert<std::wstring>(*desktopMount));
    return kiv::translate(L"The device cannot be claimed. Another program may be using it, or the USB access rights do not allow it.");
}
}
