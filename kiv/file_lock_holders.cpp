/*
 * Finds which processes hold a file by comparing its device and inode numbers with what /proc
 * reports, so a holder is found whichever path it used. The lock table is read once for the whole
 * system; then each process folder is checked for a lock, an open descriptor or a mapping, and the
 * matching process ids are turned into text at the end. A process whose details cannot be read
 * counts as no match, so the scan goes on. A SysError from the scan itself stops in
 * getLockingProcesses(), which leaves describeLockedFile() with the caller's own text.
 */
#include "kiv/file_lock_holders.h"

#include "kiv/dir_traverser.h"
#include "kiv/file_access.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <fcntl.h>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace kiv
{
namespace
{
// The device is kept as two numbers because /proc/locks and /proc/<pid>/maps print it that way, in
// hexadecimal, followed by a decimal inode.
struct FileKey
{
    unsigned major;
    unsigned minor;
    uint64_t inode;
};

bool isSameFile(const struct stat& info, const FileKey& key)
{
    return ::major(info.st_dev) == key.major && ::minor(info.st_dev) == key.minor && info.st_ino == key.inode;
}

// Contents of a /proc file; empty when it cannot be read (the process has ended, access denied).
std::string readProcFile(const std::string& path)
{
    try
    {
        return readSmallFileImpl(PathString(path.c_str(), path.size()));
    }
    catch (const SysError&)
    {
        return {};
    }
}

// Each line is handed over as its own std::string, so that callers can pass c_str() to sscanf. The
// callback cannot end the loop early.
template <class Function>
void forEachLine(const std::string& text, Function onLine)
{
    split(text, '\n', [&](std::string_view line) {
        if (!line.empty())
            onLine(std::string(line));
    });
}

// /proc/locks: "1: POSIX  ADVISORY  WRITE 1234 08:01:5678 0 EOF": the owner's process id stands right
// before the file's device and inode ("->" after the number marks a blocked waiter; a lock of an open
// file description may show -1 as its owner).
std::set<pid_t> getLockOwners(const FileKey& key)
{
    std::set<pid_t> owners;
    forEachLine(readProcFile("/proc/locks"), [&](const std::string& line) {
        std::istringstream fields(line);
        std::string previous;
        for (std::string field; fields >> field; previous = field)
        {
            unsigned major = 0;
            unsigned minor = 0;
            uint64_t inode = 0;
            int consumed = 0;
            // The field must match to its last character: "08:01:5678" gives 8, 1, 5678 and
            // consumed = 10, its full length. %n does not add to the count of 3.
            if (std::sscanf(field.c_str(), "%x:%x:%" SCNu64 "%n", &major, &minor, &inode, &consumed) == 3 &&
                static_cast<size_t>(consumed) == field.size())
            {
                if (!previous.empty() && isDigitString(previous) && major == key.major && minor == key.minor && inode == key.inode)
                    owners.insert(stringTo<pid_t>(previous));
                break;
            }
        }
    });
    return owners;
}

bool hasOpenDescriptor(const std::string& procDir, const FileKey& key)
{
    try
    {
        FolderReader fds(PathString((procDir + "/fd").c_str()));
        while (const std::optional<FolderReader::Entry> entry = fds.next())
        {
            struct stat info;
            // Follows the descriptor's link to the open file itself.
            if (::fstatat(fds.fd(), entry->name, &info, 0) == 0 && isSameFile(info, key))
                return true;
        }
    }
    catch (const SysError&) {} // ended meanwhile, or another user's process
    return false;
}

// "7f2c...-7f2c... r-xp 00000000 08:01 1234   /usr/bin/x": a running program or a mapped file.
bool hasMapping(const std::string& procDir, const FileKey& key)
{
    bool found = false;
    forEachLine(readProcFile(procDir + "/maps"), [&](const std::string& line) {
        unsigned major = 0;
        unsigned minor = 0;
        uint64_t inode = 0;
        // The address range, permissions and offset are skipped. Later lines still arrive after a
        // match, so !found keeps them from overwriting it. Inode 0 marks memory without a file
        // behind it.
        if (!found && std::sscanf(line.c_str(), "%*s %*s %*s %x:%x %" SCNu64, &major, &minor, &inode) == 3)
            found = major == key.major && minor == key.minor && inode == key.inode && inode != 0;
    });
    return found;
}

// "name [/path/to/program]", or the name alone when the program's path cannot be read; empty when
// the process has ended.
PathString describeProcess(const std::string& procDir)
{
    std::string name = readProcFile(procDir + "/comm");
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
        name.pop_back();
    if (name.empty())
        return {};

    PathString description(name.c_str(), name.size());
    char image[4096];
    // readlink() adds no terminator and cuts a long path silently, so a result that fills the
    // buffer is treated as unknown.
    const ssize_t length = ::readlink((procDir + "/exe").c_str(), image, sizeof(image));
    if (length > 0 && static_cast<size_t>(length) < sizeof(image))
    {
        description += " [";
        description.append(image, static_cast<size_t>(length));
        description += ']';
    }
    return description;
}
}

std::vector<PathString> getLockingProcessesImpl(const PathString& filePath, bool includeSelf)
{
    struct stat fileInfo;
    // stat() follows links: for a symbolic link, the holders of the file it leads to are sought.
    if (::stat(filePath.c_str(), &fileInfo) != 0)
        throw SysError(describeSystemError("stat", errno));
    const FileKey key{::major(fileInfo.st_dev), ::minor(fileInfo.st_dev), static_cast<uint64_t>(fileInfo.st_ino)};

    const std::set<pid_t> lockOwners = getLockOwners(key);
    const pid_t self = ::getpid();

    // Sorted by process id, which gives the descriptions their order.
    std::set<pid_t> holders;
    FolderReader processes(PathString("/proc"));
    while (const std::optional<FolderReader::Entry> entry = processes.next())
    {
        const std::string_view name(entry->name);
        // /proc also has entries that are not processes, such as "meminfo" or "self".
        if (!isDigitString(name))
            continue;
        const pid_t pid = stringTo<pid_t>(name);
        if (!includeSelf && pid == self)
            continue;
        const std::string procDir = "/proc/" + std::string(name);
        // Cheapest test first: a known lock owner needs no look into its folder.
        if (lockOwners.contains(pid) || hasOpenDescriptor(procDir, key) || hasMapping(procDir, key))
            holders.insert(pid);
    }

    std::vector<PathString> descriptions;
    // A process that ended since the scan has no name left and is dropped.
    for (const pid_t pid : holders)
        if (PathString description = describeProcess("/proc/" + std::to_string(pid)); !description.empty())
            descriptions.push_back(std::move(description));
    return descriptions;
}

std::wstring getLockingProcesses(const PathString& filePath, bool includeSelf)
{
    try
    {
        std::wstring text;
        for (const PathString& description : getLockingProcessesImpl(filePath, includeSelf))
        {
            if (!text.empty())
                text += L'\n';
            text += utfConvert<std::wstring>(description);
        }
        return text;
    }
    catch (const SysError&)
    {
        return {};
    }
}

bool isFileLockedError(int errorCode)
{
    return errorCode == EBUSY || errorCode == ETXTBSY;
}

// sysErrorText must be made before this call, because the scan's own system calls overwrite errno.
std::wstring describeLockedFile(const PathString& filePath, bool includeSelf, const std::wstring& sysErrorText)
{
    const std::wstring holders = getLockingProcesses(filePath, includeSelf);
    if (holders.empty())
        return sysErrorText;
    return translate(L"The file is locked by another process:") + L'\n' + holders;
}
}
