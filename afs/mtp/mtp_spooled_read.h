// Reading from a device without partial reads: the whole object comes in one transfer, which holds
// the device's session from its first byte to its last. A helper thread, started by the first read,
// runs the transfer into an unnamed temporary file that the reads follow, so the transfer never waits
// for its reader: two streams of one device, read by turns (a content comparison, a verification),
// never wait on each other. Errors: kiv::SysError, the transfer's own passed on to the reader.
//
//   transfer throws after 3 MiB         => the reads return those 3 MiB, then the transfer's error
//   stream destroyed during the transfer => the sink throws inside the transfer, which ends; joined
#pragma once

#include "afs/mtp/mtp_device.h"

#include <cstddef>
#include <functional>
#include <memory>

namespace mrq
{
// Hands the object's bytes to the sink in order; the sink throws when the stream is no longer wanted.
using MtpDataSink = std::function<void(const void* data, size_t size)>;
using MtpWholeObjectTransfer = std::function<void(const MtpDataSink& sink)>; // throw SysError

// The temporary file is created in $TMPDIR (else /tmp) at once.
std::unique_ptr<MtpReadStream> makeSpooledMtpReadStream(MtpWholeObjectTransfer transfer, size_t blockSize); // throw SysError

// An unnamed file open for reading and writing, gone when closed.
int openUnnamedTempFile(); // throw SysError
}
