/*
 * Gives tests temporary folders, simple file access, and child processes in which they may change
 * user, mount volumes or hold files open. A body runs in a forked child and returns text that
 * travels back through standard output: empty for success, a SKIP: prefix where the system does
 * not permit the set-up, anything else for a failure. The mount helpers build on each other: a
 * child process first, then a mount namespace, then the volume, then the body. What is mounted
 * there disappears with the child, so the calling process keeps its own view of the file system.
 */
#include "kiv/tests/sandbox_testutil.h"

#include "kiv/file_access.h"
#include "kiv/tests/child_process_testutil.h"

#include <cerrno>
#include <dirent.h>
#include <cstdio>
#include <csignal>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fcntl.h>
#include <grp.h>
#include <linux/loop.h>
#include <sched.h>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kiv::test
{
TempFolder::TempFolder()
{
    // mkdtemp() writes the final name over the X characters, so it needs a writable string, which
    // then holds the real path. It creates the folder with mode 0700; the wider mode set
    // afterwards lets a child running as another user enter.
    std::string pattern = std::string(getTempFolderPath().c_str()) + "/mwtest-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp " + pattern + ": " + std::strerror(errno));
    path_ = pattern;
    ::chmod(path_.c_str(), 0755);
}

TempFolder::~TempFolder()
{
    // The calls report through the error code, since a destructor must not throw. A folder gets
    // its rights back before increment() descends into it, so locked folders inside locked folders
    // are reached too. Links are left out because chmod() would change their targets.
    std::error_code ec;
    // Tests take rights away to provoke errors; give them back so that everything can go.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec))
            ::chmod(it->path().c_str(), 0755);
    std::filesystem::remove_all(path_, ec);
}

// Replaces existing content. The mode takes effect just when the file is created, and the umask is
// applied to it.
void writeFile(const std::string& path, const std::string& content, unsigned mode)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        throw std::runtime_error("open " + path + ": " + std::strerror(errno));
    // A short write counts as a failure. The descriptor is closed before the exception is thrown.
    const bool written = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    ::close(fd);
    if (!written)
        throw std::runtime_error("write " + path);
}

// Reads until read() delivers nothing more instead of asking for the size first, so it also works
// for files under /proc, which report size 0.
std::string readFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("open " + path + ": " + std::strerror(errno));
    std::string content;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof(buffer))) > 0;)
        content.append(buffer, static_cast<size_t>(got));
    ::close(fd);
    return content;
}

// Looks at the entry itself, so a link whose target is gone still exists here.
bool exists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// Names come in the order the system delivers them, without the two dot entries. A folder that
// cannot be opened gives an empty list, not an error.
std::vector<std::string> listFolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str()))
    {
        while (const dirent* entry = ::readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.push_back(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

// Forks a child that keeps the file in use in the requested way, and returns once the child has
// signalled through the pipe. For openBySleep it then waits up to about 30 seconds (30,000 steps
// of 1 ms) for the process name to change.
FileHolder::FileHolder(const std::string& path, Kind kind)
{
    int readyPipe[2];
    // Close-on-exec lets a successful exec signal readiness: it closes the child's writing end
    // without any code of ours running after it.
    if (::pipe2(readyPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2");
    pid_ = ::fork();
    if (pid_ == 0)
    {
        // A write lock needs a descriptor opened for writing, hence O_RDWR for that kind.
        const int fd = ::open(path.c_str(), kind == Kind::lockedOutOfSight ? O_RDWR : O_RDONLY);
        switch (kind)
        {
            case Kind::openBySleep:
                ::dup2(fd, STDIN_FILENO);
                ::execlp("sleep", "sleep", "300", static_cast<char*>(nullptr));
                ::_exit(127);
            case Kind::mappedOnly:
                // The mapping survives the closing of the descriptor, so the file is then in use
                // without appearing among the open descriptors.
                if (::mmap(nullptr, 1, PROT_READ, MAP_SHARED, fd, 0) == MAP_FAILED)
                    ::_exit(127);
                ::close(fd);
                break;
            case Kind::lockedOutOfSight:
            {
                // Start and length stay 0, and a length of 0 reaches to the end of the file, so
                // the whole file is locked.
                struct flock lock = {};
                lock.l_type = F_WRLCK;
                lock.l_whence = SEEK_SET;
                // No exec here: it would make the process dumpable again.
                if (::fcntl(fd, F_SETLK, &lock) != 0 || ::prctl(PR_SET_DUMPABLE, 0) != 0)
                    ::_exit(127);
                break;
            }
        }
        ::close(readyPipe[1]);
        // The child must never leave the constructor, or a second process would go on running the
        // tests.
        for (;;)
            ::pause();
    }
    ::close(readyPipe[1]);
    // End of file once the child has run exec or closed the pipe: it holds the file by then.
    char ignored;
    // The parent has closed its own writing end before this; otherwise read() would never see the
    // end of file.
    while (::read(readyPipe[0], &ignored, 1) > 0)
        ;
    ::close(readyPipe[0]);
    // exec closes the pipe a moment before the kernel renames the process: wait for the new name,
    // which the tests expect to see among the holders.
    if (kind == Kind::openBySleep)
        for (int i = 0; i < 30'000 && readFile("/proc/" + std::to_string(pid_) + "/comm") != "sleep\n"; ++i)
            ::usleep(1000);
}

FileHolder::~FileHolder()
{
    // After a failed fork the id is -1, and kill() with -1 would signal every process the user may
    // reach. waitpid() collects the killed child so that no zombie stays behind.
    if (pid_ > 0)
    {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

namespace
{
// Turns an exception into result text, so it reaches the parent as a failure message instead of
// ending the child.
std::string runBody(const ChildBody& body)
{
    try
    {
        return body();
    }
    catch (const std::exception& e)
    {
        return std::string("exception: ") + e.what();
    }
    catch (...)
    {
        return "unknown exception";
    }
}
}

// The body's text goes out through the child's standard output.
std::string runInOwnProcess(const ChildBody& body)
{
    // The body works on the child's copy of memory, so changes to captured variables are lost and
    // the returned text is its one result. Anything the body prints to standard output becomes
    // part of that result, and would turn a pass into a failure.
    const ChildResult result = runInChild([&]() -> int {
        const std::string text = runBody(body);
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    });
    // The lambda returns 0 whatever the text says, so another code or a signal means that the body
    // did not get to its end.
    if (!result.exitedNormally || result.exitCode != 0)
        return "child ended abnormally (" + std::to_string(result.exitCode) + "): " + result.output;
    return result.output;
}

// Root is replaced by 65534; any other user already lacks root's rights and stays as is. The group
// follows the same rule.
uid_t unprivilegedUid()
{
    return ::geteuid() == 0 ? 65534 : ::geteuid();
}

gid_t unprivilegedGid()
{
    return ::geteuid() == 0 ? 65534 : ::getegid();
}

std::string runAsNobody(const ChildBody& body)
{
    return runInOwnProcess([&]() -> std::string {
        if (::geteuid() == 0)
        {
            const uid_t uid = unprivilegedUid();
            const gid_t gid = unprivilegedGid();
            // The order matters: groups and group id go first, because changing them needs the
            // rights that setresuid() gives up. Setting the real, effective and saved ids together
            // leaves no way back to root.
            if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0)
                return std::string("SKIP: cannot drop to an unprivileged user: ") + std::strerror(errno);
        }
        return body();
    });
}

namespace
{
bool writeProcFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The text goes out in a single write, as the kernel accepts an id map in one piece.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}
}

namespace
{
std::string runInMountNamespace(const ChildBody& body, bool userNamespaceAllowed)
{
    return runInOwnProcess([&]() -> std::string {
        // Runs in the child, so the calling process stays in its own namespace. The plain call
        // needs mount rights; without them a user namespace is the fallback, if the caller permits
        // it.
        if (::unshare(CLONE_NEWNS) != 0)
        {
            if (!userNamespaceAllowed)
                return std::string("SKIP: no mount namespace allowed: ") + std::strerror(errno);
            // A normal user may still own a user namespace, whose root may mount.
            const uid_t uid = ::geteuid();
            // Both ids are read before the new user namespace exists; inside it they show up as
            // the overflow id until the maps are written.
            const gid_t gid = ::getegid();
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                return std::string("SKIP: no mount namespace allowed: ") + std::strerror(errno);
            // setgroups has to be denied before gid_map is written, or the kernel refuses the map
            // to a normal user. The line "0 1000 1" makes user 1000 outside appear as root inside,
            // for one id.
            if (!writeProcFile("/proc/self/setgroups", "deny") || !writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
                !writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
                return std::string("SKIP: cannot map the user into its namespace: ") + std::strerror(errno);
        }
        // Mount points are often shared between namespaces, and a new mount would then also appear
        // outside. Making the whole tree private prevents that and has to come before the first
        // mount.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("SKIP: cannot make mounts private: ") + std::strerror(errno);
        return body();
    });
}
}

// Permits the fallback to a user namespace, so the body may see itself as user 0 although an
// ordinary user started it.
std::string runInMountNamespace(const ChildBody& body)
{
    return runInMountNamespace(body, true);
}

// Call it from a body that already runs in its own mount namespace; elsewhere the volume would be
// mounted for the calling process as well. Returns an empty string on success.
std::string mountTmpfs(const std::string& mountPoint, const std::string& tmpfsOptions)
{
    if (::mount("mwtest", mountPoint.c_str(), "tmpfs", 0, tmpfsOptions.c_str()) != 0)
        return std::string("SKIP: cannot mount a tmpfs: ") + std::strerror(errno);
    return "";
}

namespace
{
// "" once the image is made, else why not.
std::string makeVfatImage(const std::string& imagePath)
{
    // not on a normal user's PATH
    std::string tool;
    for (const char* candidate : {"/usr/sbin/mkfs.vfat", "/sbin/mkfs.vfat", "/usr/bin/mkfs.vfat"})
        if (::access(candidate, X_OK) == 0)
        {
            tool = candidate;
            break;
        }
    if (tool.empty())
        return "mkfs.vfat is missing (package dosfstools)";
    // exec replaces the child, so exit code 127 means the tool could not be started. Its standard
    // output is discarded, leaving just the exit code to judge by.
    const ChildResult result = runInChild([&]() -> int {
        const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        ::dup2(devNull, STDOUT_FILENO);
        ::execl(tool.c_str(), tool.c_str(), "-C", "-F", "32", "-n", "MWTEST", imagePath.c_str(), "65536", static_cast<char*>(nullptr));
        ::_exit(127);
    });
    if (!result.exitedNormally || result.exitCode != 0)
        return tool + " -C " + imagePath + " failed (" + std::to_string(result.exitCode) + ")";
    return "";
}

// A free loop device bound to the image, open as deviceFd: the kernel releases it once nothing holds
// it any more, a mount or that descriptor.
std::string attachLoopDevice(const std::string& imagePath, std::string& devicePath, int& deviceFd)
{
    const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    if (control < 0)
        return std::string("SKIP: no loop devices here: ") + std::strerror(errno);
    const int image = ::open(imagePath.c_str(), O_RDWR | O_CLOEXEC);
    if (image < 0)
    {
        ::close(control);
        return std::string("cannot open the image: ") + std::strerror(errno);
    }
    std::string error = "SKIP: no free loop device";
    for (int attempt = 0; attempt < 10; ++attempt) // another process may take the free one first
    {
        // This finds a free device but does not reserve it. If another process configures it
        // first, LOOP_CONFIGURE fails with EBUSY and the loop asks again, up to ten times; other
        // errors end the search.
        const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
        if (number < 0)
        {
            error = std::string("SKIP: no free loop device: ") + std::strerror(errno);
            break;
        }
        devicePath = "/dev/loop" + std::to_string(number);
        const int device = ::open(devicePath.c_str(), O_RDWR | O_CLOEXEC);
        if (device < 0)
        {
            error = "SKIP: cannot open " + devicePath + ": " + std::strerror(errno);
            break;
        }
        loop_config config{};
        config.fd = static_cast<uint32_t>(image);
        // Autoclear makes the kernel detach the image after the last user is gone, so no explicit
        // clean-up is needed even if the child is killed.
        config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
        const int rv = ::ioctl(device, LOOP_CONFIGURE, &config);
        // Saved at once, because the close() below may overwrite errno.
        const int ec = errno;
        if (rv == 0)
        {
            // The open descriptor passes to the caller, who has to keep it until the device is
            // mounted: closing it earlier would release the device again. The image descriptor can
            // go, as the device holds its own reference.
            deviceFd = device;
            error.clear();
            break;
        }
        ::close(device);
        error = "SKIP: cannot set up " + devicePath + ": " + std::strerror(ec);
        if (ec != EBUSY)
            break;
    }
    ::close(image);
    ::close(control);
    return error;
}
}

std::string runWithVfat(const std::string& imagePath, const std::string& mountPoint, const ChildBody& body)
{
    // The image is made before the namespace is set up. A missing or failing tool is reported
    // without the SKIP: prefix, unlike a system that does not allow the mount.
    if (const std::string error = makeVfatImage(imagePath); !error.empty())
        return error;
    // No user namespace here: its root may not mount a vfat volume from a block device, so the
    // fallback would not help.
    return runInMountNamespace([&]() -> std::string {
        std::string devicePath;
        int deviceFd = -1;
        if (const std::string error = attachLoopDevice(imagePath, devicePath, deviceFd); !error.empty())
            return error;
        const int rv = ::mount(devicePath.c_str(), mountPoint.c_str(), "vfat", 0, "utf8");
        const int ec = errno;
        ::close(deviceFd); // the mount holds the device now, and the namespace's end lets it go
        if (rv != 0)
            return std::string("SKIP: cannot mount a vfat volume (does the kernel have the driver?): ") + std::strerror(ec);
        return body();
    }, false);
}

std::string runWithTmpfs(const std::string& mountPoint, const std::string& tmpfsOptions, const ChildBody& body)
{
    // Without a user namespace: the bodies' expectations of rights are those of the real user.
    return runInMountNamespace([&]() -> std::string {
        // A failed mount ends the child with its message before the body runs, so the body can
        // rely on the tmpfs being in place.
        if (const std::string error = mountTmpfs(mountPoint, tmpfsOptions); !error.empty())
            return error;
        return body();
    }, false);
}
}
