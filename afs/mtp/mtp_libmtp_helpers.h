// The parts of the libmtp device layer that need no device: the text form of object ids, the name a
// device is known by, the error text of libmtp's error stack, and the check whether the desktop's
// own MTP mount (gvfs, KIO) is running and so may hold the device. Nothing here fails except
// allocation; a malformed id is none.
//
//   storage 0x10001                  <=> "10001"
//   object 0x2a on storage 0x10001   <=> "10001:2a"
//   device name: friendly "" + "Google" + "Pixel 7" => "Google Pixel 7"
//   process names {"bash", "gvfsd-mtp"}             => "gvfsd-mtp"
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mrq
{
struct LibmtpObjectRef
{
    uint32_t storageId = 0;
    std::optional<uint32_t> handle; // none: the storage itself
};

std::string formatLibmtpObjectId(const LibmtpObjectRef& ref);
std::optional<LibmtpObjectRef> parseLibmtpObjectId(std::string_view objectId);

// The friendly name, else "manufacturer model" (either part may be missing).
std::string chooseLibmtpDeviceName(const std::string& friendlyName, const std::string& manufacturer, const std::string& model);

// The texts of libmtp's error stack, one per line, then " [call]".
std::wstring formatLibmtpErrors(std::string_view functionName, const std::vector<std::string>& errorTexts);

// The first of the processes (names as in /proc/<pid>/comm) that mounts MTP devices for the desktop.
std::optional<std::string> findDesktopMtpMount(const std::vector<std::string>& processNames);
std::vector<std::string> listProcessNames(); // of this machine, from /proc

// Why a device could not be claimed, for the user.
std::wstring describeRefusedClaim(const std::optional<std::string>& desktopMount);
}
