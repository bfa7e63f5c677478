// The database file "sync.mwr_db" of a base folder: a container of sessions, one per partner folder,
// each holding this folder's half of the pair's state stream (opaque here). The file is written and
// read whole through the device interface and protected by a CRC-32. Failures are kiv::FileError:
// FileErrorDatabaseNotExisting for a missing file, FileErrorDatabaseCorrupted for content that cannot
// be accepted, the device's own error otherwise.
//
//   no sessions                  => 25 bytes: "Mirrorwright\0", version 11, count 0, CRC-32
//   sessions                     => written in id order
//   two records with one id      => the second one wins
//   lead flag byte 2             => lead
#pragma once

#include "afs/abstract.h"

#include <string>
#include <unordered_map>

namespace mrq
{
struct DbSession
{
    bool isLead = false; // this file holds the first half of the stream
    std::string stream;
};

using DbSessionMap = std::unordered_map<std::string /*session id*/, DbSession>;

class FileErrorDatabaseNotExisting : public kiv::FileError
{
public:
    using FileError::FileError;
};

class FileErrorDatabaseCorrupted : public kiv::FileError
{
public:
    using FileError::FileError;
};

// The name of the database file in a base folder.
inline constexpr const char* SYNC_DB_FILE_NAME = "sync.mwr_db";

// The whole file in memory, as written.
std::string serializeSyncDbContainer(const DbSessionMap& sessions); // throw SysError: a length beyond 31 bits

// Writes a new file (the path must not exist); the caller replaces an old one. A session id or stream
// of 2 GiB or more fails with "Cannot write file %x." before anything is written.
void writeSyncDbContainer(const DbSessionMap& sessions, const AbstractPath& dbPath, const kiv::IoCallback& notifyUnbufferedIO);

// The file's sessions; a failed read returns nothing.
DbSessionMap parseSyncDbContainer(const AbstractPath& dbPath, const kiv::IoCallback& notifyUnbufferedIO);

// The check and parse of the file's bytes; the details of FileErrorDatabaseCorrupted as SysError.
//   12 bytes         => "File content is corrupted. (unexpected end of stream)"
//   version 12       => "Unsupported data format. Version: 12" (before the checksum)
DbSessionMap parseSyncDbContainerBytes(std::string_view bytes); // throw SysError
}
