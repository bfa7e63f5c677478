// sd-bus connections and messages as owned objects, and method calls that throw on failure. A failed
// call throws SdBusCallError: "<bus error name>: <message> [<function>]" where the peer answered with
// an error, the errno text of the failed call otherwise.
#pragma once

#include "kiv/sys_error.h"

#include <memory>
#include <string>
#include <string_view>
#include <systemd/sd-bus.h>

namespace kiv::impl
{
struct SdBusDeleter
{
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
struct SdBusMessageDeleter
{
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using SdBusPtr = std::unique_ptr<sd_bus, SdBusDeleter>;
using SdBusMessagePtr = std::unique_ptr<sd_bus_message, SdBusMessageDeleter>;

class SdBusCallError : public SysError
{
public:
    SdBusCallError(std::wstring message, std::string busErrorName) : SysError(std::move(message)), busErrorName_(std::move(busErrorName)) {}
    // Empty where the call failed before the peer answered.
    const std::string& busErrorName() const { return busErrorName_; }

private:
    std::string busErrorName_;
};

// Throws SysError [sd_bus_open_system].
sd_bus* openSystemBus();
// The user's session bus (DBUS_SESSION_BUS_ADDRESS, else the runtime folder's); throws SysError
// [sd_bus_open_user].
sd_bus* openSessionBus();

class SdBusErrorHolder
{
public:
    SdBusErrorHolder() = default;
    SdBusErrorHolder(const SdBusErrorHolder&) = delete;
    SdBusErrorHolder& operator=(const SdBusErrorHolder&) = delete;
    ~SdBusErrorHolder() { sd_bus_error_free(&error_); }
    sd_bus_error* get() { return &error_; }

private:
    sd_bus_error error_{nullptr, nullptr, 0}; // SD_BUS_ERROR_NULL is a C compound literal
};

[[noreturn]] void throwSdBusCallError(std::string_view functionName, int result, const sd_bus_error& error);

// Calls member of interface on the object at path of destination; functionName names the call in an
// error text.
template <class... Arguments>
SdBusMessagePtr callSdBusMethod(sd_bus* bus, const char* destination, const char* path, const char* interface, const char* member,
                                std::string_view functionName, const char* signature, Arguments... arguments)
{
    SdBusErrorHolder error;
    sd_bus_message* reply = nullptr;
    const int rv = sd_bus_call_method(bus, destination, path, interface, member, error.get(), &reply, signature, arguments...);
    SdBusMessagePtr owned(reply);
    if (rv < 0)
        throwSdBusCallError(functionName, rv, *error.get());
    return owned;
}
}
