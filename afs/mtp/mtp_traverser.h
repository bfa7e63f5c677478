// The parallel traversal of a portable device: listing a folder together with one property request
// per child (names and details at once), a child's request again on its own when it failed, and the
// details again for a child whose first read lacked them, run as tasks on worker threads
// "MTP Traverser" over the device's one shared session, while every callback call happens on the
// calling thread. Subfolders are entered by object id, so only the base
// folders are resolved by path. Errors reach the callbacks as folder or item errors (the scheduler's
// rules, afs/traverser_scheduler.h).
//
//   child without any name          => skipped
//   child with an empty name        => the folder fails: "Folder contains an item without name. [...]"
//   child whose details fail        => read again by a task of its own; its failure is that child's item error
//   functional object below the root => not reported
#pragma once

#include "afs/abstract.h"

namespace mrq
{
void runMtpTraverser(const PathString& deviceName, const AbstractFileSystem::TraverserWorkload& workload, size_t parallelOps);
}
