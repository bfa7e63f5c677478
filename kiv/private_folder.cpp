#include "kiv/private_folder.h"

#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kiv
{
namespace
{
[[noreturn]] void throwCreateError(const PathString& path, const char* functionName, int ec)
{
    const std::wstring msg = replaceCopy(translate(L"Cannot create directory %x."), L"%x", quotePath(path));
    if (ec == EEXIST)
        throw ErrorTargetExisting(msg, describeSystemError(functionName, ec));
    throw FileError(msg, describeSystemError(functionName, ec));
}
}

void createPrivateDirectory(const PathString& path)
{
    // mkdir never follows a link at the name and fails on anything already there, so the folder
    // that we then open is the one we made.
    if (::mkdir(path.c_str(), S_IRWXU) != 0)
        throwCreateError(path, "mkdir", errno);

    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
    {
        const int ec = errno;
        ::rmdir(path.c_str());
        throwCreateError(path, "open", ec);
    }
    // the umask may have taken bits away, never added any; this sets exactly rwx for the owner
    const int rv = ::fchmod(fd, S_IRWXU);
    const int ec = errno;
    ::close(fd);
    if (rv != 0)
    {
        ::rmdir(path.c_str());
        throwCreateError(path, "fchmod", ec);
    }
}

void setFileReadOnly(const PathString& filePath)
{
    struct stat st = {};
    if (::lstat(filePath.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        ::chmod(filePath.c_str(), st.st_mode & 07777 & ~(S_IWUSR | S_IWGRP | S_IWOTH));
}
}
