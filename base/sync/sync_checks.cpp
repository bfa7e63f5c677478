/*
 * Examines the folder pairs before a synchronisation and returns which of them to skip.
 * runPreSyncChecks first settles, pair by pair, whether a pair can take part, and gathers what the
 * accepted ones show in a PreSyncFindings; the warnings then work from these findings, so a
 * skipped pair adds nothing to them. Findings hold pair indexes and borrowed pointers, so the
 * comparison and the statistics must stay in place until the checks return. recheckBaseFolder and
 * createBaseFolder work on one side of a single pair, the first being expected to succeed before
 * the second runs.
 */
#include "base/sync/sync_checks.h"

#include "afs/device_factory.h"
#include "base/algorithm.h"
#include "base/item_progress.h"
#include "base/path_filter.h"
#include "base/sync/dependent_items.h"
#include "base/sync_operation.h"
#include "kiv/format_unit.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/unicode_compare.h"
#include "kiv/utf.h"

#include <algorithm>
#include <map>
#include <set>

namespace mrq
{
using kiv::translate;

namespace
{
std::wstring display(const AbstractPath& ap)
{
    return AFS::getDisplayPath(ap);
}

std::wstring quoted(const AbstractPath& ap)
{
    return kiv::quotePath(display(ap));
}

// The text is translated while it still contains %x; the path goes in afterwards, so the lookup
// key does not depend on the folder.
std::wstring fmt(const wchar_t* text, const AbstractPath& ap)
{
    return kiv::replaceCopy(translate(text), L"%x", quoted(ap));
}

// The total picks the plural form, and the number of shown items is filled in afterwards through
// %y.
std::wstring showingOf(size_t shown, size_t total)
{
    return kiv::replaceCopy(kiv::translatePlural(L"Showing %y of 1 item", L"Showing %y of %x items", static_cast<int64_t>(total)), L"%y",
                            kiv::formatNumber(static_cast<int64_t>(shown)));
}

template <SelectSide side>
const AbstractPath& folderOf(const BaseFolderPair& baseFolder)
{
    return baseFolder.getFolderPath<side>();
}

// (required, available) when the folder lacks space; a failed query is a logged warning.
std::optional<std::pair<int64_t, int64_t>> checkFreeSpace(const AbstractPath& folder, int64_t required, PhaseCallback& callback)
{
    // A side that gains no data needs no query, so an unreachable disk causes no warning here.
    if (required <= 0)
        return std::nullopt;
    try
    {
        const int64_t available = AFS::getFreeDiskSpace(folder);
        // A negative result means the free space is unknown and counts as enough, as does an exact
        // fit: 100 required with 100 available is no finding.
        if (available < 0 || available >= required)
            return std::nullopt;
        return std::pair{required, available};
    }
    catch (const kiv::FileError& e)
    {
        callback.logMessage(e.toString(), PhaseCallback::MsgType::warning);
        return std::nullopt;
    }
}

// One side of a participating pair, and whether the pair's operations write to it. Each such pair
// contributes two entries, left then right.
struct RwEntry
{
    bool writes;
    SelectSide side;
    size_t pairIdx;
};
}

template <SelectSide side>
bool recheckBaseFolder(const BaseFolderPair& baseFolder, PhaseCallback& callback)
{
    const AbstractPath& folder = folderOf<side>(baseFolder);
    switch (baseFolder.getFolderAvailability<side>())
    {
        case FolderAvailability::available:
            // runWithErrorRetry returns the error text, empty on success. An error that the user
            // chose to ignore therefore still makes the pair fail the check.
            return runWithErrorRetry([&] { AFS::getItemType(folder); }, callback).empty();
        case FolderAvailability::missing:
        {
            // Written by the lambda, which may run several times; the last successful attempt
            // decides.
            bool existsNow = false;
            if (!runWithErrorRetry([&] { existsNow = AFS::getItemTypeIfExists(folder).has_value(); }, callback).empty())
                return false;
            // The planned operations rest on the folder being absent. If it has turned up since,
            // its contents were never compared, so the pair must not go on.
            if (existsNow)
            {
                callback.reportFatalError(fmt(L"The folder %x is already existing, but was not found earlier during comparison.", folder));
                return false;
            }
            return true;
        }
        // Leaves the switch for the fatal error below; the other two cases return on their own.
        case FolderAvailability::checkFailed:
            break;
    }
    callback.reportFatalError(fmt(L"Skipping folder pair because %x could not be accessed during comparison.", folder));
    return false;
}

// Acts only on a missing folder and returns true for the other states. That includes checkFailed,
// which recheckBaseFolder has to turn away beforehand. False means that creation failed and the
// error was ignored.
template <SelectSide side>
bool createBaseFolder(BaseFolderPair& baseFolder, bool copyFilePermissions, PhaseCallback& callback)
{
    if (baseFolder.getFolderAvailability<side>() != FolderAvailability::missing)
        return true;
    constexpr SelectSide otherSide = getOtherSide<side>;
    const AbstractPath folder = folderOf<side>(baseFolder);
    const AbstractPath otherFolder = folderOf<otherSide>(baseFolder);
    const bool otherExists = baseFolder.getFolderAvailability<otherSide>() == FolderAvailability::available;

    const std::wstring errorText = runWithErrorRetry([&]
    {
        if (!otherExists)
            AFS::createMissingFolders(folder);
        else
        {
            // Only the last folder level is copied from the other side, so the levels above it
            // must exist first. A path without a parent skips this step.
            if (const std::optional<AbstractPath> parent = AFS::getParentPath(folder))
                AFS::createMissingFolders(*parent);
            AFS::copyNewFolder(otherFolder, folder, copyFilePermissions);
        }
    }, callback);
    if (!errorText.empty())
        return false;
    // Recorded so that a repeated call does nothing and the other side sees an existing folder.
    // With both sides missing and left created first, left is made plainly and right is then
    // copied from left.
    baseFolder.setFolderAvailability<side>(FolderAvailability::available);
    return true;
}

// The template bodies are visible only here, so both sides are instantiated explicitly for callers
// that include just the header.
template bool recheckBaseFolder<SelectSide::left>(const BaseFolderPair&, PhaseCallback&);
template bool recheckBaseFolder<SelectSide::right>(const BaseFolderPair&, PhaseCallback&);
template bool createBaseFolder<SelectSide::left>(BaseFolderPair&, bool, PhaseCallback&);
template bool createBaseFolder<SelectSide::right>(BaseFolderPair&, bool, PhaseCallback&);

namespace
{
// Reports half-filled pairs by name, and also the case that no pair has both folders. A wholly
// empty pair beside a complete one is passed over: (A, B) with (empty, empty) gives no message,
// while (A, empty) gives the line "A | <empty>". An empty comparison is reported too.
void reportMissingFolderInput(const FolderComparison& folderCmp, PhaseCallback& callback)
{
    std::wstring lines;
    bool haveFullPair = false;
    const auto text = [](const AbstractPath& ap) { return AFS::isNullDevice(ap) ? L"<" + translate(L"empty") + L">" : display(ap); };
    for (const std::shared_ptr<BaseFolderPair>& baseFolder : folderCmp)
    {
        const bool nullL = AFS::isNullDevice(baseFolder->getFolderPath<SelectSide::left>());
        const bool nullR = AFS::isNullDevice(baseFolder->getFolderPath<SelectSide::right>());
        if (nullL != nullR)
            lines += L"\n" + text(baseFolder->getFolderPath<SelectSide::left>()) + L" | " + text(baseFolder->getFolderPath<SelectSide::right>());
        haveFullPair = haveFullPair || (!nullL && !nullR);
    }
    if (!lines.empty() || !haveFullPair)
    {
        std::wstring msg = translate(L"A folder input field is empty.") + L" \n\n" +
                           translate(L"Please select both left and right folders for synchronization.") + L"\n" + lines;
        // With no half-filled pair the text ends in a bare line break, which is removed here.
        kiv::trim(msg);
        callback.reportFatalError(msg);
    }
}

struct ConflictEntry
{
    // Position in the FolderComparison, from which the warning takes the folder names.
    size_t pairIdx;
    // All conflicts of the pair; this can be more than the number of previews.
    int count;
    // Borrowed from the caller's SyncStatistics, not owned.
    const std::vector<std::wstring>* previews;
};

struct LowSpace
{
    AbstractPath folder;
    int64_t required;
    int64_t available;
};

// What the pairs taking part tell the warnings below.
struct PreSyncFindings
{
    // One flag per folder pair, in the order of the comparison; this becomes the result of
    // runPreSyncChecks.
    std::vector<bool> skip;
    std::vector<ConflictEntry> conflicts;
    // Holds read-only sides too, because reading what another pair writes is also a dependency.
    std::vector<RwEntry> rwEntries;
    std::set<AbstractPath> versioningFolders;
    // One entry per side, so the same folder appears repeatedly when several pairs use it, each
    // time with its own pair's filter. The filter pointers are borrowed.
    std::vector<std::pair<AbstractPath, const PathFilter*>> baseFoldersWithFilter;
    // The subset of versioningFolders whose old versions are limited by age or number.
    std::set<AbstractPath> limitedVersioningFolders;
    std::vector<std::pair<AbstractPath, AbstractPath>> strikinglyDifferent;
    std::vector<LowSpace> lowSpace;
};

// False when the pair cannot take part; the reason has been reported where the user must hear it.
bool pairCanTakePart(BaseFolderPair& baseFolder, const FolderPairSyncCfg& cfg, const SyncStatistics& stats, PhaseCallback& callback)
{
    const AbstractPath& folderL = baseFolder.getFolderPath<SelectSide::left>();
    const AbstractPath& folderR = baseFolder.getFolderPath<SelectSide::right>();

    // a pair with conflicts alone still takes part, so that they are reported
    if (AFS::isNullDevice(folderL) || AFS::isNullDevice(folderR) || folderL == folderR ||
        (stats.getUpdateCount() == 0 && stats.conflictCount() == 0 && !cfg.keepDatabase))
        return false;
    // The left side is checked first, and if it fails the right side is not touched, so the user
    // gets one message for the pair rather than two.
    if (!recheckBaseFolder<SelectSide::left>(baseFolder, callback) || !recheckBaseFolder<SelectSide::right>(baseFolder, callback))
        return false;
    const int deletions = stats.deleteCount<SelectSide::left>() + stats.deleteCount<SelectSide::right>();
    // recheckBaseFolder accepts a folder that is still missing, which is fine when it is to be
    // created. With deletions planned it is not: an absent folder can make its items look deleted,
    // and the other side would lose them as well.
    if (deletions > 0)
    {
        if (baseFolder.getFolderAvailability<SelectSide::left>() != FolderAvailability::available)
        {
            callback.reportFatalError(fmt(L"Source folder %x not found.", folderL));
            return false;
        }
        if (baseFolder.getFolderAvailability<SelectSide::right>() != FolderAvailability::available)
        {
            callback.reportFatalError(fmt(L"Source folder %x not found.", folderR));
            return false;
        }
    }
    // Checked before anything is written, since deleted or overwritten items would otherwise have
    // nowhere to go in the middle of the run.
    if (cfg.deletionPolicy == DeletionPolicy::versioning && AFS::isNullDevice(createAbstractPath(cfg.versioningFolder)))
    {
        callback.reportFatalError(translate(L"Please enter a target folder."));
        return false;
    }
    return true;
}

// Must be called only for a pair that pairCanTakePart accepted; i is that pair's position in the
// comparison. Queries the free space of both sides, so it can take time and log warnings.
void recordFindings(size_t i, BaseFolderPair& baseFolder, const FolderPairSyncCfg& cfg, const SyncStatistics& stats, PreSyncFindings& findings,
                    PhaseCallback& callback)
{
    const AbstractPath& folderL = baseFolder.getFolderPath<SelectSide::left>();
    const AbstractPath& folderR = baseFolder.getFolderPath<SelectSide::right>();

    if (stats.conflictCount() > 0)
        findings.conflicts.push_back({i, stats.conflictCount(), &stats.getConflictsPreview()});
    findings.rwEntries.push_back({stats.writesOn(SelectSide::left), SelectSide::left, i});
    findings.rwEntries.push_back({stats.writesOn(SelectSide::right), SelectSide::right, i});
    if (cfg.deletionPolicy == DeletionPolicy::versioning)
    {
        const AbstractPath versioningFolder = createAbstractPath(cfg.versioningFolder);
        findings.versioningFolders.insert(versioningFolder);
        // A limit of zero or less counts as no limit. With the replace style the limits are
        // disregarded: maxAgeDays 30 puts the folder into the set for other styles, but not for
        // replace.
        if (cfg.versionStyle != VersioningStyle::replace && (cfg.maxAgeDays > 0 || cfg.maxVersionCount > 0))
            findings.limitedVersioningFolders.insert(versioningFolder);
    }
    findings.baseFoldersWithFilter.emplace_back(folderL, baseFolder.getFilter().get());
    findings.baseFoldersWithFilter.emplace_back(folderR, baseFolder.getFilter().get());
    if (isStrikinglyDifferent(stats))
        findings.strikinglyDifferent.emplace_back(folderL, folderR);

    // Each side is measured and reported on its own, so one pair can add two entries to lowSpace.
    const auto [spaceL, spaceR] = getSpaceRequirements(baseFolder);
    if (baseFolder.getFolderAvailability<SelectSide::left>() != FolderAvailability::checkFailed)
        if (const auto low = checkFreeSpace(folderL, spaceL, callback))
            findings.lowSpace.push_back({folderL, low->first, low->second});
    if (baseFolder.getFolderAvailability<SelectSide::right>() != FolderAvailability::checkFailed)
        if (const auto low = checkFreeSpace(folderR, spaceR, callback))
            findings.lowSpace.push_back({folderR, low->first, low->second});
}

// The three inputs run in parallel: entry i of syncConfigs and of statistics belongs to pair i.
// They are indexed without a check and must be at least as long as the comparison.
PreSyncFindings decideSkippedPairs(const FolderComparison& folderCmp, const std::vector<FolderPairSyncCfg>& syncConfigs,
                                   const std::vector<SyncStatistics>& statistics, PhaseCallback& callback)
{
    PreSyncFindings findings;
    findings.skip.assign(folderCmp.size(), false);
    for (size_t i = 0; i < folderCmp.size(); ++i)
        if (pairCanTakePart(*folderCmp[i], syncConfigs[i], statistics[i], callback))
            recordFindings(i, *folderCmp[i], syncConfigs[i], statistics[i], findings, callback);
        else
            findings.skip[i] = true;
    return findings;
}

std::wstring pairText(const FolderComparison& folderCmp, size_t i)
{
    return display(folderCmp[i]->getFolderPath<SelectSide::left>()) + L" <-> " + display(folderCmp[i]->getFolderPath<SelectSide::right>());
}

// previews are chosen round by round over the pairs
void warnUnresolvedConflicts(const FolderComparison& folderCmp, const std::vector<ConflictEntry>& conflicts, SyncWarnings& warnings,
                             PhaseCallback& callback)
{
    if (conflicts.empty())
        return;
    // chosen[c] counts the previews to show for entry c. Round r offers the preview at index r of
    // each entry, so the previews taken are the first chosen[c] ones.
    std::vector<size_t> chosen(conflicts.size(), 0);
    // Taking turns keeps a pair with many conflicts from crowding out the others. With 30 and 2
    // conflicts, rounds 0 and 1 take one from each pair, and later rounds draw on the first alone
    // until the maximum is reached, which leaves 23 and 2.
    for (size_t total = 0, round = 0; total < SyncStatistics::CONFLICTS_PREVIEW_MAX; ++round)
    {
        bool any = false;
        for (size_t c = 0; c < conflicts.size() && total < SyncStatistics::CONFLICTS_PREVIEW_MAX; ++c)
            if (round < conflicts[c].previews->size())
            {
                ++chosen[c];
                ++total;
                any = true;
            }
        // A round that adds nothing means all previews are used up; without this exit the loop
        // would never end when there are fewer than the maximum.
        if (!any)
            break;
    }
    std::wstring msg = translate(L"The following items have unresolved conflicts and will not be synchronized:");
    for (size_t c = 0; c < conflicts.size(); ++c)
    {
        msg += L"\n\n" + translate(L"Folder pair:") + L" " + pairText(folderCmp, conflicts[c].pairIdx);
        for (size_t p = 0; p < chosen[c]; ++p)
            msg += L"\n" + (*conflicts[c].previews)[p];
        // Compared with the full count, not the number of previews, so the note also appears when
        // all stored previews are shown but more conflicts exist.
        if (chosen[c] < static_cast<size_t>(conflicts[c].count))
            msg += L"\n  [...]  " + showingOf(chosen[c], conflicts[c].count);
    }
    callback.reportWarning(msg, warnings.warnUnresolvedConflicts);
}

void warnSignificantDifference(const std::vector<std::pair<AbstractPath, AbstractPath>>& strikinglyDifferent, SyncWarnings& warnings,
                               PhaseCallback& callback)
{
    if (strikinglyDifferent.empty())
        return;
    std::wstring msg = translate(L"The following folders are significantly different. Please check that the correct folders are selected for synchronization.");
    for (const auto& [folderL, folderR] : strikinglyDifferent)
        msg += L"\n\n" + display(folderL) + L" <-> " + L"\n" + display(folderR);
    callback.reportWarning(msg, warnings.warnSignificantDifference);
}

void warnNotEnoughDiskSpace(const std::vector<LowSpace>& lowSpace, SyncWarnings& warnings, PhaseCallback& callback)
{
    if (lowSpace.empty())
        return;
    std::wstring msg = translate(L"Not enough free disk space available in:");
    for (const LowSpace& entry : lowSpace)
        msg += L"\n\n" + display(entry.folder) + L"\n    " + translate(L"Required:") + L" " + kiv::formatFileSize(entry.required) + L"\n    " +
               translate(L"Available:") + L" " + kiv::formatFileSize(entry.available);
    callback.reportWarning(msg, warnings.warnNotEnoughDiskSpace);
}

// Compares each written side with the other sides, including the opposite side of its own pair.
// Two reading sides are never compared, and two writing sides only once, through b > a. With
// entries 0 writing, 1 reading and 2 writing, the calls are (0,1), (0,2) and (2,1).
std::vector<ItemSide> findItemsOfSeveralPairs(const FolderComparison& folderCmp, const std::vector<RwEntry>& rwEntries)
{
    std::vector<ItemSide> hits;
    for (size_t a = 0; a < rwEntries.size(); ++a)
        if (rwEntries[a].writes)
            for (size_t b = 0; b < rwEntries.size(); ++b)
                if (b != a && (!rwEntries[b].writes || b > a))
                    findDependentItems(*folderCmp[rwEntries[a].pairIdx], rwEntries[a].side, *folderCmp[rwEntries[b].pairIdx], rwEntries[b].side,
                                       hits);
    // An item can be hit through several combinations. Sorting brings equal entries together so
    // that unique can drop them; the order shown to the user is made later by sortShownHits.
    std::sort(hits.begin(), hits.end());
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
    return hits;
}

// The side is known only at run time, while the path getter takes it as a template argument.
AbstractPath fullPathOf(const ItemSide& hit)
{
    return hit.second == SelectSide::left ? hit.first->getAbstractPath<SelectSide::left>() : hit.first->getAbstractPath<SelectSide::right>();
}

// One item is one path, ignoring case, on one device.
std::weak_ordering compareItemPaths(const AbstractPath& lhs, const AbstractPath& rhs)
{
    // The device decides first, so equal paths on two devices stay different items. On one device
    // "Docs/a" and "docs/A" are equivalent.
    if (const std::weak_ordering cmp = AFS::compareDevice(lhs.afsDevice.ref(), rhs.afsDevice.ref()); cmp != std::weak_ordering::equivalent)
        return cmp;
    return kiv::compareNoCase(lhs.afsPath.value.view(), rhs.afsPath.value.view());
}

// Sorts the first `shown` hits by device, path (ignoring case) and pair order.
void sortShownHits(const FolderComparison& folderCmp, std::vector<ItemSide>& hits, size_t shown)
{
    // Gives each pair its position in the list, so that ties do not depend on memory addresses.
    std::map<const BaseFolderPair*, size_t> pairIndex;
    for (size_t i = 0; i < folderCmp.size(); ++i)
        pairIndex[folderCmp[i].get()] = i;
    // Only the first shown entries end up in order, and the rest stay in no particular order.
    // shown must not exceed hits.size().
    std::partial_sort(hits.begin(), hits.begin() + static_cast<ptrdiff_t>(shown), hits.end(), [&](const ItemSide& lhs, const ItemSide& rhs)
    {
        if (const std::weak_ordering cmp = compareItemPaths(fullPathOf(lhs), fullPathOf(rhs)); cmp != std::weak_ordering::equivalent)
            return cmp < 0;
        return pairIndex[&lhs.first->base()] < pairIndex[&rhs.first->base()];
    });
}

void warnDependentBaseFolders(const FolderComparison& folderCmp, const std::vector<RwEntry>& rwEntries, SyncWarnings& warnings,
                              PhaseCallback& callback)
{
    std::vector<ItemSide> hits = findItemsOfSeveralPairs(folderCmp, rwEntries);
    if (hits.empty())
        return;
    // At most 25 items are listed. hits keeps its full size, which the closing "Showing" line
    // needs as the total.
    const size_t shown = std::min<size_t>(hits.size(), 25);
    sortShownHits(folderCmp, hits, shown);

    std::wstring msg = translate(L"Some files will be synchronized as part of multiple folder pairs.") + L"\n" +
                       translate(L"To avoid conflicts, set up exclude filters so that each updated file is included by only one folder pair.") + L"\n\n";
    std::optional<AbstractPath> previousPath;
    for (size_t h = 0; h < shown; ++h)
    {
        const ItemSide& hit = hits[h];
        // Sorting has put equal paths next to each other, so comparing with the previous one is
        // enough to find where a group ends.
        const AbstractPath path = fullPathOf(hit);
        // one group per item: the same path on another device is another item
        if (previousPath && compareItemPaths(*previousPath, path) != std::weak_ordering::equivalent)
            msg += L"\n";
        previousPath = path;
        const BaseFolderPair& base = hit.first->base();
        const AbstractPath& baseFolderPath = hit.second == SelectSide::left ? base.getFolderPath<SelectSide::left>() : base.getFolderPath<SelectSide::right>();
        // Decided by the operation of the item itself: on a side that the pair writes to, an item
        // left unchanged is still marked as read.
        const bool writes = getWrittenSide(hit.first->getSyncOperation()) == hit.second;
        const PathString relPath = hit.second == SelectSide::left ? hit.first->getRelativePath<SelectSide::left>() : hit.first->getRelativePath<SelectSide::right>();
        msg += display(baseFolderPath) + (writes ? L" \U0001F4BE " : L" \U0001F453 ") + kiv::utfConvert<std::wstring>(relPath) + L"\n";
    }
    if (hits.size() > shown)
        msg += L"\n[...]  " + showingOf(shown, hits.size());
    msg += L"\n\U0001F4BE: " + translate(L"Write access") + L"  \U0001F453: " + translate(L"Read access");
    callback.reportWarning(msg, warnings.warnDependentBaseFolders);
}

// Compares each versioning folder with each base folder of the accepted pairs and reports all hits
// in one warning. The exclusion advice is added only if at least one hit can be solved by a
// filter.
void warnVersioningFolderPartOfSync(const PreSyncFindings& findings, SyncWarnings& warnings, PhaseCallback& callback)
{
    std::wstring details;
    bool adviseExclusion = false;
    // A versioning folder has no filter of its own, so only the base folder's filter can rule out
    // an overlap.
    const NullFilter passAll;
    for (const AbstractPath& versioningFolder : findings.versioningFolders)
    {
        // Lists a base folder once per versioning folder. It is filled only after a nesting was
        // found, so a pair whose filter rules out the overlap does not hide another pair with the
        // same folder and a different filter.
        std::set<AbstractPath> listed;
        for (const auto& [baseFolderPath, filter] : findings.baseFoldersWithFilter)
            if (const std::optional<PathNesting> nesting = findUnfilteredPathNesting(versioningFolder, passAll, baseFolderPath, *filter))
                if (listed.insert(baseFolderPath).second)
                {
                    details += L"\n\n" + translate(L"Selected folder:") + L" \t" + display(baseFolderPath) + L"\n" + translate(L"Versioning folder:") +
                               L" \t" + display(versioningFolder);
                    // A filter helps only when the versioning folder lies strictly below the base
                    // folder. For base /data and versioning /data/old the advice is "/old/". When
                    // the two are equal, or the base folder is the inner one, there is no path to
                    // exclude.
                    if (nesting->outerPath == baseFolderPath && !nesting->relPath.empty())
                    {
                        const std::wstring sep(1, static_cast<wchar_t>(kiv::FILE_NAME_SEPARATOR));
                        details += L"\n\u21D2 " + translate(L"Exclude:") + L" \t" + sep + kiv::utfConvert<std::wstring>(nesting->relPath) + sep;
                        adviseExclusion = true;
                    }
                }
    }
    if (!details.empty())
        callback.reportWarning(translate(L"The versioning folder must not be part of the synchronization.") +
                                   (adviseExclusion ? L" " + translate(L"The folder should be excluded via filter.") : std::wstring()) + details,
                               warnings.warnVersioningFolderPartOfSync);
}

void warnFoldersDifferInCase(const std::set<AbstractPath>& limitedVersioningFolders, SyncWarnings& warnings, PhaseCallback& callback)
{
    // The device is part of the key, so the same path on two devices forms two groups.
    std::map<std::pair<AbstractPath, Utf8String>, std::vector<AbstractPath>> groups; // (device root, upper-case path)
    for (const AbstractPath& folder : limitedVersioningFolders)
        groups[{AbstractPath(folder.afsDevice, AfsPath()), kiv::getUpperCase(folder.afsPath.value)}].push_back(folder);
    std::wstring msg;
    // The input is a set, so a group with more than one member holds different spellings: "Old"
    // and "old" both come under "OLD" and are listed together, while a single spelling used by
    // several pairs stays silent.
    for (const auto& [key, spellings] : groups)
        if (spellings.size() > 1)
        {
            msg += L"\n";
            for (const AbstractPath& spelling : spellings)
                msg += L"\n" + display(spelling);
        }
    if (!msg.empty())
        callback.reportWarning(translate(L"The following folder paths differ in case. Please use a single form in order to avoid duplicate accesses.") + msg,
                               warnings.warnFoldersDifferInCase);
}
}

std::vector<bool> runPreSyncChecks(const FolderComparison& folderCmp, const std::vector<FolderPairSyncCfg>& syncConfigs,
                                   const std::vector<SyncStatistics>& statistics, SyncWarnings& warnings, PhaseCallback& callback)
{
    // Runs over all pairs, including those dropped next: pairCanTakePart rejects a pair with an
    // empty input without a message, so this is where the user hears of it.
    reportMissingFolderInput(folderCmp, callback);
    // Must come before the warnings, which take their data from the findings. The skip flags are
    // final here; the warnings do not change them.
    PreSyncFindings findings = decideSkippedPairs(folderCmp, syncConfigs, statistics, callback);
    warnUnresolvedConflicts(folderCmp, findings.conflicts, warnings, callback);
    warnSignificantDifference(findings.strikinglyDifferent, warnings, callback);
    warnNotEnoughDiskSpace(findings.lowSpace, warnings, callback);
    warnDependentBaseFolders(folderCmp, findings.rwEntries, warnings, callback);
    warnVersioningFolderPartOfSync(findings, warnings, callback);
    warnFoldersDifferInCase(findings.limitedVersioningFolders, warnings, callback);
    // A member of a local object is not moved implicitly on return, so without std::move the
    // vector would be copied.
    return std::move(findings.skip);
}
}
