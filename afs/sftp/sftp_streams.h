// The streams of one remote file over the calling thread's shared SFTP session: reading, with a
// read-write open when the server refuses a read-only one; and writing a new file (never replacing
// one: an existing target gives ErrorTargetExisting), which is removed again when the stream ends
// unfinalised: over another connection where the stream's was lost, not at all after a time-out (the
// server stopped answering); a temporary of the program whose open lost its answer goes too. Writes
// go out without waiting for their answers: a write the server refuses is the error of a later write
// or of finalize, which takes the last answers, the close and the modification time in one round
// trip; finalizeBeforeMove sends them and leaves their answers to the move that names the file
// (sftp_upload_end.h), taken while the next file's open is under way. Errors: kiv::FileError naming
// the file; a modification time that cannot be set is returned in the finalize result, not thrown
// (the end before a move: the move's failure).
#pragma once

#include "afs/abstract.h"
#include "afs/sftp/sftp_login.h"

namespace mrq
{
std::unique_ptr<AbstractFileSystem::InputStream> openSftpInputStream(const SftpLogin& login, const AfsPath& filePath);
std::unique_ptr<AbstractFileSystem::OutputStreamImpl> openSftpOutputStream(const SftpLogin& login, const AfsPath& filePath,
                                                                          std::optional<int64_t> modTime);

inline constexpr size_t sftpBlockSize = 480'000;
}
