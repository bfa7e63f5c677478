/*
 * Reads the host key text and appends single lines to it with plain POSIX calls. An update holds a
 * LockedFile from before the read until after the write, so the callback judges the same text that
 * is then extended and written back whole. Plain reads take no lock and rely on the file being
 * replaced rather than edited in place. Failures of both paths leave as kiv::SysError.
 */
#include "afs/sftp/sftp_known_hosts.h"

#include "kiv/file_error.h"
#include "kiv/file_io.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace mrq
{
namespace
{
[[noreturn]] void throwFileSysError(const wchar_t* message, const kiv::PathString& path, const char* functionName, int ec)
{
    throw kiv::SysError(kiv::replaceCopy(kiv::translate(message), std::wstring(L"%x"), kiv::quotePath(path)) + L" " +
                        kiv::describeSystemError(functionName, ec));
}

std::string readAll(int fd, const kiv::PathString& path)
{
    std::string text;
    char block[16384];
    for (;;)
    {
        const ssize_t n = ::read(fd, block, sizeof(block));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throwFileSysError(L"Cannot read file %x.", path, "read", errno);
        if (n == 0)
            return text;
        text.append(block, static_cast<size_t>(n));
    }
}

// An exclusive lock of the file now under the path. A writer that held the lock before us may have
// replaced the file meanwhile: then the lock we got is on the old file, and we lock the new one.
class LockedFile
{
public:
    // Returns only once the descriptor and the path name the same file; every failed attempt
    // closes its descriptor first, since the destructor does not run when a constructor throws.
    explicit LockedFile(const kiv::PathString& path)
    {
        for (;;)
        {
            fd_ = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
            if (fd_ < 0)
                throwFileSysError(L"Cannot open file %x.", path, "open", errno);
            int rv = 0;
            while ((rv = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR)
                ;
            if (rv != 0)
            {
                // Saved first because close may overwrite errno.
                const int ec = errno;
                ::close(fd_);
                throwFileSysError(L"Cannot open file %x.", path, "flock", ec);
            }
            struct stat locked{};
            struct stat current{};
            // Device and inode together identify a file. If the path has vanished, stat fails and
            // the next round creates the file again through O_CREAT.
            if (::fstat(fd_, &locked) == 0 && ::stat(path.c_str(), &current) == 0 && locked.st_dev == current.st_dev &&
                locked.st_ino == current.st_ino)
                return;
            ::close(fd_);
        }
    }
    ~LockedFile() { ::close(fd_); } // ends the lock
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    int get() const { return fd_; }

private:
    int fd_ = -1;
};
}

std::string readKnownHostsFile(const kiv::PathString& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        if (errno == ENOENT)
            return {};
        throwFileSysError(L"Cannot open file %x.", path, "open", errno);
    }
    // Closes the descriptor even when readAll throws.
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    return readAll(fd, path);
}

void updateKnownHostsFile(const kiv::PathString& path, const std::function<std::optional<std::string>(const std::string& text)>& lineToAdd)
{
    const LockedFile locked(path);
    std::string text = readAll(locked.get(), path);
    const std::optional<std::string> line = lineToAdd(text);
    if (!line || line->empty())
        return;
    // Keeps an unterminated last line from merging with the new one: "a" plus "b" gives "a\nb\n".
    if (!text.empty() && !text.ends_with('\n'))
        text += '\n';
    text += *line;
    text += '\n';
    try
    {
        kiv::setFileContent(path, text, nullptr, 0600);
    }
    catch (const kiv::FileError& e)
    {
        // Callers expect SysError, so the FileError text is flattened, each blank-line break
        // becoming one space.
        throw kiv::SysError(kiv::replaceCopy(e.toString(), std::wstring(L"\n\n"), std::wstring(L" ")));
    }
}
}
