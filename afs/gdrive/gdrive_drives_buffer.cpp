/*
 * Turns a location name into the item tree that serves it and keeps the set of trees in step with
 * the server. A lookup works on the lists in memory; only when it fails, and a sync is due, are
 * the lists fetched again and the lookup repeated. A starred folder has no tree of its own: it
 * resolves to a folder inside the tree of the drive that holds it.
 */
#include "afs/gdrive/gdrive_drives_buffer.h"

#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/thread.h"
#include "kiv/unicode_compare.h"
#include "kiv/utf.h"

namespace mrq
{
namespace
{
std::wstring withName(const wchar_t* text, const kiv::PathString& name)
{
    return kiv::replaceCopy(kiv::translate(text), L"%x", L"\"" + kiv::utfConvert<std::wstring>(name) + L"\"");
}
}

// The empty name is what GdriveFileState takes as the sign of the own drive.
GdriveDrivesBuffer::GdriveDrivesBuffer(GdriveAccessBuffer& accessBuffer)
    : accessBuffer_(accessBuffer),
      myDrive_(std::make_unique<GdriveFileState>(getMyDriveId(accessBuffer.obtainAccess()), kiv::PathString(), accessBuffer))
{
}

// Starred folders are not handed in and lastDrivesSync_ stays empty, so until the first sync only
// the drives can be found, and the first lookup that fails triggers that sync.
GdriveDrivesBuffer::GdriveDrivesBuffer(GdriveAccessBuffer& accessBuffer, std::unique_ptr<GdriveFileState> myDrive,
                                       std::vector<std::unique_ptr<GdriveFileState>> sharedDrives)
    : accessBuffer_(accessBuffer), myDrive_(std::move(myDrive))
{
    for (std::unique_ptr<GdriveFileState>& state : sharedDrives)
    {
        const std::string driveId = state->getDriveId();
        sharedDrives_.emplace_back(driveId, std::move(state));
    }
}

// With a sync at second 100, a lookup failing at 103 keeps its error, while one failing at 105
// syncs again.
bool GdriveDrivesBuffer::isDrivesSyncDue() const
{
    return !lastDrivesSync_ || std::chrono::steady_clock::now() >= *lastDrivesSync_ + std::chrono::seconds(5);
}

void GdriveDrivesBuffer::syncWithGoogle()
{
    // The token is obtained in the calling thread before the task starts, so the task itself does
    // not touch the access buffer.
    auto starred = kiv::runAsync([access = accessBuffer_.obtainAccess()] { return getStarredFolders(access); });
    const std::vector<DriveDetails> drives = mrq::getSharedDrives(accessBuffer_.obtainAccess());

    std::vector<std::pair<std::string, std::shared_ptr<GdriveFileState>>> newDrives;
    for (const DriveDetails& drive : drives)
    {
        // A drive listed twice is taken once; a second entry would make its own name ambiguous in
        // findLocation.
        if (std::any_of(newDrives.begin(), newDrives.end(), [&](const auto& entry) { return entry.first == drive.driveId; }))
            continue;
        const auto existing = std::find_if(sharedDrives_.begin(), sharedDrives_.end(),
                                           [&](const auto& entry) { return entry.first == drive.driveId; });
        // A known drive keeps its state, and with it the folders already read; only the name is
        // refreshed.
        if (existing != sharedDrives_.end())
        {
            existing->second->setSharedDriveName(drive.driveName);
            newDrives.emplace_back(drive.driveId, existing->second);
        }
        else
            newDrives.emplace_back(drive.driveId, std::make_shared<GdriveFileState>(drive.driveId, drive.driveName, accessBuffer_));
    }
    // A failure of the task surfaces here, before either list is replaced, so both lists and the
    // sync time stay as they were.
    std::vector<StarredFolderDetails> folders = starred.get();
    starredFolders_ = std::move(folders);
    sharedDrives_ = std::move(newDrives);
    lastDrivesSync_ = std::chrono::steady_clock::now();
}

GdriveFileStateAtLocation GdriveDrivesBuffer::findLocation(const kiv::PathString& locationName)
{
    if (locationName.empty())
        return {*myDrive_, myDrive_->getDriveId()};

    std::optional<GdriveFileStateAtLocation> found;
    const auto take = [&](GdriveFileStateAtLocation location) {
        if (found)
            throw kiv::SysError(withName(L"The name %x is used by more than one item in the folder.", locationName));
        found.emplace(location);
    };
    for (const auto& [driveId, state] : sharedDrives_)
        if (kiv::equalNoCase(state->getSharedDriveName().view(), locationName.view()))
            take({*state, driveId});
    for (const StarredFolderDetails& folder : starredFolders_)
        if (kiv::equalNoCase(folder.folderName.view(), locationName.view()))
        {
            if (folder.sharedDriveId.empty())
                take({*myDrive_, folder.folderId});
            else
            {
                const auto drive = std::find_if(sharedDrives_.begin(), sharedDrives_.end(),
                                                [&](const auto& entry) { return entry.first == folder.sharedDriveId; });
                if (drive == sharedDrives_.end())
                    throw kiv::SysError(withName(L"%x does not exist.", locationName));
                take({*drive->second, folder.folderId});
            }
        }
    if (!found)
        throw kiv::SysError(withName(L"%x does not exist.", locationName));
    return *found;
}

// An ambiguous name leads to a sync just as a missing one does, since a rename on the server may
// have settled either.
GdriveFileStateAtLocation GdriveDrivesBuffer::findLocationWithResync(const kiv::PathString& locationName)
{
    try
    {
        return findLocation(locationName);
    }
    catch (const kiv::SysError&)
    {
        if (!isDrivesSyncDue())
            throw;
    }
    syncWithGoogle();
    return findLocation(locationName);
}

std::vector<kiv::PathString> GdriveDrivesBuffer::listLocations() const
{
    std::vector<kiv::PathString> names;
    for (const auto& [driveId, state] : sharedDrives_)
        names.push_back(state->getSharedDriveName());
    for (const StarredFolderDetails& folder : starredFolders_)
        names.push_back(folder.folderName);
    return names;
}

// The pointers are borrowed: a later sync that no longer lists a drive gives up the buffer's share
// of its state.
std::vector<const GdriveFileState*> GdriveDrivesBuffer::getSharedDrives() const
{
    std::vector<const GdriveFileState*> states;
    for (const auto& [driveId, state] : sharedDrives_)
        states.push_back(state.get());
    return states;
}
}
