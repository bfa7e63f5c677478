// The walks of the main window's selection functions over comparison items: whether a selection
// holds an item with something to do, what a synchronisation of the selection touches, and a side's
// file descriptors with their temporary local copies. The items are the model's, alive for the call;
// nothing fails.
//
//   an equal folder holding one nested file to create         => includes a non-equal item
//   a moved file selected alone                               => the file and its move partner
//   a file on the null device or on a server, not yet copied  => collected for a temporary copy
#pragma once

#include "base/file_descriptor.h"
#include "base/file_hierarchy.h"
#include "base/ops/temp_copies.h"

#include <optional>
#include <set>
#include <vector>

namespace mrq
{
// Every item and everything below a folder whose own operation is equal; stops at the first item
// that is not equal (inactive items count like all others).
bool selectionIncludesNonEqualItem(const std::vector<FileSystemObject*>& selection);

struct PartialSyncItems
{
    std::vector<FolderPair*> folders;
    std::vector<FilePair*> files;
    std::vector<SymlinkPair*> symlinks;
};
// Every selected item, everything inside a selected folder at any depth and the partner of each
// moved file, each once; the order within a list carries no meaning.
PartialSyncItems expandSelectionForPartialSync(const std::vector<FileSystemObject*>& selection);

// A file's version on that side; none for folders, links and a file missing there.
template <SelectSide side>
std::optional<FileDescriptor> extractFileDescriptor(const FileSystemObject& item);

// The path of the item's temporary local copy on that side; empty where there is none (also for
// folders and links).
template <SelectSide side>
PathString getTempLocalPath(const FileSystemObject& item, const TempFileBuffer& buffer);

// Adds the files of the selection on that side that need a temporary local copy: those not on a
// local device with a native path and not yet copied.
template <SelectSide side>
void collectNonNativeFiles(const std::vector<FileSystemObject*>& selection, const TempFileBuffer& buffer,
                           std::set<FileDescriptor>& workLoad);
}
