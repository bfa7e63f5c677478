// The session file of one cloud account: its tokens and user, and the cached item trees of its drives
// (the folders listed completely and their children), so that a restarted program, or a batch run from
// cron, neither signs in again nor re-reads known folders. Written sealed with the secret store (the
// whole file), always in the current version; plain files of older runs are still read. Errors are
// SysError ("File content is corrupted. (invalid header)" and the like) for the bytes and FileError
// naming the file for the file itself.
//
//   file of 12 bytes                    => "File content is corrupted. (unexpected end of stream)"
//   version 3                           => "Unsupported data format. Version: 3"
//   sealed file with one byte flipped   => "File content is corrupted. (invalid header)"
#pragma once

#include "afs/gdrive/gdrive_file_state.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mrq
{
struct GdriveStoredSession
{
    std::shared_ptr<GdriveAccessBuffer> accessBuffer;
    int version = 0;
    // Version 5 only (an older file holds the tokens alone); the states refer to accessBuffer.
    std::unique_ptr<GdriveFileState> myDrive;
    std::vector<std::unique_ptr<GdriveFileState>> sharedDrives; // first record of a drive id wins
};

// The plain file layout (magic, version 5, compressed body); sealing is the caller's.
std::string serializeGdriveSession(const GdriveAccessBuffer& accessBuffer, const GdriveFileState& myDrive,
                                   const std::vector<const GdriveFileState*>& sharedDrives);
// Sealed or plain bytes; throws SysError.
GdriveStoredSession parseGdriveSession(std::string_view fileBytes);

// The file of an account: its e-mail with A-Z in lower case, + ".db". An e-mail that could leave the
// folder or hide the file ('/', '\', NUL, control characters, a leading '.') throws SysError.
kiv::PathString getGdriveSessionFilePath(const kiv::PathString& sessionFolder, const std::string& email);

// Writes sealed, through a temporary file created 0600, in a folder made 0700; throws FileError.
void writeGdriveSessionFile(const kiv::PathString& filePath, std::string_view plainFileBytes);
// None when the file does not exist; throws FileError "Cannot read database file %x." with the cause.
std::optional<GdriveStoredSession> readGdriveSessionFile(const kiv::PathString& filePath);
}
