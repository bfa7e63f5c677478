// The device layer over libmtp, the program's way to real devices (USB). libmtp sessions are not
// thread-safe and a USB interface is claimed only once, so there is one process-wide session per
// device, behind a mutex, opened on demand, closed once it has been idle for a minute, and opened
// again after a transport error. Devices without partial reads are read by a helper thread; files are
// spooled to an unnamed temporary file and sent with their size at commit, so that no transfer holds
// the session while the caller works on the same device. Errors: kiv::SysError with libmtp's error
// stack and the call in brackets.
//
//   libmtp gives no persistent ids     => print 0 (no move detection by print on such devices)
//   claim refused while gvfsd-mtp runs => "The device is used by the desktop's own MTP mount (gvfsd-mtp). ..."
#pragma once

#include "afs/mtp/mtp_device.h"

#include <memory>

namespace mrq
{
// libmtp itself starts at the layer's first device access (listing or opening a device).
std::shared_ptr<MtpDeviceLayer> createLibmtpDeviceLayer();
}
