// Reading folder trees of one cloud location on the "Gdrive Traverser" workers: each folder listing and
// each shortcut's target is a task; a folder whose complete listing is in the account's cached tree and
// a target the tree knows cost no request. Every callback runs on the calling thread. A task's failure
// is a FileError put to the callback of its folder (folder error) or, for a shortcut, of the folder that
// holds it (item error naming the shortcut); retry runs the task again before everything queued.
//
//   a listing with a nameless item          => folder error: "Folder contains an item without name."
//   shortcut -> shortcut                    => item error: "Google Drive Shortcut points to another Shortcut."
//   shortcut -> a folder above it (a loop)  => item error: "Google Drive Shortcut points to one of its parent folders."
#pragma once

#include "afs/abstract.h"
#include "afs/gdrive/gdrive_paths.h"

namespace mrq
{
// parallelOps >= 1; an empty workload starts no worker.
void runGdriveTraversal(const GdriveLogin& login, const AbstractFileSystem::TraverserWorkload& workload, size_t parallelOps);
}
