#include "afs/mtp/mtp_device.h"

#include "kiv/protected.h"

#include <utility>

namespace mrq
{
namespace
{
kiv::Protected<std::shared_ptr<MtpDeviceLayer>>& installedLayer()
{
    static kiv::Protected<std::shared_ptr<MtpDeviceLayer>> layer;
    return layer;
}
}

std::shared_ptr<MtpDeviceLayer> setMtpDeviceLayer(std::shared_ptr<MtpDeviceLayer> layer)
{
    return installedLayer().access([&](std::shared_ptr<MtpDeviceLayer>& current) { return std::exchange(current, std::move(layer)); });
}

std::shared_ptr<MtpDeviceLayer> getMtpDeviceLayer()
{
    return installedLayer().access([](const std::shared_ptr<MtpDeviceLayer>& current) { return current; });
}
}
