// The file streams of the portable-device back end. Reading uses the device's read stream of the
// object. A writer holds a fail-mode path lock from opening until its data is committed: with a known
// size the object is created at once and filled as the bytes come, with an unknown size the bytes are
// collected in memory and sent at finalize. A writer dropped before it finished removes the object it
// created; a failure of that clean-up only reaches the extra log. Errors: kiv::FileError naming the
// item by its display path.
//
//   target exists                 => ErrorTargetExisting "Cannot write file %x." / "The name %x is already used by another item."
//   second writer of the path (or of one differing in case) => "The item %x is currently in use."
//   0 bytes of unknown size       => an empty object at finalize
//   time read back 1-2 s off      => accepted; 3 s or more => errorModTime, the file kept
//   device's transfer size 0      => refused before any byte, the object removed again
#pragma once

#include "afs/abstract.h"
#include "afs/mtp/mtp_access.h"

#include <memory>
#include <optional>

namespace mrq
{
std::unique_ptr<AbstractFileSystem::InputStream> openMtpInputStream(const MtpPath& path);

std::unique_ptr<AbstractFileSystem::OutputStreamImpl> openMtpOutputStream(const MtpPath& path, std::optional<uint64_t> streamSize,
                                                                          std::optional<int64_t> modTime);
}
