#include "kiv/file_times.h"

#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "kiv/time.h"

#include <acl/libacl.h>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <cwchar>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kiv
{
namespace
{
bool isNotSupported(int ec) { return ec == ENOTSUP || ec == EOPNOTSUPP; }

// ---- times

std::wstring describeModTime(const timespec& modTime)
{
    const TimeComp tc = getUtcTime(modTime.tv_sec);
    if (tc != TimeComp())
    {
        wchar_t buffer[128];
        const int length = std::swprintf(buffer, std::size(buffer), L"%d-%02d-%02d  %02d:%02d:%02d GMT",
                                         tc.year, tc.month, tc.day, tc.hour, tc.minute, tc.second);
        if (length > 0)
            return std::wstring(buffer, static_cast<size_t>(length));
    }
    return L"time_t(" + numberTo<std::wstring>(static_cast<int64_t>(modTime.tv_sec)) + L")";
}

[[noreturn]] void throwModTimeError(const PathString& path, const char* functionName, int ec, const timespec& modTime,
                                    const std::function<std::string()>& getFileSystem)
{
    std::wstring details = describeSystemError(functionName, ec);
    if (ec == EINVAL || ec == EOVERFLOW || ec == ERANGE) // the time itself was refused
    {
        constexpr time_t fatFirst = 315532800;  // 1980-01-01 00:00:00 UTC
        constexpr time_t fatLast = 4102444799; // 2099-12-31 23:59:59 UTC
        if ((modTime.tv_sec < fatFirst || modTime.tv_sec > fatLast) && isFatFileSystem(getFileSystem()))
            details += L"\nA FAT volume can only store dates from year 1980 to 2099!";
        details += L"\nModification time: " + describeModTime(modTime);
    }
    throw FileError(formatFileMessage(L"Cannot write modification time of %x.", path), details);
}

// ---- permissions

struct AclDeleter
{
    void operator()(acl_t acl) const { ::acl_free(acl); }
};
using AclPtr = std::unique_ptr<std::remove_pointer_t<acl_t>, AclDeleter>;

struct ItemPermissions
{
    struct stat st{};
    AclPtr accessAcl;  // null when the item or its file system has none
    AclPtr defaultAcl; // folders only
    std::vector<std::pair<std::string, std::string>> xattrs;
};

[[noreturn]] void throwSysError(const char* functionName, int ec) { throw SysError(describeSystemError(functionName, ec)); }

bool isAclAttribute(std::string_view name) { return name.starts_with("system.posix_acl_"); }

// Repeats a size query while the attribute set changes between the two calls; returns the failed
// call's error code, 0 on success.
template <class Query>
int readSized(Query query, std::string& buffer)
{
    for (;;)
    {
        const ssize_t needed = query(nullptr, 0);
        if (needed < 0)
            return errno;
        // A size of 0 asks for the size again: a value that grew in between would read as zeros.
        if (needed == 0)
        {
            buffer.clear();
            return 0;
        }
        buffer.assign(static_cast<size_t>(needed), '\0');
        const ssize_t length = query(buffer.data(), buffer.size());
        if (length >= 0)
        {
            buffer.resize(static_cast<size_t>(length));
            return 0;
        }
        if (errno != ERANGE)
            return errno;
    }
}

std::vector<std::pair<std::string, std::string>> readXattrs(const char* path, bool noFollow)
{
    std::string names;
    if (const int ec = readSized([&](char* buf, size_t size) { return noFollow ? ::llistxattr(path, buf, size) : ::listxattr(path, buf, size); },
                                 names))
    {
        if (isNotSupported(ec))
            return {};
        throwSysError(noFollow ? "llistxattr" : "listxattr", ec);
    }

    std::vector<std::pair<std::string, std::string>> xattrs;
    for (size_t pos = 0; pos < names.size();)
    {
        const std::string name = names.c_str() + pos;
        pos += name.size() + 1;
        if (name.empty() || isAclAttribute(name))
            continue;
        std::string value;
        if (const int ec = readSized([&](char* buf, size_t size) {
                return noFollow ? ::lgetxattr(path, name.c_str(), buf, size) : ::getxattr(path, name.c_str(), buf, size);
            }, value))
        {
            if (ec == ENODATA) // removed meanwhile
                continue;
            throwSysError(noFollow ? "lgetxattr" : "getxattr", ec);
        }
        xattrs.emplace_back(name, std::move(value));
    }
    return xattrs;
}

AclPtr readAcl(const char* path, acl_type_t type)
{
    AclPtr acl(::acl_get_file(path, type));
    if (!acl)
    {
        if (isNotSupported(errno))
            return nullptr;
        throwSysError(type == ACL_TYPE_ACCESS ? "acl_get_file(ACL_TYPE_ACCESS)" : "acl_get_file(ACL_TYPE_DEFAULT)", errno);
    }
    return acl;
}

ItemPermissions readPermissions(const PathString& path, LinkHandling linkHandling) // throw SysError
{
    const bool noFollow = linkHandling == LinkHandling::direct;
    ItemPermissions perms;
    if ((noFollow ? ::lstat(path.c_str(), &perms.st) : ::stat(path.c_str(), &perms.st)) != 0)
        throwSysError(noFollow ? "lstat" : "stat", errno);

    if (!S_ISLNK(perms.st.st_mode)) // a link has no ACL of its own
    {
        perms.accessAcl = readAcl(path.c_str(), ACL_TYPE_ACCESS);
        if (S_ISDIR(perms.st.st_mode))
            perms.defaultAcl = readAcl(path.c_str(), ACL_TYPE_DEFAULT);
    }
    perms.xattrs = readXattrs(path.c_str(), noFollow);
    return perms;
}

void writePermissions(const ItemPermissions& perms, const PathString& path, LinkHandling linkHandling) // throw SysError
{
    const bool noFollow = linkHandling == LinkHandling::direct;
    struct stat st{};
    if ((noFollow ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st)) != 0)
        throwSysError(noFollow ? "lstat" : "stat", errno);

    // First: a change of owner clears set-id bits and file capabilities, which come later.
    if (st.st_uid != perms.st.st_uid || st.st_gid != perms.st.st_gid)
        if ((noFollow ? ::lchown(path.c_str(), perms.st.st_uid, perms.st.st_gid) : ::chown(path.c_str(), perms.st.st_uid, perms.st.st_gid)) != 0)
            throwSysError(noFollow ? "lchown" : "chown", errno);

    if (!S_ISLNK(st.st_mode))
    {
        if (perms.accessAcl && ::acl_set_file(path.c_str(), ACL_TYPE_ACCESS, perms.accessAcl.get()) != 0 && !isNotSupported(errno))
            throwSysError("acl_set_file(ACL_TYPE_ACCESS)", errno);

        if (S_ISDIR(st.st_mode) && S_ISDIR(perms.st.st_mode))
        {
            if (perms.defaultAcl && ::acl_entries(perms.defaultAcl.get()) > 0)
            {
                if (::acl_set_file(path.c_str(), ACL_TYPE_DEFAULT, perms.defaultAcl.get()) != 0 && !isNotSupported(errno))
                    throwSysError("acl_set_file(ACL_TYPE_DEFAULT)", errno);
            }
            else if (::acl_delete_def_file(path.c_str()) != 0 && !isNotSupported(errno))
                throwSysError("acl_delete_def_file", errno);
        }
    }

    for (const auto& [name, value] : perms.xattrs)
        if ((noFollow ? ::lsetxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0)
                      : ::setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0)) != 0)
        {
            const int ec = errno;
            if (!isNotSupported(ec))
                throwSysError((std::string(noFollow ? "lsetxattr(" : "setxattr(") + name + ")").c_str(), ec);
        }

    // Last, so that the set-id and sticky bits survive the steps above; a link has no mode of its own.
    if (!S_ISLNK(st.st_mode) && !S_ISLNK(perms.st.st_mode) && ::chmod(path.c_str(), perms.st.st_mode & 07777) != 0)
        throwSysError("chmod", errno);
}
}

void setFileTime(const PathString& itemPath, const timespec& modTime, LinkHandling linkHandling)
{
    const timespec times[2] = {{.tv_sec = 0, .tv_nsec = UTIME_OMIT}, modTime};
    if (::utimensat(AT_FDCWD, itemPath.c_str(), times, linkHandling == LinkHandling::direct ? AT_SYMLINK_NOFOLLOW : 0) != 0)
    {
        const int ec = errno;
        throwModTimeError(itemPath, "utimensat", ec, modTime, [&] { return getFileSystemName(itemPath); });
    }
}

void setFileTimeByHandle(int fd, const timespec& modTime, const PathString& pathForMessages)
{
    const timespec times[2] = {{.tv_sec = 0, .tv_nsec = UTIME_OMIT}, modTime};
    if (::futimens(fd, times) != 0)
    {
        const int ec = errno;
        throwModTimeError(pathForMessages, "futimens", ec, modTime, [&] { return getFileSystemName(fd); });
    }
}

bool supportsPermissions(const PathString& folderPath)
{
    struct statfs fs{};
    if (::statfs(folderPath.c_str(), &fs) != 0)
    {
        const int ec = errno;
        throw FileError(formatFileMessage(L"Failed to determine file permission support for folder %x.", folderPath),
                        describeSystemError("statfs", ec));
    }
    // statfs magic numbers of FAT, exFAT, ISO 9660 and UDF
    constexpr long withoutPermissions[] = {0x4d44, 0x2011BAB0, 0x9660, 0x15013346};
    return std::find(std::begin(withoutPermissions), std::end(withoutPermissions), static_cast<long>(fs.f_type)) ==
           std::end(withoutPermissions);
}

void copyItemPermissions(const PathString& sourcePath, const PathString& targetPath, LinkHandling linkHandling)
{
    ItemPermissions perms;
    try
    {
        perms = readPermissions(sourcePath, linkHandling);
    }
    catch (const SysError& e)
    {
        throw FileError(formatFileMessage(L"Cannot read permissions of %x.", sourcePath), e.toString());
    }
    try
    {
        writePermissions(perms, targetPath, linkHandling);
    }
    catch (const SysError& e)
    {
        throw FileError(formatFileMessage(L"Cannot write permissions of %x.", targetPath), e.toString());
    }
}
}
