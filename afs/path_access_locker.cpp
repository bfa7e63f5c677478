/*
 * Keeps the throwing of both lock errors outside the template, so the locks of every path type
 * share it.
 */
#include "afs/path_access_locker.h"

namespace mrq::impl
{
void throwPathInUse(const kiv::PathString& itemName)
{
    throw kiv::SysError(kiv::replaceCopy(kiv::translate(L"The item %x is currently in use."), L"%x", kiv::quotePath(itemName)));
}

void throwPathLockerUnavailable()
{
    throw kiv::SysError(L"PathAccessLocker::Lock() function call not allowed during init/shutdown.");
}
}
