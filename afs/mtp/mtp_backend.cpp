#include "afs/mtp/mtp_backend.h"

#include "afs/mtp/mtp.h"
#include "afs/mtp/mtp_device.h"
#include "afs/mtp/mtp_libmtp.h"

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
    return {DeviceKind::mtp, unavailablePhrases(DeviceKind::mtp), startUp, teardown};
}
}
