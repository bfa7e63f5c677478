#include "kiv/file_flush.h"

#include "kiv/file_access.h"
#include "kiv/file_path.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace kiv
{
namespace
{
void flushFileSystemOf(const PathString& filePath)
{
    const std::optional<PathString> folderPath = getParentFolderPath(filePath);
    const int folderFd = ::open(folderPath ? folderPath->c_str() : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        throwFileError(L"Cannot write file %x.", filePath, "open", errno);
    const int rv = ::syncfs(folderFd);
    const int ec = errno;
    ::close(folderFd);
    if (rv != 0)
        throwFileError(L"Cannot write file %x.", filePath, "syncfs", ec);
}
}

void flushFileToDisk(const PathString& filePath)
{
    // Any access mode serves fsync; write access is asked only when reading is not allowed.
    constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(filePath.c_str(), O_RDONLY | flags);
    if (fd < 0 && errno == EACCES)
        fd = ::open(filePath.c_str(), O_WRONLY | flags);
    if (fd < 0 && errno == EACCES)
        return flushFileSystemOf(filePath);
    if (fd < 0)
        throwFileError(L"Cannot write file %x.", filePath, "open", errno);

    const int rv = ::fsync(fd);
    const int ec = errno;
    ::close(fd);
    if (rv != 0 && ec != EINVAL) // EINVAL: a file system that cannot flush a file has nothing pending
        throwFileError(L"Cannot write file %x.", filePath, "fsync", ec);
}
}
