/*
 * Keeps one process-wide record of hosts behind a mutex; readers get their own copy, so a later
 * replacement does not alter a record already handed out.
 */
#include "afs/gdrive/gdrive_endpoints.h"

#include <mutex>

namespace mrq
{
namespace
{
std::mutex& endpointsLock()
{
    static std::mutex lock;
    return lock;
}

GdriveEndpoints& currentEndpoints()
{
    static GdriveEndpoints endpoints;
    return endpoints;
}
}

GdriveEndpoints getGdriveEndpoints()
{
    std::lock_guard guard(endpointsLock());
    return currentEndpoints();
}

void setGdriveEndpoints(const GdriveEndpoints& endpoints)
{
    std::lock_guard guard(endpointsLock());
    currentEndpoints() = endpoints;
}
}
