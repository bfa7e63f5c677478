/*
 * Prunes old versions from versioning folders by age and count. applyVersioningLimit keeps the
 * limits that can remove something, checks and scans their folders, groups the versions found by
 * the item they belong to, picks the surplus of each group and removes it in parallel. Alongside,
 * the scan fills a child count per folder, raised by one where a folder must stay. The removal
 * tasks share these counts and count them down; a folder that reaches zero is removed and counted
 * off its own parent. The counts must therefore be complete before the first removal starts.
 */
#include "base/sync/versioning_limit.h"

#include "base/compare/folder_scan.h"
#include "base/compare/folder_status.h"
#include "base/db/parallel_execute.h"
#include "base/path_filter.h"
#include "base/item_progress.h"
#include "base/sync/file_versioner.h"
#include "kiv/file_access.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/time.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>

namespace mrq
{
using kiv::translate;

// Orders by folder, then by the limits that take effect. Without an age limit the minimum is taken
// as 0, since countVersionsToKeep does not look at it then: for one folder, {0 days, minimum 5,
// maximum 3} and {0 days, minimum 2, maximum 3} are equivalent, and a set holds one of them.
bool operator<(const VersioningLimitFolder& lhs, const VersioningLimitFolder& rhs)
{
    const auto key = [](const VersioningLimitFolder& v)
    {
        return std::tuple(v.maxAgeDays, v.maxAgeDays > 0 ? v.minVersionCount : 0, v.maxVersionCount);
    };
    if (lhs.versioningFolder < rhs.versioningFolder)
        return true;
    if (rhs.versioningFolder < lhs.versioningFolder)
        return false;
    return key(lhs) < key(rhs);
}

namespace
{
// The time stamp with the blank in front that joins it to the item's name in a file's version.
constexpr size_t FILE_STAMP_LENGTH = 18;

// A blank of the format stands for any run of white space, also none, as the time parser reads it:
// a stamp written as "2026-03-01 093015" is found also when the blank was changed or lost.
std::optional<time_t> parseStamp(std::string_view text, const char* format)
{
    const kiv::TimeComp tc = kiv::parseTime(format, text);
    if (!kiv::isValid(tc))
        return std::nullopt;
    return kiv::localToTimeT(tc);
}

struct VersionInfo
{
    // Taken from the stamp in the name or of the stamp folder, not from the file's own
    // modification time.
    time_t versionTime;
    AbstractPath filePath;
    bool isSymlink;
};

using VersionDetails = std::unordered_map<std::string, std::vector<VersionInfo>>; // item path below the base folder

using FolderItemCount = std::map<AbstractPath, size_t>;

PathString joinRel(const PathString& parent, const PathString& name)
{
    return appendAfsPath(AfsPath(parent), name).value;
}

// The versions below one scanned folder and the number of children of every folder; stampTime: the
// folder lies in a time-stamp folder (relBelowBase then names the versioned item's folder).
void findFileVersions(const ScannedFolder& content, const AbstractPath& folder, const PathString& relBelowBase,
                      std::optional<time_t> stampTime, bool isTop, VersionDetails& versions, FolderItemCount& folderItemCount)
{
    // A folder without children gets its entry here too, with count 0, which is how
    // removeOldVersions finds it. The maximum is taken and not the sum, since a versioning folder
    // inside another one can be scanned twice; a doubled count would not come down to zero.
    size_t& count = folderItemCount[folder];
    count = std::max(count, content.files.size() + content.symlinks.size() + content.folders.size());

    const auto addItem = [&](const PathString& name, bool isSymlink)
    {
        const AbstractPath itemPath = AFS::appendRelPath(folder, name);
        // Inside a stamp folder everything is a version, whatever its name. Thus "2001-01-01
        // 000000/d/a.txt" and "d/a.txt 2002-01-01 000000.txt" both end up under the key "d/a.txt"
        // and are limited together.
        if (stampTime)
            versions[toStdString(joinRel(relBelowBase, name))].push_back({*stampTime, itemPath, isSymlink});
        else
        {
            PathString originalName;
            if (const std::optional<time_t> t = parseVersionedFileName(name, &originalName))
                versions[toStdString(joinRel(relBelowBase, originalName))].push_back({*t, itemPath, isSymlink});
        }
    };
    for (const auto& [name, attr] : content.files)
        addItem(PathString(name), false);
    for (const auto& [name, attr] : content.symlinks)
        addItem(PathString(name), true);
    for (const auto& [scannedName, sub] : content.folders)
    {
        const PathString name{std::string_view(scannedName)};
        const AbstractPath child = AFS::appendRelPath(folder, name);
        // The name is tested directly below the versioning folder; the same name deeper down is an
        // ordinary folder. The relative path starts afresh inside, so that the stamp does not
        // become part of the item's key.
        if (isTop && !stampTime)
            if (const std::optional<time_t> t = parseTimeStampFolderName(name))
            {
                findFileVersions(sub.content, child, PathString(), t, false, versions, folderItemCount);
                continue;
            }
        findFileVersions(sub.content, child, joinRel(relBelowBase, name), stampTime, false, versions, folderItemCount);
    }
}

// Folders that could not be read, or hold an item that could not be, are never removed.
void protectUnreadFolders(const AbstractPath& versioningFolder, const FolderScanResult& result, FolderItemCount& folderItemCount)
{
    // An unread folder has no known children and would pass for empty. No removal takes this extra
    // one away again, so the count stays above zero, and the folders above it stay as well.
    for (const auto& [relPath, msg] : result.folderReadErrors)
        ++folderItemCount[AFS::appendRelPath(versioningFolder, relPath)];
    for (const auto& [relPath, msg] : result.itemReadErrors)
    {
        const size_t sep = relPath.view().rfind(kiv::FILE_NAME_SEPARATOR);
        ++folderItemCount[sep == std::string_view::npos ? versioningFolder : AFS::appendRelPath(versioningFolder, PathString(relPath.view().substr(0, sep)))];
    }
}

// The existing versioning folders; a missing one is skipped, one that cannot be checked is an error
// for the user to retry or ignore.
std::set<AbstractPath> checkVersioningFolderStatus(const std::set<AbstractPath>& folders, const DeviceParallelOps& deviceParallelOps,
                                                   PhaseCallback& callback)
{
    std::set<AbstractPath> existing;
    runWithErrorRetry([&]
    {
        const FolderStatus status = getFolderStatusParallel(folders, deviceParallelOps, false /*authenticate*/, nullptr, callback);
        // Stored before the throw below: when the user ignores the error, the folders that were
        // found are still returned. A retry checks all of them anew and replaces the set.
        existing = status.existing;
        if (status.failedChecks.empty())
            return;
        std::wstring msg = translate(L"Cannot find the following folders:") + L"\n";
        for (const auto& [folder, error] : status.failedChecks)
            msg += L"\n" + AFS::getDisplayPath(folder);
        msg += L"\n" + std::wstring(43, L'_');
        for (const auto& [folder, error] : status.failedChecks)
            msg += L"\n\n" + kiv::replaceCopy(error.toString(), L"\n\n", L"\n");
        throw kiv::FileError(msg);
    }, callback);
    return existing;
}
}

std::optional<time_t> parseTimeStampFolderName(const PathString& folderName)
{
    return parseStamp(folderName.view(), "%Y-%m-%d %H%M%S");
}

std::optional<time_t> parseVersionedFileName(const PathString& fileName, PathString* originalName)
{
    // <original> = <anything><ext>, then the stamp's 18 characters, then <ext> once more.
    const std::string_view name = fileName.view();
    const PathString extension = getVersioningExtension(fileName);
    const std::string_view ext = extension.view();
    // Keeps the subtractions below from wrapping around and makes sure that the original is at
    // least as long as its extension.
    if (name.size() < 2 * ext.size() + FILE_STAMP_LENGTH)
        return std::nullopt;
    // For "a.txt 2026-03-01 093015.txt" this is 27 - 4 - 18 = 5: the original is "a.txt", whose
    // last 4 characters must again be ".txt". A size of 0 means a bare stamp without a name.
    const size_t originalSize = name.size() - ext.size() - FILE_STAMP_LENGTH;
    if (originalSize == 0 || name.substr(originalSize - ext.size(), ext.size()) != ext)
        return std::nullopt;
    const std::optional<time_t> t = parseStamp(name.substr(originalSize, FILE_STAMP_LENGTH), " %Y-%m-%d %H%M%S");
    if (t && originalName)
        *originalName = PathString(name.substr(0, originalSize));
    return t;
}

namespace
{
struct LimitSelection
{
    std::set<VersioningLimitFolder> limits;
    // Holds a folder once even when several limits name it, so that it is checked and scanned
    // once.
    std::set<AbstractPath> folders;
};

// Only an entry with an age or a count limit removes anything.
LimitSelection selectLimitedFolders(const std::set<VersioningLimitFolder>& folderLimits)
{
    LimitSelection selection;
    // A folder with nothing but a minimum is dropped before the scan, so its empty subfolders stay
    // as well.
    for (const VersioningLimitFolder& limit : folderLimits)
        if (limit.maxAgeDays > 0 || limit.maxVersionCount > 0)
        {
            selection.limits.insert(limit);
            selection.folders.insert(limit.versioningFolder);
        }
    return selection;
}

FolderScanResults scanVersioningFolders(const std::set<AbstractPath>& existing, const DeviceParallelOps& deviceParallelOps, PhaseCallback& callback)
{
    std::set<FolderScanKey> keys;
    for (const AbstractPath& folder : existing)
        keys.insert({folder, std::make_shared<NullFilter>(), SymlinkHandling::direct});
    const std::wstring txtSearching = translate(L"Searching for old file versions:") + L" ";
    return traverseFoldersParallel(
        keys, deviceParallelOps, [&](const PhaseCallback::ErrorInfo& errorInfo) { return callback.reportError(errorInfo); },
        [&](const std::wstring& statusLine, int /*itemsScanned*/) { callback.updateStatus(txtSearching + statusLine); },
        std::chrono::milliseconds(25));
}

void recognizeVersions(const FolderScanResults& scanned, std::map<AbstractPath, VersionDetails>& versionDetails, FolderItemCount& folderItemCount)
{
    for (const auto& [key, result] : scanned)
    {
        // This has to come before the increments: findFileVersions takes a maximum, and a one
        // added earlier would be lost in it. With 3 children, max(1, 3) is 3, while 3 + 1 still
        // leaves 1 when all three have gone.
        findFileVersions(result.content, key.folderPath, PathString(), std::nullopt, true, versionDetails[key.folderPath], folderItemCount);
        ++folderItemCount[key.folderPath]; // the versioning folder itself stays
        protectUnreadFolders(key.folderPath, result, folderItemCount);
    }
}

// Ages count from the last local midnight, in whole days.
time_t getLastLocalMidnight(std::optional<time_t> now)
{
    kiv::TimeComp midnight = now ? kiv::getLocalTime(*now) : kiv::getLocalTime();
    midnight.hour = midnight.minute = midnight.second = 0;
    // Should the conversion fail, the cut-off falls to 1970 or before, and the age limit keeps all
    // later versions.
    return kiv::localToTimeT(midnight).value_or(0);
}

size_t countVersionsToKeep(const VersioningLimitFolder& limit, const std::vector<VersionInfo>& versions, time_t lastMidnight)
{
    size_t keep = versions.size();
    if (limit.maxAgeDays > 0)
    {
        // Days have a fixed 86,400 s, so across a clock change the cut-off lies an hour off
        // midnight. A version exactly on it is kept.
        const time_t cutOff = lastMidnight - static_cast<time_t>(limit.maxAgeDays) * 86'400;
        keep = static_cast<size_t>(std::count_if(versions.begin(), versions.end(), [&](const VersionInfo& v) { return v.versionTime >= cutOff; }));
        // The result may exceed the number of versions: with 3 old ones and a minimum of 5 it is
        // 5, which the caller takes as nothing to delete.
        if (limit.minVersionCount > 0 && keep < static_cast<size_t>(limit.minVersionCount))
            keep = static_cast<size_t>(limit.minVersionCount);
    }
    // Applied last, so the maximum wins: 10 young versions with minimum 5 and maximum 3 give 3.
    if (limit.maxVersionCount > 0 && keep > static_cast<size_t>(limit.maxVersionCount))
        keep = static_cast<size_t>(limit.maxVersionCount);
    return keep;
}

using ItemsToDelete = std::map<AbstractPath, bool>; // path => isSymlink

// An item goes when any limit of its folder selects it; the newest versions are the ones kept.
ItemsToDelete selectOldVersions(const std::set<VersioningLimitFolder>& limits, const std::map<AbstractPath, VersionDetails>& versionDetails,
                                time_t lastMidnight)
{
    // Keyed by path, so an item selected by two limits is removed once. A second removal would
    // count its folder down twice, and the folder could be taken for empty while something is left
    // in it.
    ItemsToDelete itemsToDelete;
    for (const VersioningLimitFolder& limit : limits)
    {
        const auto it = versionDetails.find(limit.versioningFolder);
        if (it == versionDetails.end())
            continue;
        for (const auto& [itemPath, versions] : it->second)
        {
            const size_t n = versions.size();
            const size_t keep = countVersionsToKeep(limit, versions, lastMidnight);
            if (keep < n)
            {
                std::vector<VersionInfo> sorted = versions;
                // With n = 5 and keep = 2 the three oldest move to positions 0 to 2, in no
                // particular order, which is all the loop below needs. Among versions of equal
                // time it is open which one goes. With keep = 0 all of them go, so no ordering is
                // needed.
                if (keep > 0)
                    std::nth_element(sorted.begin(), sorted.begin() + static_cast<ptrdiff_t>(n - keep), sorted.end(),
                                     [](const VersionInfo& a, const VersionInfo& b) { return a.versionTime < b.versionTime; });
                for (size_t i = 0; i < n - keep; ++i)
                    itemsToDelete.emplace(sorted[i].filePath, sorted[i].isSymlink);
            }
        }
    }
    return itemsToDelete;
}

// The removal tasks of all devices share the child counts: the task that brings a folder's count to
// zero removes the folder.
class VersionRemoval
{
public:
    explicit VersionRemoval(FolderItemCount& folderItemCount) : folderItemCount_(folderItemCount) {}

    void removeVersion(const AbstractPath& versionPath, bool isSymlink, AsyncCallback& acb)
    {
        const std::wstring text = txtRemoving_ + L" " + AFS::getDisplayPath(versionPath);
        acb.logInfo(text);
        acb.setCurrentThreadStatus(text);
        // A result that is not empty means that the removal failed and the error was ignored. The
        // item then still counts as a child, so its parent must not be counted down.
        if (!runWithErrorRetry([&]
            {
                if (isSymlink)
                    AFS::removeSymlinkPlainAt(versionPath);
                else
                    AFS::removeFileIfExists(versionPath);
            }, acb).empty())
            return;
        if (const std::optional<AbstractPath> parent = parentLeftEmpty(versionPath))
            removeFolderAndEmptyParents(*parent, acb);
    }

    // removes the folder and every parent this empties
    void removeFolderAndEmptyParents(const AbstractPath& start, AsyncCallback& acb)
    {
        // Climbs for as long as the folder just removed was the last child of its parent. The
        // extra count of the versioning folder ends the climb there at the latest.
        for (std::optional<AbstractPath> folder = start; folder; folder = parentLeftEmpty(*folder))
        {
            acb.setCurrentThreadStatus(kiv::replaceCopy(txtDeletingFolder_, L"%x", kiv::quotePath(AFS::getDisplayPath(*folder))));
            if (!runWithErrorRetry([&] { AFS::removeFolderPlainAt(*folder); }, acb).empty())
                return;
        }
    }

private:
    // the parent of a removed item, when that removal emptied it
    std::optional<AbstractPath> parentLeftEmpty(const AbstractPath& removedItem)
    {
        const std::optional<AbstractPath> parent = AFS::getParentPath(removedItem);
        if (!parent)
            return std::nullopt;
        // Counting down and testing for zero have to be one step: of two tasks that remove the
        // last two children, just one sees zero and goes on to remove the folder. The storage
        // calls themselves run outside this lock.
        std::lock_guard lock(countLock_);
        size_t& count = folderItemCount_[*parent];
        // A parent that was not scanned comes up as 0 and is left alone; the test also keeps the
        // unsigned count from wrapping around.
        if (count == 0 || --count != 0)
            return std::nullopt;
        return parent;
    }

    FolderItemCount& folderItemCount_;
    std::mutex countLock_;
    const std::wstring txtRemoving_ = translate(L"Removing old file versions:");
    const std::wstring txtDeletingFolder_ = translate(L"Deleting folder %x");
};

// First the folders already empty, then the versions, each emptied folder going with the last of its items.
void removeOldVersions(FolderItemCount& folderItemCount, const ItemsToDelete& itemsToDelete, const DeviceParallelOps& deviceParallelOps,
                       PhaseCallback& callback)
{
    VersionRemoval removal(folderItemCount);
    // Built in full before the tasks start, because they change the counts. A folder that empties
    // later is left to the task that emptied it; queued here as well, it would be removed twice.
    std::vector<ParallelWorkItem> workload;
    for (const auto& [folder, count] : folderItemCount)
        if (count == 0)
            workload.emplace_back(folder, [&removal](ParallelContext& ctx) { removal.removeFolderAndEmptyParents(ctx.itemPath, ctx.acb); });
    for (const auto& [path, isSymlink] : itemsToDelete)
        workload.emplace_back(path, [&removal, isSymlink](ParallelContext& ctx) { removal.removeVersion(ctx.itemPath, isSymlink, ctx.acb); });

    massParallelExecute(workload, deviceParallelOps, PathString("Versioning Limit"), callback);
}
}

void applyVersioningLimit(const std::set<VersioningLimitFolder>& folderLimits, const DeviceParallelOps& deviceParallelOps,
                          PhaseCallback& callback, std::optional<time_t> now)
{
    const LimitSelection selection = selectLimitedFolders(folderLimits);
    // Without an effective limit the storage is not touched at all.
    if (selection.limits.empty())
        return;

    const std::set<AbstractPath> existing = checkVersioningFolderStatus(selection.folders, deviceParallelOps, callback);
    const FolderScanResults scanned = scanVersioningFolders(existing, deviceParallelOps, callback);

    std::map<AbstractPath, VersionDetails> versionDetails;
    FolderItemCount folderItemCount;
    recognizeVersions(scanned, versionDetails, folderItemCount);

    const ItemsToDelete itemsToDelete = selectOldVersions(selection.limits, versionDetails, getLastLocalMidnight(now));
    removeOldVersions(folderItemCount, itemsToDelete, deviceParallelOps, callback);
}
}
