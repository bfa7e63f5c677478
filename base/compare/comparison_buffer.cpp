/*
 * Scans the folders of a comparison run and turns the buffered listings into one filtered tree per
 * folder pair. execute collects the distinct scan keys, fills scanBuffer_ and counts in
 * pendingTrees_ how many tree sides will read each scan. buildFolderPairTree depends on both: it
 * looks up a pair's scans, counts them down and lets the merge empty a scan at its last use, so it
 * has to run after the scan and once per counted pair. Read errors take the same path, from the
 * scan into the tree's filter and items.
 */
#include "base/compare/comparison_buffer.h"

#include "base/algorithm.h"
#include "base/time_compare.h"
#include "kiv/i18n.h"
#include "kiv/memory_release.h"
#include "kiv/utf.h"

#include <algorithm>

namespace mrq
{
namespace
{
using namespace std::chrono_literals;

// The filter of a tree excludes the paths whose reading failed. Inside a mask, '\' reads as a
// separator, '|' and line breaks end the mask: in a failed path they become the one-character
// wildcard, which still matches the path itself.
PathString makeExclusionPhrase(const ReadErrorMap& failedLeft, const ReadErrorMap& failedRight)
{
    // The empty relative path is the base folder itself. No mask for a single path could stand for
    // it, so one mask covers everything and the other failed paths add nothing.
    if (failedLeft.contains(PathString()) || failedRight.contains(PathString()))
        return PathString("*\n");

    std::string phrase;
    for (const ReadErrorMap* failed : {&failedLeft, &failedRight})
        for (const auto& [relPath, msg] : *failed)
        {
            // A failed path "a|b" becomes the mask "a?b"; left as it is, it would be read as the
            // two masks "a" and "b".
            for (const char c : relPath.view())
                phrase += c == '\\' || c == '|' || c == '\n' || c == '\r' ? '?' : c;
            phrase += '\n';
        }
    return PathString(phrase);
}

// Children before parents, so a chain of failing folders with nothing passing below goes bottom-up.
// A removed folder is first only emptied on both sides; returns whether any was.
bool applyHardFilterToFolders(ContainerObject& container, const PathFilter& filter)
{
    bool anyRemoved = false;
    for (FolderPair* folder : container.subfolders())
    {
        // The call stands on the right of |=, so it runs for every subfolder; a short-circuiting
        // || would skip the rest after the first removal.
        anyRemoved |= applyHardFilterToFolders(*folder, filter);
        if (!folder->passDirFilter(filter, nullptr))
        {
            folder->setActive(false);
            const auto gone = [](const auto& item) { return item->isEmpty(); };
            // all_of is true for an empty list, so a failing folder without children goes too.
            // With x/y both failing and y childless, y is emptied first, then x sees only empty
            // items and follows; one file left in y keeps both.
            if (std::all_of(folder->files().begin(), folder->files().end(), gone) &&
                std::all_of(folder->symlinks().begin(), folder->symlinks().end(), gone) &&
                std::all_of(folder->subfolders().begin(), folder->subfolders().end(), gone))
            {
                folder->removeLeftSide();
                folder->removeRightSide();
                anyRemoved = true;
            }
        }
    }
    return anyRemoved;
}
}

FolderAvailability ComparisonBuffer::getAvailability(const AbstractPath& folderPath) const
{
    if (folderStatus_.existing.contains(folderPath))
        return FolderAvailability::available;
    if (folderStatus_.notExisting.contains(folderPath))
        return FolderAvailability::missing;
    if (folderStatus_.failedChecks.contains(folderPath))
        return FolderAvailability::checkFailed;
    // A path in none of the three sets counts as missing: it is not scanned, and its side of the
    // tree gets no items.
    return FolderAvailability::missing;
}

FolderComparison ComparisonBuffer::execute(const ComparisonWorkload& workload)
{
    std::set<FolderScanKey> keys;
    for (const auto& [folderPair, cfg] : workload)
    {
        const FolderAvailability left = getAvailability(folderPair.folderPathLeft);
        const FolderAvailability right = getAvailability(folderPair.folderPathRight);
        // Skipped before the counting below as well: buildFolderPairTree looks up no scan for such
        // a pair, so a count made here would never come down and the scan would not be released
        // early.
        if (left == FolderAvailability::checkFailed || right == FolderAvailability::checkFailed)
            continue;
        // A missing folder gets no key but is still counted. That does no harm, as the lookup
        // finds no scan and returns before it touches the count.
        if (left == FolderAvailability::available)
            keys.insert({folderPair.folderPathLeft, cfg.filter.hardFilter, cfg.symlinkHandling});
        if (right == FolderAvailability::available)
            keys.insert({folderPair.folderPathRight, cfg.filter.hardFilter, cfg.symlinkHandling});
        // Counted per side, so a folder compared with itself is released after its one tree.
        ++pendingTrees_[{folderPair.folderPathLeft, cfg.filter.hardFilter, cfg.symlinkHandling}];
        ++pendingTrees_[{folderPair.folderPathRight, cfg.filter.hardFilter, cfg.symlinkHandling}];
    }

    // A steady clock keeps the elapsed time right when the system time is changed during the scan.
    const auto startTime = std::chrono::steady_clock::now();
    const std::wstring statusPrefix = kiv::translate(L"Scanning:") + L" ";
    int itemsReported = 0;

    scanBuffer_ = traverseFoldersParallel(
        keys, deviceParallelOps_, [&](const PhaseCallback::ErrorInfo& errorInfo) { return callback_.reportError(errorInfo); },
        [&](const std::wstring& statusLine, int itemsScanned)
        {
            // itemsScanned is a running total while the callback takes increments: totals of 40
            // and then 100 are reported as 40 and 60.
            callback_.updateDataProcessed(itemsScanned - itemsReported, 0);
            itemsReported = itemsScanned;
            callback_.updateStatus(statusPrefix + statusLine);
        },
        25ms);

    // Once, with the readers gone: their arenas keep the room of the listings' passing blocks (the
    // pending folders' callbacks and buffers), which the tree, built on this thread, cannot reuse.
    kiv::releaseFreedMemory();
    const int64_t elapsedSec = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - startTime).count();
    callback_.logMessage(kiv::translatePlural(L"1 item found", L"%x items found", itemsReported) + L" | " + kiv::translate(L"Time elapsed:") + L" " +
                             formatTimeSpan(elapsedSec, true),
                         PhaseCallback::MsgType::info);

    ComparisonWorkload contentWorkload;
    for (const auto& item : workload)
        if (item.second.compareVariant == CompareVariant::content)
            contentWorkload.push_back(item);
    const std::vector<std::shared_ptr<BaseFolderPair>> contentTrees = compareByContent(contentWorkload);

    FolderComparison result;
    // Content trees are taken in workload order, one per content pair. With the variants size,
    // content, time, content, the first tree lands at index 1 and the second at index 3.
    auto nextContentTree = contentTrees.begin();
    for (const auto& [folderPair, cfg] : workload)
        switch (cfg.compareVariant)
        {
            case CompareVariant::timeAndSize:
                result.push_back(compareByTimeAndSize(folderPair, cfg));
                break;
            case CompareVariant::content:
                result.push_back(*nextContentTree++);
                break;
            case CompareVariant::size:
                result.push_back(compareBySize(folderPair, cfg));
                break;
        }
    return result;
}

std::shared_ptr<BaseFolderPair> ComparisonBuffer::buildFolderPairTree(const ResolvedFolderPair& folderPair, const FolderPairCfg& cfg,
                                                                      ItemsToCompare& toCompare)
{
    callback_.updateStatus(kiv::translate(L"Generating file list..."));
    callback_.requestUiUpdate(true);

    const FolderAvailability availLeft = getAvailability(folderPair.folderPathLeft);
    const FolderAvailability availRight = getAvailability(folderPair.folderPathRight);

    ScannedFolder emptyLeft;
    ScannedFolder emptyRight;
    ScannedFolder* itemsLeft = &emptyLeft;
    ScannedFolder* itemsRight = &emptyRight;
    bool lastUseLeft = false;
    bool lastUseRight = false;
    ReadErrorMap failedLeft;
    ReadErrorMap failedRight;

    if (availLeft == FolderAvailability::checkFailed || availRight == FolderAvailability::checkFailed)
    {
        // At least one side was found in failedChecks, so the second find succeeds whenever the
        // first does not. If both checks failed, the left error is the one shown.
        auto it = folderStatus_.failedChecks.find(folderPair.folderPathLeft);
        if (it == folderStatus_.failedChecks.end())
            it = folderStatus_.failedChecks.find(folderPair.folderPathRight);
        const Utf8String error = kiv::utfConvert<Utf8String>(it->second.toString());
        failedLeft.emplace(PathString(), error);
        failedRight.emplace(PathString(), error);
    }
    else
    {
        const auto lookUp = [&](const AbstractPath& folderPath, ScannedFolder*& items, ReadErrorMap& failed, bool& lastUse)
        {
            const FolderScanKey key{folderPath, cfg.filter.hardFilter, cfg.symlinkHandling};
            const auto it = scanBuffer_.find(key);
            if (it == scanBuffer_.end())
                return;
            items = &it->second.content;
            // A copy, because the item errors are added to it and the buffered scan may serve
            // further pairs.
            failed = it->second.folderReadErrors;
            failed.insert(it->second.itemReadErrors.begin(), it->second.itemReadErrors.end()); // a folder's entry is kept
            // With two pairs reading one scan, the first lookup leaves 1 and the second 0, which
            // allows the merge to empty it. A lookup that was not counted in execute would release
            // the listing too early.
            lastUse = --pendingTrees_[key] == 0;
        };
        lookUp(folderPair.folderPathLeft, itemsLeft, failedLeft, lastUseLeft);
        lookUp(folderPair.folderPathRight, itemsRight, failedRight, lastUseRight);
        // A folder compared with itself: both sides' counts must be down before its scan may go.
        if (itemsLeft == itemsRight)
            lastUseLeft = lastUseRight = lastUseLeft || lastUseRight;
    }

    const PathString exclusionPhrase = makeExclusionPhrase(failedLeft, failedRight);
    // Without read errors the phrase is empty and the tree shares the configured filter; otherwise
    // it gets its own copy, so other pairs with that filter are not affected.
    const FilterRef treeFilter = exclusionPhrase.empty() ? cfg.filter.hardFilter : cfg.filter.hardFilter->copyFilterAddingExclusion(exclusionPhrase);

    auto tree = std::make_shared<BaseFolderPair>(folderPair.folderPathLeft, availLeft, folderPair.folderPathRight, availRight, treeFilter,
                                                 cfg.compareVariant, fileTimeTolerance_, cfg.ignoreTimeShiftMinutes);

    // Points into the local error maps, which outlive the merge. When set, every merged item
    // inherits it as an inactive conflict and none reaches toCompare.
    const Utf8String* baseError = nullptr;
    if (auto it = failedLeft.find(PathString()); it != failedLeft.end())
        baseError = &it->second;
    else if (auto it2 = failedRight.find(PathString()); it2 != failedRight.end())
        baseError = &it2->second;

    // The scans no later pair needs are emptied as they are merged.
    mergeFolderLevel(*itemsLeft, *itemsRight, {failedLeft, failedRight}, baseError, *tree, toCompare, {lastUseLeft, lastUseRight});

    // Uses the configured filter, not treeFilter, so folders excluded just for a read error stay
    // visible as conflicts. Emptied folders are purged once, after the walk over the lists; a
    // folder holding an item of toCompare is never among them.
    if (!cfg.filter.hardFilter->isNull())
        if (applyHardFilterToFolders(*tree, *cfg.filter.hardFilter))
            tree->removeEmptyItems();

    // The soft filter is not part of the scan key: pairs that differ only in it share one scan and
    // part ways here.
    if (!cfg.filter.softFilter.isNull())
        applySoftFilter(*tree, cfg.filter.softFilter);

    return tree;
}
}
