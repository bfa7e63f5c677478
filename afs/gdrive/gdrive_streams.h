// File contents to and from a cloud location as device streams: the download or upload runs on a
// thread of its own per stream ("Istream ..."/"Ostream ..." + display path), coupled to the caller by a
// 1 MiB byte buffer; a transfer error reaches the caller at its next read, write or finalize. An output
// stream holds its path lock until its upload thread ends. Errors: kiv::FileError naming the stream's
// display path ("Cannot read file %x.", "Cannot write file %x." ...).
//
//   input stream of a missing file                => the first tryRead: "Cannot open file %x."
//   output stream on a taken name                 => "The name %x is already used by another item.", nothing sent
//   output stream destroyed before finalize       => the upload stops; a file it created is deleted (that id only)
#pragma once

#include "afs/abstract.h"
#include "afs/gdrive/gdrive_paths.h"
#include "kiv/sys_error.h"

#include <memory>
#include <optional>

namespace mrq
{
inline constexpr size_t GDRIVE_STREAM_BLOCK_SIZE = 64 * 1024;
inline constexpr size_t GDRIVE_STREAM_BUFFER_SIZE = 1024 * 1024;

using GdrivePathLock = PathAccessLocker<GdriveRawPath>::Lock;

// "The name %x is already used by another item.": the caller may report it as an existing target.
class SysErrorNameUsed : public kiv::SysError
{
public:
    explicit SysErrorNameUsed(const PathString& itemName);
};

// Starts the download at once; checks nothing before.
std::unique_ptr<AbstractFileSystem::InputStream> makeGdriveInputStream(const GdrivePath& path);
// Checks that the name is free and the parent exists (SysError otherwise), then starts the upload,
// which owns the lock from now on.
std::unique_ptr<AbstractFileSystem::OutputStreamImpl> makeGdriveOutputStream(const GdrivePath& path, std::optional<int64_t> modTime,
                                                                             std::unique_ptr<GdrivePathLock> pathLock);
}
