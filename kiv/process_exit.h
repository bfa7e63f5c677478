// The hard end of the own process. Nothing runs on the way out: no destructors, no exit handlers, no
// shutdown callbacks (callers that want those run them first), and buffered output that was not
// flushed is lost. It cannot fail in a way the caller sees.
#pragma once

#include <cstdint>

namespace kiv
{
// Ends the process with the exit code; the parent sees its low 8 bits, as with every Linux exit
// status (4 => 4, 256 => 0). All threads end with it.
[[noreturn]] void terminateProcess(uint32_t exitCode);
}
