/*
 * startUp installs the libmtp layer, then registers working path functions in place of the "not
 * available" handler that mtpBackEnd() returns; teardown clears the layer.
 */
#include "afs/mtp_backend.h"

#include "afs/mtp.h"
#include "afs/mtp_device.h"
#include "afs/mtp_libmtp.h"

namespace mrq
{
namespace
{
void teardown() { setMtpDeviceLayer(nullptr); }

void startUp(const BackEndFolders&)
{
    setMtpDeviceLayer(createLibmtpDeviceLayer());
    registerBackEnd({DeviceKind::mtp, {isMtpPathPhrase, createMtpItemPath}, startUp, teardown});
}
}

BackEnd mtpBackEnd()
{
    return {DeviceKind::mtp, {acceptsScheme("mtp:"), notAvailableInThisBuild(L"Portable devices are not available in this build.")}, startUp, teardown};
}
}
