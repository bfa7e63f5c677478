/*
 * Runs the given step and turns a thrown kiv::FileError into part of the returned result.
 */
#include "afs/output_finalize.h"

namespace mrq
{
AbstractFileSystem::FinalizeResult finalizeWithModTime(const std::function<void()>& setModTime)
{
    AbstractFileSystem::FinalizeResult result;
    try
    {
        setModTime();
    }
    catch (const kiv::FileError& e)
    {
        result.errorModTime = e;
    }
    return result;
}
}
