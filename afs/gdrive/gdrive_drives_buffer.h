// The storage locations one cloud account offers: its own drive, the shared drives it sees and its
// starred folders, each backed by a replica of its drive's item tree; resynchronised with the server
// when a location is not found and 5 s have passed. No locks inside: the account lock is held by every
// caller. Failures are SysError.
//
//   findLocation("")            => the own drive at its root
//   findLocation("team")        => the shared drive "Team" (letter case ignored)
//   a shared drive and a starred folder both named "X" => "The name "X" is used by more than one item in the folder."
#pragma once

#include "afs/gdrive/gdrive_file_state.h"

#include <chrono>
#include <map>
#include <memory>
#include <vector>

namespace mrq
{
class GdriveDrivesBuffer
{
public:
    // A new sign-in: asks the server for the own drive's root id and change token.
    explicit GdriveDrivesBuffer(GdriveAccessBuffer& accessBuffer);
    // Read back from a session file.
    GdriveDrivesBuffer(GdriveAccessBuffer& accessBuffer, std::unique_ptr<GdriveFileState> myDrive,
                       std::vector<std::unique_ptr<GdriveFileState>> sharedDrives);

    void syncWithGoogle();
    bool isDrivesSyncDue() const;
    bool wasSynced() const { return lastDrivesSync_.has_value(); }

    GdriveFileStateAtLocation findLocation(const kiv::PathString& locationName);
    GdriveFileStateAtLocation findLocationWithResync(const kiv::PathString& locationName);
    // Shared drives' names, then starred folders' names; the own drive is the empty name.
    std::vector<kiv::PathString> listLocations() const;

    GdriveFileState& getMyDrive() { return *myDrive_; }
    std::vector<const GdriveFileState*> getSharedDrives() const;

private:
    GdriveAccessBuffer& accessBuffer_;
    std::optional<std::chrono::steady_clock::time_point> lastDrivesSync_;
    std::unique_ptr<GdriveFileState> myDrive_;
    std::vector<std::pair<std::string, std::shared_ptr<GdriveFileState>>> sharedDrives_; // server order
    std::vector<StarredFolderDetails> starredFolders_;
};
}
