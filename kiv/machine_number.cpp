// The machine number of sys_info.h, in a unit of its own: it needs OpenSSL, which programs that only
// ask for the other system facts (the launchers) need not load.
#include "kiv/sys_info.h"

#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"

#include <array>
#include <mutex>
#include <optional>

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace kiv
{
namespace
{
// An application id of Mirrorwright for keyed machine-id hashes (as systemd's app-specific ids).
constexpr std::array<unsigned char, 16> machineNumberAppId = {0x5c, 0x1e, 0x8a, 0x37, 0xd2, 0x4b, 0x46, 0x90,
                                                              0xa1, 0x6f, 0x0e, 0xb3, 0x72, 0xc8, 0x29, 0xd5};
}

namespace impl
{
uint32_t machineNumberFromMachineId(std::string_view fileContent)
{
    const std::string_view idText = trimCopy(fileContent);
    std::array<unsigned char, 16> id{};
    bool allZero = true;
    bool valid = idText.size() == 32;
    for (size_t i = 0; valid && i < id.size(); ++i)
    {
        const int high = hexDigitValue(idText[2 * i]);
        const int low = hexDigitValue(idText[2 * i + 1]);
        valid = high >= 0 && low >= 0;
        id[i] = static_cast<unsigned char>(high * 16 + low);
        allZero = allZero && id[i] == 0;
    }
    if (!valid || allZero) // empty or "uninitialized" during the first boot
        throw SysError(formatSystemErrorText("machine-id", L"", L"The file holds no valid machine ID."));

    // HMAC-SHA256 keyed with the machine id over the application id, as systemd derives app-specific
    // ids: the number cannot be traced back to the id, and other programs' numbers differ from ours.
    unsigned char digest[EVP_MAX_MD_SIZE] = {};
    unsigned int digestLength = 0;
    if (!::HMAC(::EVP_sha256(), id.data(), static_cast<int>(id.size()), machineNumberAppId.data(), machineNumberAppId.size(), digest, &digestLength) ||
        digestLength < 4)
        throw SysError(formatSystemErrorText("HMAC", L"", L"SHA-256 is not available."));
    return static_cast<uint32_t>(digest[0]) | static_cast<uint32_t>(digest[1]) << 8 | static_cast<uint32_t>(digest[2]) << 16 |
           static_cast<uint32_t>(digest[3]) << 24;
}
}

uint32_t getMachineNumber()
{
    static std::mutex lock;
    static std::optional<uint32_t> machineNumber;

    std::lock_guard guard(lock);
    if (!machineNumber)
    {
        // The D-Bus copy serves systems without systemd; a failure names the primary file.
        const PathString primaryPath("/etc/machine-id");
        try
        {
            machineNumber = impl::machineNumberFromMachineId(readSmallFileImpl(primaryPath));
        }
        catch (const SysError& e)
        {
            try
            {
                machineNumber = impl::machineNumberFromMachineId(readSmallFileImpl(PathString("/var/lib/dbus/machine-id")));
            }
            catch (const SysError&)
            {
                throw FileError(formatFileMessage(L"Cannot read file attributes of %x.", primaryPath), e.toString());
            }
        }
    }
    return *machineNumber;
}
}
