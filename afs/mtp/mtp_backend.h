// The portable-device back end's registration. Until start-up its entry recognises "mtp:" phrases and
// fails with "Portable devices are not available in this build."; start-up opens libmtp as the device
// layer and puts the back end's own phrases in place; teardown drops the device layer (the last user
// of a device session closes it). Thumbnails are decoded only where the desktop's image library is
// installed (afs/icons).
#pragma once

#include "afs/device_factory.h"

namespace mrq
{
BackEnd mtpBackEnd();
}
