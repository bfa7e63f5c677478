// Moving or renaming one local item (file, folder or link) within one file system, by a single
// rename. Refusals come back as the error type the caller acts on: ErrorTargetExisting when the
// target exists and may not be replaced, ErrorMoveUnsupported when the move would cross file systems,
// FileError for anything else; the message is makeMoveErrorMessage's.
//
//   /d/a.txt -> /d/b.txt   => "Cannot rename "/d/a.txt" to "b.txt"."
//   /d/a.txt -> /e/a.txt   => "Cannot move\n"/d/a.txt" to\n"/e/a.txt"." (as the translation places the lines)
#pragma once

#include "kiv/path_string.h"

#include <string>

namespace kiv
{
// Without replaceExisting an existing target is never overwritten, also when another process creates
// it in the same instant. A rename that changes only the case of a name on a file system that ignores
// case goes through a temporary name, so that it is not mistaken for an existing target. A target
// that is a hard link of the source is an existing target like any other: replaced, only its name
// stays; else ErrorTargetExisting. On FAT a target name that is only the short alias of another item
// is free for the move: that item goes aside meanwhile (short_name_clash.h) and keeps its content.
void moveAndRename(const PathString& pathFrom, const PathString& pathTo, bool replaceExisting); // throw ErrorTargetExisting, ErrorMoveUnsupported, FileError

// One rename with the error handling above, no case handling.
void moveAndRenameImpl(const PathString& pathFrom, const PathString& pathTo, bool replaceExisting); // throw ErrorTargetExisting, ErrorMoveUnsupported, FileError

// A second name for an existing file (the file itself, a link is not followed). What the file system
// cannot link (another file system, none of hard links, too many links) is ErrorMoveUnsupported, so
// the caller copies instead; an existing name is ErrorTargetExisting.
//   "Cannot create hard link %x to %y." (%x the new name, %y the file), details naming "linkat"
void createHardLink(const PathString& existingFilePath, const PathString& linkPath); // throw ErrorTargetExisting, ErrorMoveUnsupported, FileError

// "Cannot rename %x to %y." (%y the new name only) when both paths share their folder, else
// "Cannot move %x to %y." with each path on a line of its own.
std::wstring makeMoveErrorMessage(const PathString& pathFrom, const PathString& pathTo);
}
