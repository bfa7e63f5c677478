// Gives memory back to the system. releaseFreedMemory hands the free memory of every allocation arena
// back: memory freed on one thread stays with the arena of the thread that allocated it, so after a
// large structure made on worker threads is gone, the process would otherwise keep its pages for the
// rest of the run. leaveToProcessEnd is for a structure the process is about to give back by ending:
// freeing it item by item (a tree of a million items: 0.1-0.2 s) returns nothing the end would not.
#pragma once

#include <memory>

namespace kiv
{
void releaseFreedMemory() noexcept;

// Keeps the object, never destroyed, until the process ends; in a sanitizer build it is destroyed
// here, so the leak checks still see everything freed. Only for what needs no destructor's effects
// (no files, locks or threads), and only where the process ends next.
void leaveToProcessEnd(std::shared_ptr<const void> object) noexcept;
}
