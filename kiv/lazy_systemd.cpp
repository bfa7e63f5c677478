// sd-bus's functions as this program calls them, each opening libsystemd at its first call (see
// kiv/lazy_library.h): a run that talks to no bus besides logind's (kiv/logind_inhibitor.h) never maps
// libsystemd, which brings five more libraries (gcrypt, lz4, zstd, lzma, libcap) and 1.5 MB with them.
// The signatures are checked against sd-bus's headers. Visible, unlike the other lazy libraries' stubs:
// the program's window library uses sd-bus too and binds to these, so that it needs no libsystemd of its
// own. A variadic function forwards to its va_list twin.
#include "kiv/lazy_library.h"

#include <cstdarg>
#include <systemd/sd-bus.h>

namespace
{
constinit kiv::LazyLibrary libsystemd("libsystemd.so.0");
}

// The body of a variadic function: va_start after lastNamed, the call of its twin that takes a va_list.
#define KIV_LAZY_VARIADIC_CALL(library, listFunction, lastNamed, ...)                                              \
    static decltype(listFunction)* const lazyFunction = (library).resolve<decltype(listFunction)>(#listFunction); \
    va_list arguments;                                                                                            \
    va_start(arguments, lastNamed);                                                                               \
    const int result = lazyFunction(__VA_ARGS__, arguments);                                                      \
    va_end(arguments);                                                                                            \
    return result

extern "C"
{
// The vtables' mark of their layout (SD_BUS_VTABLE_START points to it): the library reads only that it is
// set, the layout itself is in the vtable's first entry.
const unsigned sd_bus_object_vtable_format = 242;

int sd_bus_open_system(sd_bus** ret) { KIV_LAZY_CALL(libsystemd, sd_bus_open_system, ret); }
int sd_bus_open_user(sd_bus** ret) { KIV_LAZY_CALL(libsystemd, sd_bus_open_user, ret); }
int sd_bus_flush(sd_bus* bus) { KIV_LAZY_CALL(libsystemd, sd_bus_flush, bus); }
sd_bus* sd_bus_flush_close_unref(sd_bus* bus) { KIV_LAZY_CALL(libsystemd, sd_bus_flush_close_unref, bus); }
int sd_bus_process(sd_bus* bus, sd_bus_message** r) { KIV_LAZY_CALL(libsystemd, sd_bus_process, bus, r); }
int sd_bus_set_method_call_timeout(sd_bus* bus, uint64_t usec) { KIV_LAZY_CALL(libsystemd, sd_bus_set_method_call_timeout, bus, usec); }
int sd_bus_request_name(sd_bus* bus, const char* name, uint64_t flags) { KIV_LAZY_CALL(libsystemd, sd_bus_request_name, bus, name, flags); }

int sd_bus_add_match(sd_bus* bus, sd_bus_slot** slot, const char* match, sd_bus_message_handler_t callback, void* userdata)
{
    KIV_LAZY_CALL(libsystemd, sd_bus_add_match, bus, slot, match, callback, userdata);
}
int sd_bus_add_object_vtable(sd_bus* bus, sd_bus_slot** slot, const char* path, const char* interface, const sd_bus_vtable* vtable, void* userdata)
{
    KIV_LAZY_CALL(libsystemd, sd_bus_add_object_vtable, bus, slot, path, interface, vtable, userdata);
}

int sd_bus_send(sd_bus* bus, sd_bus_message* m, uint64_t* cookie) { KIV_LAZY_CALL(libsystemd, sd_bus_send, bus, m, cookie); }
int sd_bus_call(sd_bus* bus, sd_bus_message* m, uint64_t usec, sd_bus_error* ret_error, sd_bus_message** reply)
{
    KIV_LAZY_CALL(libsystemd, sd_bus_call, bus, m, usec, ret_error, reply);
}
int sd_bus_call_method(sd_bus* bus, const char* destination, const char* path, const char* interface, const char* member, sd_bus_error* ret_error,
                       sd_bus_message** reply, const char* types, ...)
{
    KIV_LAZY_VARIADIC_CALL(libsystemd, sd_bus_call_methodv, types, bus, destination, path, interface, member, ret_error, reply, types);
}
int sd_bus_get_property_trivial(sd_bus* bus, const char* destination, const char* path, const char* interface, const char* member,
                                sd_bus_error* ret_error, char type, void* ret_ptr)
{
    KIV_LAZY_CALL(libsystemd, sd_bus_get_property_trivial, bus, destination, path, interface, member, ret_error, type, ret_ptr);
}
int sd_bus_emit_signal(sd_bus* bus, const char* path, const char* interface, const char* member, const char* types, ...)
{
    KIV_LAZY_VARIADIC_CALL(libsystemd, sd_bus_emit_signalv, types, bus, path, interface, member, types);
}
int sd_bus_reply_method_return(sd_bus_message* call, const char* types, ...)
{
    KIV_LAZY_VARIADIC_CALL(libsystemd, sd_bus_reply_method_returnv, types, call, types);
}

int sd_bus_message_new_method_return(sd_bus_message* call, sd_bus_message** m) { KIV_LAZY_CALL(libsystemd, sd_bus_message_new_method_return, call, m); }
int sd_bus_message_new_signal(sd_bus* bus, sd_bus_message** m, const char* path, const char* interface, const char* member)
{
    KIV_LAZY_CALL(libsystemd, sd_bus_message_new_signal, bus, m, path, interface, member);
}
sd_bus_message* sd_bus_message_unref(sd_bus_message* m) { KIV_LAZY_CALL(libsystemd, sd_bus_message_unref, m); }

int sd_bus_message_append(sd_bus_message* m, const char* types, ...) { KIV_LAZY_VARIADIC_CALL(libsystemd, sd_bus_message_appendv, types, m, types); }
int sd_bus_message_append_array(sd_bus_message* m, char type, const void* ptr, size_t size)
{
    KIV_LAZY_CALL(libsystemd, sd_bus_message_append_array, m, type, ptr, size);
}
int sd_bus_message_open_container(sd_bus_message* m, char type, const char* contents)
{
    KIV_LAZY_CALL(libsystemd, sd_bus_message_open_container, m, type, contents);
}
int sd_bus_message_close_container(sd_bus_message* m) { KIV_LAZY_CALL(libsystemd, sd_bus_message_close_container, m); }

int sd_bus_message_read(sd_bus_message* m, const char* types, ...) { KIV_LAZY_VARIADIC_CALL(libsystemd, sd_bus_message_readv, types, m, types); }
int sd_bus_message_read_array(sd_bus_message* m, char type, const void** ptr, size_t* size)
{
    KIV_LAZY_CALL(libsystemd, sd_bus_message_read_array, m, type, ptr, size);
}
int sd_bus_message_skip(sd_bus_message* m, const char* types) { KIV_LAZY_CALL(libsystemd, sd_bus_message_skip, m, types); }
int sd_bus_message_enter_container(sd_bus_message* m, char type, const char* contents)
{
    KIV_LAZY_CALL(libsystemd, sd_bus_message_enter_container, m, type, contents);
}
int sd_bus_message_exit_container(sd_bus_message* m) { KIV_LAZY_CALL(libsystemd, sd_bus_message_exit_container, m); }

void sd_bus_error_free(sd_bus_error* e) { KIV_LAZY_CALL(libsystemd, sd_bus_error_free, e); }
int sd_bus_error_is_set(const sd_bus_error* e) { KIV_LAZY_CALL(libsystemd, sd_bus_error_is_set, e); }
int sd_bus_error_set(sd_bus_error* e, const char* name, const char* message) { KIV_LAZY_CALL(libsystemd, sd_bus_error_set, e, name, message); }
}
