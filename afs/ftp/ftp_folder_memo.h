// What a pass knows of the folders it uploads and renames into on one FTP server (login key): the
// listing of a folder taken for the check before a rename serves the checks of the later renames into
// it, since the pass itself is what changes that folder; the device's own creations, uploads, renames
// and deletions keep it current. Which folders exist (the scan listed them, the device made them or
// the check before an upload found them) spares the uploads into them that check, on every session.
// Any failed change drops it all, and so does the scan that starts the next pass, so a name made
// behind the program's back between passes is seen again.
// Used from several threads at once; no errors of its own.
#pragma once

#include "afs/abstract.h"
#include "afs/ftp/ftp_listing.h"
#include "afs/ftp/ftp_session.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace mrq
{
class FtpFolderMemo
{
public:
    using ItemType = AbstractFileSystem::ItemType;

    // None when the item's folder is not known; else its type, or none when it does not exist.
    std::optional<std::optional<ItemType>> find(const AfsPath& itemPath) const;
    // A listing may miss what the device changes in the folder while it is taken: the changes noted
    // from beginListing on are laid over it, and a clear or the folder's removal meanwhile drops it.
    uint64_t beginListing(const AfsPath& folderPath);
    void rememberListing(uint64_t listing, const std::vector<FtpItem>& items);
    void abandonListing(uint64_t listing);
    // A folder created is also known to exist.
    void noteCreated(const AfsPath& itemPath, ItemType type);
    // Also forgets what was known below the item (a removed or renamed folder).
    void noteRemoved(const AfsPath& itemPath);
    void clear();

    // A long run's memory of existing folders stays small: past a limit it starts afresh.
    bool isKnownFolder(const AfsPath& folderPath) const;
    void noteFolderExists(const AfsPath& folderPath);

private:
    struct PendingListing
    {
        PathString folderPath;
        std::vector<std::pair<PathString, std::optional<ItemType>>> changes; // name, type (none: removed)
        bool dropped = false;
    };
    void addExistingFolder(const PathString& folderPath); // lock_ held
    void noteInPendingListings(const PathString& folderPath, const PathString& itemName, std::optional<ItemType> type);

    mutable std::mutex lock_;
    std::map<PathString, std::map<PathString, ItemType>> folders_; // by folder path: name (exact) to type
    std::map<uint64_t, PendingListing> pending_;
    std::set<PathString> existingFolders_;
    uint64_t nextListing_ = 0;
};

// The memo of the login's key in the session pool; none without a pool.
std::shared_ptr<FtpFolderMemo> findFtpFolderMemo(const FtpLogin& login);
}
