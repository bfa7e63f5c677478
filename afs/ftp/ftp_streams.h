// File contents to and from an FTP server as device streams. A download runs on a thread of its own
// ("Istream ..."), coupled to the caller by a 1 MiB byte buffer; an upload runs on the caller's thread,
// libcurl reading each write straight from the caller's buffer, on the session of the checks before
// it. Errors of a transfer come back on the caller's next read, write or finalize.
// Errors: kiv::FileError "Cannot read file %x." / "Cannot write file %x."; ErrorTargetExisting when the
// upload's name is taken (nothing is sent then). A modification time the server cannot take is
// returned in the finalize result ("Cannot write modification time of %x.").
//
//   input stream destroyed before the end     => the download stops, no error
//   output stream destroyed before finalize   => the upload stops and the partial file is deleted
//   server without MFMT                       => "Server does not support the MFMT command." in the result
#pragma once

#include "afs/abstract.h"
#include "afs/ftp/ftp_session.h"
#include "kiv/file_io.h"

#include <functional>
#include <span>

namespace mrq
{
inline constexpr size_t FTP_STREAM_BLOCK_SIZE = 64 * 1024;
inline constexpr size_t FTP_STREAM_BUFFER_SIZE = 1024 * 1024;
// An upload takes its caller's writes in blocks of a local file's read, and libcurl's upload buffer
// holds one: each write is one call of the read callback and one send, where blocks of 64 KiB took four
// of each (over TLS, a big file of one operation took about a third longer).
inline constexpr size_t FTP_UPLOAD_BLOCK_SIZE = kiv::FILE_IO_BLOCK_SIZE;

void ftpFileDownload(const FtpLogin& login, const AfsPath& afsPath, const std::function<void(std::span<const char> block)>& writeBlock);

std::unique_ptr<AbstractFileSystem::InputStream> makeFtpInputStream(const FtpLogin& login, const AfsPath& afsPath);
// Fails with ErrorTargetExisting when the server has a file of that name.
std::unique_ptr<AbstractFileSystem::OutputStreamImpl> makeFtpOutputStream(const FtpLogin& login, const AfsPath& afsPath,
                                                                          std::optional<int64_t> modTime);
}
