// Listing of one local folder's direct children, without recursion: each child goes to the callback of
// its kind (file, folder or symbolic link, a link never being followed), in the order the system lists
// them. Listings fail with FileError naming the folder; FolderReader, the layer underneath, raises
// SysError. Names that could change what a path means (empty, ".", "..", or holding '/' or NUL) are
// refused, never joined into a path.
//
//   traverseFolder("/a/", ...)   => full paths "/a/x", not "/a//x"
//   a link to a folder           => on-symlink only; skipped when that callback is empty
#pragma once

#include "kiv/function_ref.h"
#include "kiv/path_string.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace kiv
{
struct FileInfo
{
    PathString itemName;
    PathString fullPath;
    uint64_t fileSize = 0;
    int64_t modTime = 0; // seconds since 1970-01-01 UTC, rounded down
};

struct FolderInfo
{
    PathString itemName;
    PathString fullPath;
};

struct SymlinkInfo
{
    PathString itemName;
    PathString fullPath;
    int64_t modTime = 0; // of the link itself
};

// Any callback may be empty: items of that kind are then skipped. A callback's exception passes
// through unchanged once the listing is closed; items already delivered stay delivered.
void traverseFolder(const PathString& folderPath,
                    FunctionRef<void(const FileInfo&)> onFile,
                    FunctionRef<void(const FolderInfo&)> onFolder,
                    FunctionRef<void(const SymlinkInfo&)> onSymlink); // throw FileError

// Only the names, with no query per item; the same errors as traverseFolder.
void traverseFolderNames(const PathString& folderPath, FunctionRef<void(std::string_view itemName)> onItem); // throw FileError

// One open folder whose entries are read in large batches (getdents64). The descriptor serves
// *at() calls relative to the folder.
class FolderReader
{
public:
    // A link as the folder path is followed.
    explicit FolderReader(const PathString& folderPath); // throw SysError
    // A child of an open folder, never through a link: a link or non-folder fails with ELOOP/ENOTDIR.
    FolderReader(int parentFd, const char* itemName); // throw SysError
    ~FolderReader();
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;

    int fd() const { return fd_; }

    struct Entry
    {
        const char* name;  // valid until the next call
        unsigned char type; // DT_DIR, DT_REG, DT_LNK, ..., or DT_UNKNOWN when the file system does not tell
    };
    // The next entry, "." and ".." skipped; none at the end of the folder.
    std::optional<Entry> next(); // throw SysError

private:
    int fd_ = -1;
    std::unique_ptr<char[]> buffer_;
    size_t bufferFill_ = 0;
    size_t bufferPos_ = 0;
};
}
