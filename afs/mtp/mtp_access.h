// Finding a portable device by its name and reaching an item on it: the device whose friendly name
// (else its description) equals the name without letter case, its shared session, and the location of
// the item. Nothing is cached: every call enumerates the devices and resolves the path from the root.
// Errors: kiv::SysError; the device operations wrap them into kiv::FileError naming the item.
//
//   no device connected                    => "Cannot find device "Phone"."
//   empty friendly name                    => matched by the description
//   no match, another device's name fails  => that device's error (it may be the one sought)
//   two devices named "Phone" and "PHONE"  => "Cannot find device "Phone"." + "More than one device has this name."
//   display path of {Phone, DCIM/a.jpg}    => "mtp:/Phone/DCIM/a.jpg"
#pragma once

#include "afs/abstract_path.h"
#include "afs/mtp/mtp_device.h"
#include "afs/mtp/mtp_lookup.h"
#include "afs/path_access_locker.h"

#include <memory>
#include <string>

namespace mrq
{
struct MtpPath
{
    PathString deviceName;
    AfsPath relPath; // empty for the device itself
};

std::wstring getMtpDisplayPath(const MtpPath& path);
// The translated text with %x replaced by the quoted display path.
std::wstring formatMtpMessage(const wchar_t* text, const MtpPath& path);
// The text after the last separator of the relative path (the device's own path has none).
PathString getMtpPathItemName(const MtpPath& path);

// Device names and item names both without letter case: paths that differ only in case are one.
template <>
struct PathLockTraits<MtpPath>
{
    static std::weak_ordering compare(const MtpPath& lhs, const MtpPath& rhs);
    static PathString getItemName(const MtpPath& path) { return getMtpPathItemName(path); }
};

// The layer's id of the connected device of that name.
std::string getMtpDeviceId(MtpDeviceLayer& layer, const PathString& deviceName);

std::shared_ptr<MtpDevice> openMtpDevice(const PathString& deviceName);

struct MtpItemAccess
{
    std::shared_ptr<MtpDevice> device;
    MtpItemLocation location;
};

MtpItemAccess accessMtpItem(const MtpPath& path);

// "%x does not exist." naming the first missing name.
[[noreturn]] void throwMtpItemMissing(const MtpItemLocation& location);
}
