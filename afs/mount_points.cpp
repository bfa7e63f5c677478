/*
 * Finds the mount point that holds a path. getMountPoints serves a cached list from one
 * process-wide MountTable, which asks the kernel on each call whether the table changed and parses
 * it again only then. splitAtMountPoint is pure: it works on the list it is given and picks the
 * longest mount point that covers the path.
 */
#include "afs/mount_points.h"

#include "afs/volume_labels.h"
#include "kiv/fd_guard.h"
#include "kiv/protected.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace mrq
{
namespace
{
std::string readWholeFile(int fd)
{
    // pread leaves the file position alone, so the same descriptor can be read from offset 0 again
    // and again. A read error ends the text like the end of the file does.
    std::string content;
    char buffer[16 * 1024];
    for (off_t offset = 0;;)
    {
        const ssize_t count = ::pread(fd, buffer, sizeof(buffer), offset);
        if (count <= 0)
            return content;
        content.append(buffer, count);
        offset += count;
    }
}

// The kernel marks the open table with POLLPRI (and POLLERR) after every mount or unmount; reading it
// again from the start clears the mark.
class MountTable
{
public:
    MountTable() : fd_(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC)) {}

    std::vector<kiv::PathString> get()
    {
        // Check, reading and copy happen under one lock, so no thread sees a half-filled list.
        return state_.access([&](State& state) {
            if (!state.loaded || changed())
            {
                state.mountPoints.clear();
                if (fd_.get() >= 0)
                    for (const MountEntry& entry : parseMountInfo(readWholeFile(fd_.get())))
                        state.mountPoints.push_back(entry.mountPoint);
                state.loaded = true;
            }
            return state.mountPoints;
        });
    }

private:
    bool changed() const
    {
        // Without the file there is nothing to poll: the empty list of the first call stays.
        if (fd_.get() < 0)
            return false;
        // Timeout 0 makes this a question, not a wait.
        pollfd request{.fd = fd_.get(), .events = POLLPRI, .revents = 0};
        return ::poll(&request, 1, 0) > 0 && (request.revents & (POLLPRI | POLLERR)) != 0;
    }

    struct State
    {
        bool loaded = false;
        std::vector<kiv::PathString> mountPoints;
    };
    const kiv::FdGuard fd_;
    kiv::Protected<State> state_;
};

// "/a/b" => "a/b"; "/" => ""
std::string_view relativeToRoot(const kiv::PathString& mountPoint)
{
    std::string_view text = mountPoint.view();
    while (text.starts_with('/'))
        text.remove_prefix(1);
    while (text.ends_with('/'))
        text.remove_suffix(1);
    return text;
}
}

kiv::PathComponents splitAtMountPoint(const kiv::PathComponents& components, const std::vector<kiv::PathString>& mountPoints)
{
    if (components.rootPath != "/")
        return components;

    const std::string_view path = components.relPath.view();
    std::string_view best;
    bool found = false;
    for (const kiv::PathString& mountPoint : mountPoints)
    {
        if (!mountPoint.view().starts_with('/'))
            continue;
        const std::string_view mount = relativeToRoot(mountPoint);
        // The character after the match must be a separator: "mnt/usb" does not hold "mnt/usbx/a",
        // where an 'x' follows.
        const bool holds = mount.empty() || (path.starts_with(mount) && (path.size() == mount.size() || path[mount.size()] == '/'));
        if (holds && (!found || mount.size() > best.size()))
        {
            best = mount;
            found = true;
        }
    }
    // An empty best means that "/" won, and the components are rooted there already.
    if (!found || best.empty())
        return components;

    // "mnt/usb/a/b" with best "mnt/usb" leaves "/a/b", then "a/b".
    std::string_view rest = path.substr(best.size());
    while (rest.starts_with('/'))
        rest.remove_prefix(1);
    return {kiv::PathString("/") + kiv::PathString(best), kiv::PathString(rest)};
}

std::vector<kiv::PathString> getMountPoints()
{
    static MountTable& table = *new MountTable; // never destroyed: paths are made during exit too
    return table.get();
}
}
