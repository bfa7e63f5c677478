// logind's inhibitor lock taken over the system bus with a D-Bus client of its own: one connection,
// the bus's Hello and one call of org.freedesktop.login1.Manager.Inhibit, whose reply carries the
// lock's descriptor. Every run takes the lock; a client of this size keeps libsystemd (and the five
// libraries it brings) out of a run that uses no other bus service. The bus is DBUS_SYSTEM_BUS_ADDRESS
// (its unix:path= and unix:abstract= entries, in turn) or the system's socket.
//   no bus there     => SysError "ENOENT: No such file or directory [connect(/run/dbus/system_bus_socket)]"
//   logind refuses   => SdBusCallError "<error name>: <message> [org.freedesktop.login1.Manager.Inhibit]"
#pragma once

#include <string>

namespace kiv::impl
{
// The lock lasts while the returned descriptor (close-on-exec) is open. what: e.g. "sleep"; mode "block".
int takeLogindInhibitorLock(const std::string& what, const std::string& who, const std::string& why);
}
