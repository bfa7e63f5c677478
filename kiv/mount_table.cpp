#include "kiv/mount_table.h"

#include "kiv/fd_guard.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace kiv
{
PathString decodeMountInfoField(std::string_view field)
{
    PathString out;
    for (size_t i = 0; i < field.size(); ++i)
        if (field[i] == '\\' && i + 3 < field.size() && '0' <= field[i + 1] && field[i + 1] <= '3' && '0' <= field[i + 2] && field[i + 2] <= '7' &&
            '0' <= field[i + 3] && field[i + 3] <= '7')
        {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        }
        else
            out += field[i];
    return out;
}

std::vector<MountTableEntry> parseMountTable(std::string_view mountInfo)
{
    std::vector<MountTableEntry> entries;
    split(mountInfo, '\n', [&](std::string_view line) {
        // id, parent, major:minor, root, mount point, ...
        std::vector<std::string_view> fields;
        split(line, ' ', [&](std::string_view field) {
            if (!field.empty() && fields.size() < 5)
                fields.push_back(field);
        });
        if (fields.size() == 5 && isDigitString(fields[0]))
            entries.push_back({stringTo<uint64_t>(fields[0]), decodeMountInfoField(fields[4])});
    });
    return entries;
}

std::vector<MountTableEntry> readMountTable()
{
    const FdGuard fd(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        KIV_THROW_LAST_SYS_ERROR("open(/proc/self/mountinfo)");
    std::string text;
    char buffer[16384];
    for (;;)
    {
        const ssize_t count = ::read(fd.get(), buffer, sizeof(buffer));
        if (count < 0)
        {
            if (errno == EINTR)
                continue;
            KIV_THROW_LAST_SYS_ERROR("read(/proc/self/mountinfo)");
        }
        if (count == 0)
            return parseMountTable(text);
        text.append(buffer, static_cast<size_t>(count));
    }
}
}
