// Gives the free memory of every allocation arena back to the system. Memory freed on one thread stays
// with the arena of the thread that allocated it, so after a large structure made on worker threads
// is gone, the process would otherwise keep its pages for the rest of the run.
#pragma once

namespace kiv
{
void releaseFreedMemory() noexcept;
}
