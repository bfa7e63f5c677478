// FAT volumes keep a short (8.3) alias beside each long name, and the vfat driver finds an item by
// either. A name that is only another item's alias therefore finds that item: creating or renaming
// something to it fails as existing, and a replacing rename would replace that other item (which keeps
// its long name). The fix moves the other item aside under a temporary 8.3 name only for the step
// that needs the name (a rename, a folder's creation) and back right after it; the item then gets a
// new alias of its own. The vfat driver also drops a name's trailing dots and ignores ASCII letter
// case: a name that is the item's own long name that way is no alias, and its error stands.
//
//   "/fat/FILEWI~1.TXT" beside "/fat/FileWithLongName.txt" => clash with "/fat/FileWithLongName.txt"
//   "/fat/filewithlongname.TXT", "/fat/FileWithLongName.txt." => none: that is the item's own name to FAT
//   a path on another file system, or naming nothing       => none
#pragma once

#include "kiv/path_string.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kiv
{
// The path (by its long name) of the other item whose short name the path's item name is, read with
// the driver's VFAT_IOCTL_READDIR_BOTH; none without such a clash, and none where the driver refuses
// that call.
std::optional<PathString> findShortNameClash(const PathString& path); // throw SysError
// The same for an operation on the path: a failure to read the folder is a FileError with the
// operation's failureMessage and the system's details.
std::optional<PathString> findShortNameClash(const PathString& path, const std::wstring& failureMessage); // throw FileError

// A name in the 8.3 pattern for the item set aside: at most 4 characters of the name's base, the tag,
// and the extension cut to 3 characters.
//   ("FILEWI~1.TXT", "3fa2") => "FILE3fa2.TXT"     ("AB~1", "3fa2") => "AB~13fa2"     ("X~1.JPEG", "3fa2") => "X~13fa2.JPE"
PathString makeTemp8dot3Name(std::string_view itemName, std::string_view tag);

// Runs the step with the other item (otherItemPath, found for the clashing path) moved to a temporary
// 8.3 name beside it, and moves it back right after the step, also when the step fails. The extra log
// names the temporary name before the step, so that a crash in between leaves a trace. A failure to
// move it aside or back is a FileError with the operation's failureMessage; after a failed move back
// its details name the item and the name it has now (and the step's own error, where it failed too).
void runWithOtherItemAside(const PathString& clashingPath, const PathString& otherItemPath, const std::function<void()>& step,
                           const std::wstring& failureMessage); // throw FileError, or what step throws

// After an operation failed as existing at targetPath: where the target's name is only another item's
// alias, runs it once more with that item set aside and returns true; false where there is no such
// clash, and the caller's error stands. failureMessage names the operation's item in its FileErrors.
bool retryWithShortNameClashFixed(const PathString& targetPath, const std::function<void()>& operation,
                                  const std::wstring& failureMessage); // throw FileError, or what operation throws
}
