// The local device's folder traversal: every folder is listed on a worker of the "Native Traverser"
// thread group (getdents64 on the open folder, then fstatat relative to it for each item that is not a
// folder), and every TraverserCallback call runs on the thread that called, one at a time; a callback
// that is callableFromReadingTask gets its folder's calls on the worker that read it instead (a
// followed link or an item whose query failed is then asked there too). File identities are inode
// numbers. Failures reach the callbacks, never the caller: a folder that cannot be
// opened or read goes to its callback's reportFolderError ("Cannot open directory %x.", "Cannot read
// directory %x."), an item that cannot be queried or a followed link that cannot be resolved to its
// folder's reportItemError with the item's name; the answer retries that step or leaves it out, and
// the rest of the tree is still read.
//
//   link followed, target a folder => onFolder(isFollowedSymlink) and its content
//   link followed, target a file   => onFile with the target's size, time and inode (isFollowedSymlink)
//   link followed, dangling        => reportItemError "Cannot resolve symbolic link %x."
//   link followed to a folder above it (or to the folder holding it)
//                                  => reportItemError "Cannot read directory %x." / "Endless recursion."
//   item deleted between listing and query => not reported
//   name "a\b"                     => an ordinary item
#pragma once

#include "afs/abstract.h"

#include <memory>
#include <utility>
#include <vector>

namespace mrq
{
// folders: native folder paths with the callback for each one's content.
void traverseNativeFolders(const std::vector<std::pair<PathString, std::shared_ptr<AFS::TraverserCallback>>>& folders,
                           size_t parallelOps);
}
