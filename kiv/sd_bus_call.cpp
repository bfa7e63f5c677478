/*
 * Opens bus connections that the caller must release, and turns a failed call into an exception
 * built from the peer's error reply or, without one, from the errno.
 */
#include "kiv/sd_bus_call.h"

#include "kiv/utf.h"

namespace kiv::impl
{
sd_bus* openSystemBus()
{
    sd_bus* bus = nullptr;
    // sd-bus returns failures as negative errno values, so the sign is turned before the text is
    // looked up.
    if (const int rv = sd_bus_open_system(&bus); rv < 0)
        throw SysError(describeSystemError("sd_bus_open_system", -rv));
    return bus;
}

sd_bus* openSessionBus()
{
    sd_bus* bus = nullptr;
    if (const int rv = sd_bus_open_user(&bus); rv < 0)
        throw SysError(describeSystemError("sd_bus_open_user", -rv));
    return bus;
}

void throwSdBusCallError(std::string_view functionName, int result, const sd_bus_error& error)
{
    if (!sd_bus_error_is_set(&error))
        throw SdBusCallError(describeSystemError(functionName, -result), "");
    throw SdBusCallError(formatSystemErrorText(functionName, utfConvert<std::wstring>(std::string_view(error.name)),
                                               utfConvert<std::wstring>(std::string_view(error.message ? error.message : ""))),
                         error.name);
}
}
