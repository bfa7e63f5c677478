#include "afs/mtp/mtp_access.h"

#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/unicode_compare.h"
#include "kiv/utf.h"

#include <optional>

namespace mrq
{
namespace
{
std::wstring cannotFindDevice(const PathString& deviceName)
{
    return kiv::replaceCopy(kiv::translate(L"Cannot find device %x."), L"%x", kiv::quotePath(deviceName));
}

// The name a device is known by: its friendly name, else its description.
std::string readDeviceName(MtpDeviceLayer& layer, const std::string& deviceId)
{
    std::string name;
    try
    {
        name = layer.getFriendlyName(deviceId);
    }
    catch (const kiv::SysError&) {} // the description may still name it
    if (name.empty())
        name = layer.getDescription(deviceId);
    return name.substr(0, name.find('\0'));
}
}

std::wstring getMtpDisplayPath(const MtpPath& path)
{
    std::wstring displayPath = L"mtp:/" + kiv::utfConvert<std::wstring>(path.deviceName);
    if (!path.relPath.value.empty())
        displayPath += L'/' + kiv::utfConvert<std::wstring>(path.relPath.value);
    return displayPath;
}

std::wstring formatMtpMessage(const wchar_t* text, const MtpPath& path)
{
    return kiv::replaceCopy(kiv::translate(text), L"%x", kiv::quotePath(getMtpDisplayPath(path)));
}

PathString getMtpPathItemName(const MtpPath& path) { return getAfsItemName(path.relPath); }

std::weak_ordering PathLockTraits<MtpPath>::compare(const MtpPath& lhs, const MtpPath& rhs)
{
    if (const std::weak_ordering cmp = kiv::compareNoCase(lhs.deviceName.view(), rhs.deviceName.view()); cmp != 0)
        return cmp;
    return kiv::compareNoCase(lhs.relPath.value.view(), rhs.relPath.value.view());
}

std::string getMtpDeviceId(MtpDeviceLayer& layer, const PathString& deviceName)
{
    const std::vector<std::string> deviceIds = layer.listDeviceIds();
    std::optional<kiv::SysError> firstError;
    std::optional<std::string> match;
    for (const std::string& deviceId : deviceIds)
    {
        std::string name;
        try
        {
            name = readDeviceName(layer, deviceId);
        }
        catch (const kiv::SysError& e)
        {
            if (!firstError)
                firstError = e;
            continue;
        }
        if (kiv::equalNoCase(name, deviceName.view()))
        {
            if (match) // taking either could write to the wrong phone
                throw kiv::SysError(cannotFindDevice(deviceName) + L'\n' + kiv::translate(L"More than one device has this name."));
            match = deviceId;
        }
    }
    if (match)
        return *match;
    if (firstError)
        throw *firstError; // the device sought may be the one that could not be read
    throw kiv::SysError(cannotFindDevice(deviceName));
}

std::shared_ptr<MtpDevice> openMtpDevice(const PathString& deviceName)
{
    const std::shared_ptr<MtpDeviceLayer> layer = getMtpDeviceLayer();
    if (!layer)
        throw kiv::SysError(cannotFindDevice(deviceName));
    return layer->openDevice(getMtpDeviceId(*layer, deviceName));
}

MtpItemAccess accessMtpItem(const MtpPath& path)
{
    std::shared_ptr<MtpDevice> device = openMtpDevice(path.deviceName);
    MtpItemLocation location = locateMtpItem(*device, path.relPath);
    return {std::move(device), std::move(location)};
}

void throwMtpItemMissing(const MtpItemLocation& location)
{
    throw kiv::SysError(kiv::replaceCopy(kiv::translate(L"%x does not exist."), L"%x", kiv::quotePath(location.missingNames.front())));
}
}
