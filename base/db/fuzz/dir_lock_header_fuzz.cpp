// The lock file's header parser on arbitrary bytes: it returns the owner or throws SysError (nothing
// else), and a parsed owner written as a header reads back the same.
#include "base/db/dir_lock.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    mrq::LockOwnerInfo owner;
    try
    {
        owner = mrq::impl::readLockFileHeader(std::string_view(reinterpret_cast<const char*>(data), size));
    }
    catch (const kiv::SysError&)
    {
        return 0;
    }
    const mrq::LockOwnerInfo back = mrq::impl::readLockFileHeader(mrq::impl::writeLockFileHeader(owner) + "   ");
    if (back.lockGuid != owner.lockGuid || back.computerName != owner.computerName || back.userName != owner.userName ||
        back.parentProcessId != owner.parentProcessId || back.processId != owner.processId)
        std::abort();
    return 0;
}
