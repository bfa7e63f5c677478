// Read-only questions about local items and volumes: what kind of item a path names (a symbolic link
// is reported as such, never followed), whether it exists and which ancestor does when it does not,
// file size, free space, the file system's name, link targets, final paths, file ids and the
// temporary folder. Functions ending in Impl raise SysError with the text of the failed system call;
// the others raise FileError with a message naming the item and that text as details.
//
//   /a/b/c with /a a folder and /a/b missing => getItemTypeIfExistsImpl gives the path /a
//   /a/f.txt/x with /a/f.txt a file            => error: The name "f.txt" is already used by another item.
//   /forbidden/x (no search permission)        => error, never "missing"
#pragma once

#include "kiv/path_string.h"
#include "kiv/unbuffered_load.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct stat;

namespace kiv
{
enum class ItemType
{
    file = 0, // also any other item that is neither folder nor link (device, pipe, socket)
    folder = 1,
    symlink = 2, // dangling links and links to folders alike
};

// The item itself (lstat): a link is a link whatever it points to. SysErrorCode carries errno.
ItemType getItemTypeImpl(const PathString& itemPath);
ItemType getItemType(const PathString& itemPath);

// The item's type, or the path of the deepest existing ancestor when the item does not exist. Only
// "not found", confirmed by the parent's listing, means missing; denied access, a parent that is a
// file and an item that is listed but cannot be queried are errors.
std::variant<ItemType, PathString> getItemTypeIfExistsImpl(const PathString& itemPath);
std::optional<ItemType> getItemTypeIfExists(const PathString& itemPath);

// Size of a file in bytes; links are followed.
uint64_t getFileSize(const PathString& filePath);

// Bytes available to the calling user on the volume holding the path (which need not exist: its
// deepest existing ancestor counts). A full volume gives 0; -1 only when the file system reports no
// capacity at all (such as /proc or a tmpfs without size limit).
int64_t getFreeDiskSpace(const PathString& path);

// The file system's type as the mount table names it ("ext4", "vfat", "tmpfs", ...); empty when it
// cannot be told. Never fails.
std::string getFileSystemName(const PathString& path);
std::string getFileSystemName(int fileDescriptor);

// FAT family, ASCII letters without case: "fat", "vfat", "msdos", "fat32", "exfat".
bool isFatFileSystem(std::string_view fileSystemName);
// FAT proper, whose files hold less than 4 GiB: the family above but exFAT.
bool limitsFilesTo4GiB(std::string_view fileSystemName);

// The details of a write the system refused. Where a FAT volume refused a file for its size (EFBIG),
// they say so, as the system's text alone does not.
//   ("write", EFBIG, "vfat") => "EFBIG: File too large [write]\nFAT volumes cannot store files larger than 4 gigabytes."
//   ("write", EFBIG, "exfat"), ("write", ENOSPC, "vfat") => the system's text alone
std::wstring describeWriteError(std::string_view functionName, int errorCode, std::string_view fileSystemName);
// The same for the file open for writing as fileDescriptor.
std::wstring describeWriteErrorOfFile(std::string_view functionName, int errorCode, int fileDescriptor);
// FileError with formatFileMessage(text, itemPath) and those details.
[[noreturn]] void throwWriteError(const wchar_t* text, const PathString& itemPath, std::string_view functionName, int errorCode,
                                  int fileDescriptor);

// Whether the source holds holes (fewer blocks allocated than its size) and the target's volume can
// keep them. Never fails: an answer that cannot be had is false.
bool canCopyAsSparse(const struct stat& sourceInfo, int targetFileDescriptor);
bool canCopyAsSparse(const PathString& sourcePath, const PathString& targetPath);

// A link as stored, with the link's own times.
struct SymlinkRawContent
{
    PathString targetPath; // the stored text, relative or absolute, unchanged
    timespec accessTime{};
    timespec modTime{};
    timespec changeTime{};
};
SymlinkRawContent getSymlinkTarget(const PathString& linkPath); // throw SysError

// The item's absolute path with every link followed and no "." or ".." left.
PathString getResolvedFilePath(const PathString& itemPath); // throw SysError

// Identity of an item: its device and inode. Two paths name the same item exactly when their ids
// are equal.
struct FileId
{
    uint64_t deviceId = 0;
    uint64_t inode = 0;

    bool empty() const { return deviceId == 0 && inode == 0; }
    friend bool operator==(const FileId&, const FileId&) = default;
};
FileId makeFileId(const struct stat& itemInfo);
FileId getFileId(const PathString& itemPath); // the item itself, a link not followed; throw FileError
// The item the path leads to, every link followed; none when it or a parent folder is missing.
std::optional<FileId> getFollowedFileIdIfExists(const PathString& itemPath); // throw FileError

// The message of a file error: translate(text) with "%x" (and "%y") replaced in one pass, so that a
// path that itself holds "%y" stays as it is. Paths are quoted; prepared texts are taken as they are.
//   L"Cannot delete file %x.", "/a" => L"Cannot delete file \"/a\"."
std::wstring formatFileMessage(const wchar_t* text, const PathString& itemPath);
std::wstring formatFileMessage(const wchar_t* text, const std::wstring& textX, const std::wstring& textY);
// FileError with formatFileMessage(text, itemPath) and the failed call as details.
[[noreturn]] void throwFileError(const wchar_t* text, const PathString& itemPath, std::string_view functionName, int errorCode);

// The whole content of a small file such as those of /proc, /sys and /etc, read to its end (those
// files report no size).
std::string readSmallFileImpl(const PathString& filePath); // throw SysErrorCode (open, read)

// $TMPDIR when it is an absolute path, else /tmp; without a trailing separator.
PathString getTempFolderPath();

// Passes half of each count to the wrapped callback, so that a transfer reporting every byte twice
// (once read, once written) sums to its size; over any split of the counts the callback receives
// exactly half of the total, rounded down.
//   counts 1, 1, 1, 1 => reported 0, 1, 0, 1
class IOCallbackDivider
{
public:
    IOCallbackDivider(const IoCallback& notifyUnbufferedIO, int64_t& totalBytesNotified) :
        notifyUnbufferedIO_(notifyUnbufferedIO), totalBytesNotified_(totalBytesNotified) {}

    void operator()(int64_t bytesDelta)
    {
        if (notifyUnbufferedIO_)
            notifyUnbufferedIO_((totalBytesNotified_ + bytesDelta) / 2 - totalBytesNotified_ / 2);
        totalBytesNotified_ += bytesDelta;
    }

private:
    const IoCallback& notifyUnbufferedIO_;
    int64_t& totalBytesNotified_;
};
}
