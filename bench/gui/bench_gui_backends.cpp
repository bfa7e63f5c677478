// The local device, registered before the first command as every program registers the back ends it
// links: the folder widgets' shots make local paths from phrases.
#include "afs/native/native.h"

namespace
{
const bool localDeviceRegistered = [] {
    mrq::registerBackEnd(mrq::nativeBackEnd());
    return true;
}();
}
