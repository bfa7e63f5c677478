// FAT volumes keep a short (8.3) alias beside each long name, and the vfat driver finds an item by
// either. A name that is only another item's alias therefore finds that item: creating or renaming
// something to it fails as existing, and a replacing rename would replace that other item (which keeps
// its long name). The fix moves the other item aside under a temporary 8.3 name for the time of the
// operation and back afterwards; it then gets a new alias of its own.
//
//   "/fat/FILEWI~1.TXT" beside "/fat/FileWithLongName.txt" => clash with "/fat/FileWithLongName.txt"
//   "/fat/filewithlongname.TXT"                            => none: that is the item's own name to FAT
//   a path on another file system, or naming nothing       => none
#pragma once

#include "kiv/path_string.h"

#include <functional>
#include <optional>
#include <string_view>

namespace kiv
{
// The path of the other item whose short alias the path's item name is; none without such a clash.
std::optional<PathString> findShortNameClash(const PathString& path); // throw SysError

// A name in the 8.3 pattern for the item set aside: at most 4 characters of the name's base, the tag,
// and the extension cut to 3 characters.
//   ("FILEWI~1.TXT", "3fa2") => "FILE3fa2.TXT"     ("AB~1", "3fa2") => "AB~13fa2"     ("X~1.JPEG", "3fa2") => "X~13fa2.JPE"
PathString makeTemp8dot3Name(std::string_view itemName, std::string_view tag);

// Moves the item of the long-name path (found for the clashing path) to a temporary 8.3 name beside it
// for the object's lifetime.
class ShortNameClashFix
{
public:
    ShortNameClashFix(const PathString& clashingPath, const PathString& longNamePath); // throw SysError
    ~ShortNameClashFix(); // moves the item back; a failure only goes to the extra log
    ShortNameClashFix(const ShortNameClashFix&) = delete;
    ShortNameClashFix& operator=(const ShortNameClashFix&) = delete;

private:
    const PathString longNamePath_;
    PathString tempPath_;
};

// After an operation failed as existing at targetPath: where the target's name is only another item's
// alias, runs it once more with that item set aside and returns true; false where there is no such
// clash, and the caller's error stands. Where the clash cannot be read or the item not set aside, the
// FileError has the caller's failureMessage (naming the operation's item) and the system's details.
bool retryWithShortNameClashFixed(const PathString& targetPath, const std::function<void()>& operation,
                                  const std::wstring& failureMessage); // throw FileError, or what operation throws
}
