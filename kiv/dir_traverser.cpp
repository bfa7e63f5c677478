/*
 * Lists a folder through getdents64 and sorts its entries by kind for the callbacks. Both
 * traversal functions go through listFolder, which pulls entries from a FolderReader one at a time
 * and turns its SysError into a FileError naming the folder. An entry's name points into the
 * reader's buffer, so it has to be used or copied before the next entry is fetched.
 */
#include "kiv/dir_traverser.h"

#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kiv
{
namespace
{
// Large enough that a folder of a few thousand entries takes a handful of calls.
constexpr size_t readBufferSize = 64 * 1024;

template <class Function>
void listFolder(const PathString& folderPath, Function onEntry)
{
    std::optional<FolderReader> reader;
    try
    {
        reader.emplace(folderPath);
    }
    catch (const SysError& e)
    {
        throw FileError(formatFileMessage(L"Cannot open directory %x.", folderPath), e.toString());
    }
    for (;;)
    {
        std::optional<FolderReader::Entry> entry;
        try
        {
            entry = reader->next();
        }
        catch (const SysError& e)
        {
            throw FileError(formatFileMessage(L"Cannot read directory %x.", folderPath), e.toString());
        }
        if (!entry)
            return;
        // Called outside the try blocks, so that a SysError from a callback is not reported as a
        // failure to read the folder.
        onEntry(reader->fd(), *entry);
    }
}
}

FolderReader::FolderReader(const PathString& folderPath) :
    fd_(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (fd_ < 0)
        throw SysError(describeSystemError("open", errno));
}

FolderReader::FolderReader(int parentFd, const char* itemName) :
    fd_(::openat(parentFd, itemName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC))
{
    if (fd_ < 0)
        throw SysError(describeSystemError("openat", errno));
}

FolderReader::~FolderReader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::optional<FolderReader::Entry> FolderReader::next()
{
    for (;;)
    {
        // A new batch is fetched only when every record of the last one has been handed out.
        if (bufferPos_ >= bufferFill_)
        {
            if (!buffer_)
                buffer_ = std::make_unique_for_overwrite<char[]>(readBufferSize); // getdents64 fills what it returns
            const ssize_t filled = ::getdents64(fd_, buffer_.get(), readBufferSize);
            if (filled < 0)
                throw SysError(describeSystemError("getdents64", errno));
            if (filled == 0)
            {
                buffer_.reset(); // a finished reader may live on for its descriptor
                bufferFill_ = bufferPos_ = 0;
                return std::nullopt;
            }
            bufferFill_ = static_cast<size_t>(filled);
            bufferPos_ = 0;
        }

        const auto* record = reinterpret_cast<const dirent64*>(buffer_.get() + bufferPos_);
        // Records vary in length, so each one tells where the next begins. Moving on at once also
        // covers the entries skipped below.
        bufferPos_ += record->d_reclen;

        const char* name = record->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        // The record holds the name up to its first NUL; a NUL inside a name would cut it there and
        // leave the rest of the record behind the terminator.
        const size_t nameLength = ::strnlen(name, record->d_reclen - offsetof(dirent64, d_name));
        if (nameLength == 0)
            throw SysError(formatSystemErrorText("getdents64", L"", L"Folder contains an item without name."));
        // A length equal to the whole space means that no NUL was found, so the name cannot be
        // used as a C string.
        if (std::memchr(name, FILE_NAME_SEPARATOR, nameLength) || nameLength == record->d_reclen - offsetof(dirent64, d_name))
            throw SysError(formatSystemErrorText("getdents64", L"", L"Folder contains an item with an invalid name."));
        return Entry{name, record->d_type};
    }
}

void traverseFolder(const PathString& folderPath,
                    FunctionRef<void(const FileInfo&)> onFile,
                    FunctionRef<void(const FolderInfo&)> onFolder,
                    FunctionRef<void(const SymlinkInfo&)> onSymlink)
{
    listFolder(folderPath, [&](int folderFd, const FolderReader::Entry& entry) {
        unsigned char type = entry.type;
        // Folders need nothing beyond the listing; everything else needs its size or time.
        if (type == DT_DIR)
        {
            if (onFolder)
            {
                const PathString itemName(entry.name);
                onFolder({itemName, appendPath(folderPath, itemName)});
            }
            return;
        }
        // Spares the query when the kind is known and nobody wants it. DT_UNKNOWN has to go on, as
        // only fstatat can tell what it is.
        if (type == DT_LNK ? !onSymlink : (type != DT_UNKNOWN && !onFile))
            return;

        const PathString itemName(entry.name);
        struct stat info;
        if (::fstatat(folderFd, entry.name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        {
            // Saved first, because building the path and message may change errno.
            const int ec = errno;
            if (ec == ENOENT) // deleted since it was listed
                return;
            const PathString fullPath = appendPath(folderPath, itemName);
            throw FileError(formatFileMessage(L"Cannot read file attributes of %x.", fullPath), describeSystemError("fstatat", ec));
        }

        // From here the fresh mode decides, not the listed type: that type may be unknown, or the
        // item may have been replaced since. Whatever is neither link nor folder, such as a socket
        // or device, goes to onFile.
        if (S_ISLNK(info.st_mode))
        {
            if (onSymlink)
                onSymlink({itemName, appendPath(folderPath, itemName), info.st_mtim.tv_sec});
        }
        else if (S_ISDIR(info.st_mode))
        {
            if (onFolder)
                onFolder({itemName, appendPath(folderPath, itemName)});
        }
        else if (onFile)
            onFile({itemName, appendPath(folderPath, itemName), static_cast<uint64_t>(info.st_size), info.st_mtim.tv_sec});
    });
}

void traverseFolderNames(const PathString& folderPath, FunctionRef<void(std::string_view itemName)> onItem)
{
    // The view is valid only during the callback, which must copy a name it wants to keep.
    listFolder(folderPath, [&](int, const FolderReader::Entry& entry) { onItem(entry.name); });
}
}
