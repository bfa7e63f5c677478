/*
 * Sorts a descriptor by isatty and its fstat mode; just the leftover kind counts as unread.
 */
#include "kiv/stream_reader.h"

#include <sys/stat.h>
#include <unistd.h>

namespace kiv
{
StreamKind classifyStream(int fd)
{
    struct stat info{};
    if (::fstat(fd, &info) != 0)
        return StreamKind::regularFile;
    // A terminal is a character device, so without this test it would end up as other.
    if (::isatty(fd) == 1)
        return StreamKind::terminal;
    if (S_ISFIFO(info.st_mode))
        return StreamKind::pipe;
    if (S_ISREG(info.st_mode))
        return StreamKind::regularFile;
    return StreamKind::other;
}

bool streamReachesNoOne(StreamKind kind) { return kind == StreamKind::other; }

bool standardErrorReachesNoOne() { return streamReachesNoOne(classifyStream(STDERR_FILENO)); }
}
