// The changing side of the cloud drive's REST interface: delete, unlink from one parent, trash, create
// a folder or a shortcut, copy a file on the server, move and rename, download a file's content and
// upload a new file (a resumable session whose content goes gzip-compressed, without the access token,
// only to the API host). Nothing is cached or retried here, except one acknowledged repeat of a
// download the drive flags as abusive. Failures are SysError with the drive's error text of the reply;
// ids are checked before they enter a URL.
//
//   modification time without a UTC calendar time => "Invalid modification time (time_t: <n>)", nothing sent
//   upload session pointing to another host       => "Invalid upload URL: <url>", no content sent
#pragma once

#include "afs/gdrive/gdrive_https.h"
#include "kiv/path_string.h"
#include "kiv/sys_error.h"

#include <ctime>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace mrq
{
class SysErrorAbusiveFile : public kiv::SysError
{
public:
    using SysError::SysError;
};

void gdriveDeleteItem(const std::string& itemId, const GdriveAccess& access);
void gdriveUnlinkParent(const std::string& itemId, const std::string& parentId, const GdriveAccess& access);
void gdriveMoveToTrash(const std::string& itemId, const GdriveAccess& access);
std::string gdriveCreateFolderPlain(const kiv::PathString& folderName, const std::string& parentId, const GdriveAccess& access);
std::string gdriveCreateShortcutPlain(const kiv::PathString& shortcutName, const std::string& parentId,
                                      const std::string& targetId, const GdriveAccess& access);
std::string gdriveCopyFile(const std::string& fileId, const std::string& parentIdTo, const kiv::PathString& newName,
                           time_t modTime, const GdriveAccess& access);
void gdriveMoveAndRenameItem(const std::string& itemId, const std::string& parentIdFrom, const std::string& parentIdTo,
                             const kiv::PathString& newName, time_t modTime, const GdriveAccess& access);

using GdriveWriteBlock = std::function<void(std::span<const char> bytes)>;
using GdriveReadBlock = std::function<size_t(std::span<char> buffer)>; // 0 = end of input

// The first 16 KiB are held back, so that an error reply is never passed on as content.
void gdriveDownloadFileImpl(const std::string& fileId, const GdriveWriteBlock& writeBlock, bool acknowledgeAbuse,
                            const GdriveAccess& access);
void gdriveDownloadFile(const std::string& fileId, const GdriveWriteBlock& writeBlock, const GdriveAccess& access);

// Returns the new file's id.
std::string gdriveUploadFile(const kiv::PathString& fileName, const std::string& parentId, std::optional<time_t> modTime,
                             const GdriveReadBlock& readBlock, const GdriveAccess& access);
}
