// The database file's container parser on arbitrary bytes: it returns sessions or throws SysError
// (nothing else, no huge allocation), and what it returns is written and read back unchanged.
#include "base/db/db_container.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    mrq::DbSessionMap sessions;
    try
    {
        sessions = mrq::parseSyncDbContainerBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    }
    catch (const kiv::SysError&)
    {
        return 0;
    }
    const mrq::DbSessionMap back = mrq::parseSyncDbContainerBytes(mrq::serializeSyncDbContainer(sessions));
    if (back.size() != sessions.size())
        std::abort();
    for (const auto& [id, session] : sessions)
    {
        const auto it = back.find(id);
        if (it == back.end() || it->second.isLead != session.isLead || it->second.stream != session.stream)
            std::abort();
    }
    return 0;
}
