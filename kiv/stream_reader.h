// Whether anyone reads a stream, for the programs and their launchers: a start from a terminal, a
// script or a service reads standard error; a start from the desktop (its menu, a double-click)
// leaves standard error on /dev/null or the journal's socket, so an error that must be seen there
// also needs a box. Nothing here fails: a stream that cannot be examined counts as read.
//
//   terminal, pipe, regular file => read       /dev/null, socket => read by no one
#pragma once

namespace kiv
{
enum class StreamKind
{
    terminal,
    pipe,
    regularFile,
    other,
};

StreamKind classifyStream(int fd);

// Whether nobody reads what goes to a stream of this kind.
bool streamReachesNoOne(StreamKind kind);
// The same of this process's standard error.
bool standardErrorReachesNoOne();
}
