// Moves replaced and deleted items into a versioning folder that mirrors the base folder: unchanged
// (Replace), below a folder named by the run's local start time, or with the time stamp and the
// extension appended to the name. A rename where the device allows it, else copy and delete; the
// folders of the versioned path are created only after a first attempt failed. A version of the same
// stamp already there is kept: the new one takes the next free second (up to 60 tries); an original that
// cannot be deleted after its copy ends its versioning with that error, the copy kept. Every failure
// is a kiv::FileError; the object is immutable and may be used by many threads at once.
//
//   R = a/summary.txt, stamp 2026-03-01 093015 => folder style "2026-03-01 093015/a/summary.txt"
//                                              => file style   "a/summary.txt 2026-03-01 093015.txt"
//   R = .profile (file style)                  => ".profile 2026-03-01 093015.profile"
#pragma once

#include "afs/abstract.h"
#include "base/structures.h"
#include "base/file_descriptor.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

namespace mrq
{
// The part of the last component from its last dot, the dot included; empty without a dot.
//   a.b/c => ""      x.tar.gz => ".gz"      .profile => ".profile"
PathString getVersioningExtension(const PathString& relPath);

class FileVersioner
{
public:
    // "Unable to create time stamp for versioning:" when the start time has no local time form.
    FileVersioner(const AbstractPath& versioningFolder, VersioningStyle style, time_t syncStartTime); // throw FileError

    using MoveNotification = std::function<void(const std::wstring& fromDisplayPath, const std::wstring& toDisplayPath)>;

    // A missing item is no error; a link is versioned as a link.
    void revisionFile(const FileDescriptor& file, const PathString& relativePath, const kiv::IoCallback& notifyUnbufferedIO) const;
    void revisionSymlink(const AbstractPath& linkPath, const PathString& relativePath) const;
    // The version of a file that is about to be replaced in one step: a second name of the file (a
    // hard link; a copy where the storage cannot link) at the versioned path, the file itself staying
    // in place. An item that is no longer a file is versioned as revisionFile does.
    void keepVersionOfFile(const FileDescriptor& file, const PathString& relativePath, const kiv::IoCallback& notifyUnbufferedIO) const;
    // Item by item, then the emptied folder; the first error ends it, what was moved stays moved.
    void revisionFolder(const AbstractPath& folderPath, const PathString& relativePath,
                        const MoveNotification& onBeforeFileMove, const MoveNotification& onBeforeFolderMove,
                        const kiv::IoCallback& notifyUnbufferedIO) const;

    // The versioned path with the stamp secondsLater seconds after the run's start.
    AbstractPath generateVersionedPath(const PathString& relativePath, int secondsLater = 0) const;

    static constexpr int MAX_STAMP_TRIES = 60;

private:
    using CopyFun = std::function<void(const AbstractPath& target)>;
    enum class Placement
    {
        moveSource, // the item leaves its place (rename, else copy and delete)
        keepSource, // the item stays (hard link, else copy)
    };

    void checkPathConflict(const AbstractPath& itemPath, const PathString& relativePath) const;
    void revisionFileImpl(const FileDescriptor& file, const PathString& relativePath, const MoveNotification& onBeforeFileMove,
                          const kiv::IoCallback& notifyUnbufferedIO) const;
    void revisionSymlinkImpl(const AbstractPath& linkPath, const PathString& relativePath, const MoveNotification& onBeforeFileMove) const;
    void revisionFolderImpl(const AbstractPath& folderPath, const PathString& relativePath, const MoveNotification& onBeforeFileMove,
                            const MoveNotification& onBeforeFolderMove, const kiv::IoCallback& notifyUnbufferedIO) const;
    void moveExistingItemToVersioning(const AbstractPath& source, const PathString& relativePath, const CopyFun& copy,
                                      const MoveNotification& onBeforeMove, Placement placement = Placement::moveSource) const;
    void moveReplacing(const AbstractPath& source, const AbstractPath& target, const CopyFun& copy, Placement placement) const;
    // ErrorMoveUnsupported where the storage can do neither: the caller copies instead.
    static void placeItem(const AbstractPath& source, const AbstractPath& target, Placement placement);
    static void copyItem(const AbstractPath& source, const AbstractPath& target, const CopyFun& copy, Placement placement);
    // Creates the target's parents when nothing is at the target; false when the target is taken.
    static bool prepareTarget(const AbstractPath& target);

    const AbstractPath versioningFolder_;
    const VersioningStyle versioningStyle_;
    const time_t syncStartTime_;
};
}
