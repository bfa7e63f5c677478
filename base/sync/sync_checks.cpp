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

std::wstring fmt(const wchar_t* text, const AbstractPath& ap)
{
    return kiv::replaceCopy(translate(text), L"%x", quoted(ap));
}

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
    if (required <= 0)
        return std::nullopt;
    try
    {
        const int64_t available = AFS::getFreeDiskSpace(folder);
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
            return runWithErrorRetry([&] { AFS::getItemType(folder); }, callback).empty();
        case FolderAvailability::missing:
        {
            bool existsNow = false;
            if (!runWithErrorRetry([&] { existsNow = AFS::getItemTypeIfExists(folder).has_value(); }, callback).empty())
                return false;
            if (existsNow)
            {
                callback.reportFatalError(fmt(L"The folder %x is already existing, but was not found earlier during comparison.", folder));
                return false;
            }
            return true;
        }
        case FolderAvailability::checkFailed:
            break;
    }
    callback.reportFatalError(fmt(L"Skipping folder pair because %x could not be accessed during comparison.", folder));
    return false;
}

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
            if (const std::optional<AbstractPath> parent = AFS::getParentPath(folder))
                AFS::createMissingFolders(*parent);
            AFS::copyNewFolder(otherFolder, folder, copyFilePermissions);
        }
    }, callback);
    if (!errorText.empty())
        return false;
    baseFolder.setFolderAvailability<side>(FolderAvailability::available);
    return true;
}

template bool recheckBaseFolder<SelectSide::left>(const BaseFolderPair&, PhaseCallback&);
template bool recheckBaseFolder<SelectSide::right>(const BaseFolderPair&, PhaseCallback&);
template bool createBaseFolder<SelectSide::left>(BaseFolderPair&, bool, PhaseCallback&);
template bool createBaseFolder<SelectSide::right>(BaseFolderPair&, bool, PhaseCallback&);

std::vector<bool> runPreSyncChecks(const FolderComparison& folderCmp, const std::vector<FolderPairSyncCfg>& syncConfigs,
                                   const std::vector<SyncStatistics>& statistics, SyncWarnings& warnings, PhaseCallback& callback)
{
    std::vector<bool> skip(folderCmp.size(), false);

    // 1. missing folder input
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
            kiv::trim(msg);
            callback.reportFatalError(msg);
        }
    }

    struct ConflictEntry
    {
        size_t pairIdx;
        int count;
        const std::vector<std::wstring>* previews;
    };
    std::vector<ConflictEntry> conflicts;
    std::vector<RwEntry> rwEntries;
    std::set<AbstractPath> versioningFolders;
    std::vector<std::pair<AbstractPath, const PathFilter*>> baseFoldersWithFilter;
    std::set<AbstractPath> limitedVersioningFolders;
    std::vector<std::pair<AbstractPath, AbstractPath>> strikinglyDifferent;
    struct LowSpace
    {
        AbstractPath folder;
        int64_t required;
        int64_t available;
    };
    std::vector<LowSpace> lowSpace;

    // 2. which pairs take part
    for (size_t i = 0; i < folderCmp.size(); ++i)
    {
        BaseFolderPair& baseFolder = *folderCmp[i];
        const FolderPairSyncCfg& cfg = syncConfigs[i];
        const SyncStatistics& stats = statistics[i];
        const AbstractPath& folderL = baseFolder.getFolderPath<SelectSide::left>();
        const AbstractPath& folderR = baseFolder.getFolderPath<SelectSide::right>();

        // a pair with conflicts alone still takes part, so that they are reported
        if (AFS::isNullDevice(folderL) || AFS::isNullDevice(folderR) || folderL == folderR ||
            (stats.getUpdateCount() == 0 && stats.conflictCount() == 0 && !cfg.keepDatabase))
        {
            skip[i] = true;
            continue;
        }
        if (!recheckBaseFolder<SelectSide::left>(baseFolder, callback) || !recheckBaseFolder<SelectSide::right>(baseFolder, callback))
        {
            skip[i] = true;
            continue;
        }
        const int deletions = stats.deleteCount<SelectSide::left>() + stats.deleteCount<SelectSide::right>();
        if (deletions > 0)
        {
            if (baseFolder.getFolderAvailability<SelectSide::left>() != FolderAvailability::available)
            {
                callback.reportFatalError(fmt(L"Source folder %x not found.", folderL));
                skip[i] = true;
                continue;
            }
            if (baseFolder.getFolderAvailability<SelectSide::right>() != FolderAvailability::available)
            {
                callback.reportFatalError(fmt(L"Source folder %x not found.", folderR));
                skip[i] = true;
                continue;
            }
        }
        const AbstractPath versioningFolder = createAbstractPath(cfg.versioningFolder);
        if (cfg.deletionPolicy == DeletionPolicy::versioning && AFS::isNullDevice(versioningFolder))
        {
            callback.reportFatalError(translate(L"Please enter a target folder."));
            skip[i] = true;
            continue;
        }

        if (stats.conflictCount() > 0)
            conflicts.push_back({i, stats.conflictCount(), &stats.getConflictsPreview()});
        rwEntries.push_back({stats.writesOn(SelectSide::left), SelectSide::left, i});
        rwEntries.push_back({stats.writesOn(SelectSide::right), SelectSide::right, i});
        if (cfg.deletionPolicy == DeletionPolicy::versioning)
        {
            versioningFolders.insert(versioningFolder);
            if (cfg.versionStyle != VersioningStyle::replace && (cfg.maxAgeDays > 0 || cfg.maxVersionCount > 0))
                limitedVersioningFolders.insert(versioningFolder);
        }
        baseFoldersWithFilter.emplace_back(folderL, baseFolder.getFilter().get());
        baseFoldersWithFilter.emplace_back(folderR, baseFolder.getFilter().get());
        if (isStrikinglyDifferent(stats))
            strikinglyDifferent.emplace_back(folderL, folderR);

        const auto [spaceL, spaceR] = getSpaceRequirements(baseFolder);
        if (baseFolder.getFolderAvailability<SelectSide::left>() != FolderAvailability::checkFailed)
            if (const auto low = checkFreeSpace(folderL, spaceL, callback))
                lowSpace.push_back({folderL, low->first, low->second});
        if (baseFolder.getFolderAvailability<SelectSide::right>() != FolderAvailability::checkFailed)
            if (const auto low = checkFreeSpace(folderR, spaceR, callback))
                lowSpace.push_back({folderR, low->first, low->second});
    }

    const auto pairText = [&](size_t i) { return display(folderCmp[i]->getFolderPath<SelectSide::left>()) + L" <-> " +
                                                 display(folderCmp[i]->getFolderPath<SelectSide::right>()); };

    // 3. unresolved conflicts: previews chosen round by round over the pairs
    if (!conflicts.empty())
    {
        std::vector<size_t> chosen(conflicts.size(), 0);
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
            if (!any)
                break;
        }
        std::wstring msg = translate(L"The following items have unresolved conflicts and will not be synchronized:");
        for (size_t c = 0; c < conflicts.size(); ++c)
        {
            msg += L"\n\n" + translate(L"Folder pair:") + L" " + pairText(conflicts[c].pairIdx);
            for (size_t p = 0; p < chosen[c]; ++p)
                msg += L"\n" + (*conflicts[c].previews)[p];
            if (chosen[c] < static_cast<size_t>(conflicts[c].count))
                msg += L"\n  [...]  " + showingOf(chosen[c], conflicts[c].count);
        }
        callback.reportWarning(msg, warnings.warnUnresolvedConflicts);
    }

    // 4. strikingly different
    if (!strikinglyDifferent.empty())
    {
        std::wstring msg = translate(L"The following folders are significantly different. Please check that the correct folders are selected for synchronization.");
        for (const auto& [folderL, folderR] : strikinglyDifferent)
            msg += L"\n\n" + display(folderL) + L" <-> " + L"\n" + display(folderR);
        callback.reportWarning(msg, warnings.warnSignificantDifference);
    }

    // 5. free space
    if (!lowSpace.empty())
    {
        std::wstring msg = translate(L"Not enough free disk space available in:");
        for (const LowSpace& entry : lowSpace)
            msg += L"\n\n" + display(entry.folder) + L"\n    " + translate(L"Required:") + L" " + kiv::formatFileSize(entry.required) + L"\n    " +
                   translate(L"Available:") + L" " + kiv::formatFileSize(entry.available);
        callback.reportWarning(msg, warnings.warnNotEnoughDiskSpace);
    }

    // 6. items written by several pairs
    {
        std::vector<ItemSide> hits;
        for (size_t a = 0; a < rwEntries.size(); ++a)
            if (rwEntries[a].writes)
                for (size_t b = 0; b < rwEntries.size(); ++b)
                    if (b != a && (!rwEntries[b].writes || b > a))
                        findDependentItems(*folderCmp[rwEntries[a].pairIdx], rwEntries[a].side, *folderCmp[rwEntries[b].pairIdx],
                                           rwEntries[b].side, hits);
        std::sort(hits.begin(), hits.end());
        hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
        if (!hits.empty())
        {
            std::map<const BaseFolderPair*, size_t> pairIndex;
            for (size_t i = 0; i < folderCmp.size(); ++i)
                pairIndex[folderCmp[i].get()] = i;
            const auto fullPath = [](const ItemSide& hit)
            {
                return hit.second == SelectSide::left ? hit.first->getAbstractPath<SelectSide::left>() : hit.first->getAbstractPath<SelectSide::right>();
            };
            const size_t shown = std::min<size_t>(hits.size(), 25);
            std::partial_sort(hits.begin(), hits.begin() + static_cast<ptrdiff_t>(shown), hits.end(), [&](const ItemSide& lhs, const ItemSide& rhs)
            {
                const AbstractPath pathL = fullPath(lhs);
                const AbstractPath pathR = fullPath(rhs);
                if (const std::weak_ordering cmp = AFS::compareDevice(pathL.afsDevice.ref(), pathR.afsDevice.ref()); cmp != std::weak_ordering::equivalent)
                    return cmp < 0;
                if (const std::weak_ordering cmp = kiv::compareNoCase(pathL.afsPath.value.view(), pathR.afsPath.value.view());
                    cmp != std::weak_ordering::equivalent)
                    return cmp < 0;
                return pairIndex[&lhs.first->base()] < pairIndex[&rhs.first->base()];
            });

            std::wstring msg = translate(L"Some files will be synchronized as part of multiple folder pairs.") + L"\n" +
                               translate(L"To avoid conflicts, set up exclude filters so that each updated file is included by only one folder pair.") +
                               L"\n\n";
            std::optional<AbstractPath> previousPath;
            for (size_t h = 0; h < shown; ++h)
            {
                const ItemSide& hit = hits[h];
                const AbstractPath path = fullPath(hit);
                if (previousPath && !(kiv::compareNoCase(previousPath->afsPath.value.view(), path.afsPath.value.view()) == std::weak_ordering::equivalent))
                    msg += L"\n";
                previousPath = path;
                const BaseFolderPair& base = hit.first->base();
                const AbstractPath& baseFolderPath = hit.second == SelectSide::left ? base.getFolderPath<SelectSide::left>() : base.getFolderPath<SelectSide::right>();
                const bool writes = getWrittenSide(hit.first->getSyncOperation()) == hit.second;
                const PathString relPath = hit.second == SelectSide::left ? hit.first->getRelativePath<SelectSide::left>() : hit.first->getRelativePath<SelectSide::right>();
                msg += display(baseFolderPath) + (writes ? L" \U0001F4BE " : L" \U0001F453 ") + kiv::utfConvert<std::wstring>(relPath) + L"\n";
            }
            if (hits.size() > shown)
                msg += L"\n[...]  " + showingOf(shown, hits.size());
            msg += L"\n\U0001F4BE: " + translate(L"Write access") + L"  \U0001F453: " + translate(L"Read access");
            callback.reportWarning(msg, warnings.warnDependentBaseFolders);
        }
    }

    // 7. versioning folder inside the synchronised folders
    {
        std::wstring details;
        bool adviseExclusion = false;
        const NullFilter passAll;
        for (const AbstractPath& versioningFolder : versioningFolders)
        {
            std::set<AbstractPath> listed;
            for (const auto& [baseFolderPath, filter] : baseFoldersWithFilter)
                if (const std::optional<PathNesting> nesting = findUnfilteredPathNesting(versioningFolder, passAll, baseFolderPath, *filter))
                    if (listed.insert(baseFolderPath).second)
                    {
                        details += L"\n\n" + translate(L"Selected folder:") + L" \t" + display(baseFolderPath) + L"\n" +
                                   translate(L"Versioning folder:") + L" \t" + display(versioningFolder);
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

    // 8. versioning folders spelled in different case
    {
        std::map<std::pair<AbstractPath, Utf8String>, std::vector<AbstractPath>> groups; // (device root, upper-case path)
        for (const AbstractPath& folder : limitedVersioningFolders)
            groups[{AbstractPath(folder.afsDevice, AfsPath()), kiv::getUpperCase(folder.afsPath.value)}].push_back(folder);
        std::wstring msg;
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
    return skip;
}
}
