// The read side of the cloud drive's REST interface: free space, the own drive's root id, the shared
// drives, the starred folders, one item's details, a folder's content and the change feed, each a
// GET through gdriveHttpsRequest whose JSON reply is checked and turned into plain records. Paged
// listings return all pages or nothing. Failures are SysError with the drive's error text of the reply
// (or of the offending element); ids are checked before they enter a URL.
//
//   "modifiedTime" 2024-05-06T07:08:09.123Z => 1714979289      ...:09Z => the same second
//   "modifiedTime" 2024-05-06T07:08:09.123  => "Modification time is invalid. (2024-05-06T07:08:09.123)"
//   id "a/b" in a request                   => "Invalid item id: "a/b"" before anything is sent
#pragma once

#include "afs/gdrive/gdrive_https.h"
#include "kiv/json.h"
#include "kiv/path_string.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mrq
{
enum class GdriveItemType : unsigned char
{
    file = 0,
    folder = 1,
    shortcut = 2,
};

enum class GdriveItemOwner : unsigned char
{
    unspecified = 0,
    me = 1,
    other = 2,
};

struct GdriveItemDetails
{
    kiv::PathString itemName;
    int64_t fileSize = 0;
    int64_t modTime = 0;
    GdriveItemType type = GdriveItemType::file;
    GdriveItemOwner owner = GdriveItemOwner::unspecified;
    std::string targetId; // shortcuts only
    std::vector<std::string> parentIds;

    bool operator==(const GdriveItemDetails&) const = default;
};

struct GdriveItem
{
    std::string itemId;
    GdriveItemDetails details;
};

struct DriveDetails
{
    std::string driveId;
    kiv::PathString driveName;
};

struct StarredFolderDetails
{
    std::string folderId;
    kiv::PathString folderName;
    std::string sharedDriveId; // empty: in the own drive
};

struct FileChange
{
    std::string itemId;
    std::optional<GdriveItemDetails> details; // none: removed or trashed
};

struct DriveChange
{
    std::string driveId;
    kiv::PathString driveName; // empty: the drive was removed
};

struct ChangesDelta
{
    std::string newStartPageToken;
    std::vector<FileChange> fileChanges;
    std::vector<DriveChange> driveChanges;
};

// Ids are made of letters, digits, '_' and '-'; anything else throws SysError "Invalid item id: "<id>"".
void checkGdriveId(const std::string& id);

int64_t gdriveGetMyDriveFreeSpace(const GdriveAccess& access); // INT64_MAX without a limit
std::string getMyDriveId(const GdriveAccess& access);
std::vector<DriveDetails> getSharedDrives(const GdriveAccess& access);
std::vector<StarredFolderDetails> getStarredFolders(const GdriveAccess& access);
GdriveItemDetails getItemDetails(const std::string& itemId, const GdriveAccess& access);
std::vector<GdriveItem> readFolderContent(const std::string& folderId, const GdriveAccess& access);
std::string getChangesCurrentToken(const std::string& sharedDriveId, const GdriveAccess& access);
ChangesDelta getChangesDelta(const std::string& sharedDriveId, const std::string& startPageToken, const GdriveAccess& access);

GdriveItemDetails parseGdriveItemDetails(const kiv::JsonValue& item);

// The reply body of a GET to the API host, and its JSON (null when it is no JSON).
std::string gdriveGetBody(const std::string& serverRelPath, const GdriveAccess& access);
kiv::JsonValue parseGdriveReply(const std::string& body);
// The drive's error text of one element, written as indented JSON.
std::wstring formatGdriveElementError(const kiv::JsonValue& element);
}
