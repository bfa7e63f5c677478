#include "base/compare/run_comparison.h"

#include "afs/device_factory.h"
#include "base/algorithm.h"
#include "base/compare/base_folders.h"
#include "base/compare/comparison_buffer.h"
#include "base/db/last_sync_state.h"
#include "kiv/i18n.h"
#include "kiv/memory_release.h"
#include "kiv/power_management.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

#include <new>
#include <optional>

namespace mrq
{
namespace
{
std::wstring trimWhiteSpace(const std::wstring& text)
{
    const auto isSpace = [](wchar_t c) { return c == L' ' || (9 <= c && c <= 13); };
    size_t first = 0;
    size_t last = text.size();
    while (first < last && isSpace(text[first]))
        ++first;
    while (last > first && isSpace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

void checkFolderInput(const std::vector<ResolvedFolderPair>& pairs, ProcessCallback& callback)
{
    bool havePartialPair = false;
    bool haveFullPair = false;
    std::wstring missingFolders;
    const auto displayOrEmpty = [](const AbstractPath& folderPath)
    {
        return AbstractFileSystem::isNullDevice(folderPath) ? L"<" + kiv::translate(L"empty") + L">" : AbstractFileSystem::getDisplayPath(folderPath);
    };
    for (const ResolvedFolderPair& pair : pairs)
    {
        const bool nullLeft = AbstractFileSystem::isNullDevice(pair.folderPathLeft);
        const bool nullRight = AbstractFileSystem::isNullDevice(pair.folderPathRight);
        if (nullLeft == nullRight)
            haveFullPair |= !nullLeft;
        else
        {
            havePartialPair = true;
            missingFolders += L"\n" + displayOrEmpty(pair.folderPathLeft) + L" | " + displayOrEmpty(pair.folderPathRight);
        }
    }

    if (havePartialPair == haveFullPair) // both kinds, or no pair with a folder at all
        callback.reportFatalError(trimWhiteSpace(kiv::translate(L"A folder input field is empty.") + L" \n\n" +
                                                 kiv::translate(L"Please select both left and right folders for synchronization.") + L"\n" +
                                                 missingFolders));
    else if (havePartialPair)
        callback.logMessage(kiv::translate(L"A folder input field is empty.") + L"\n" + missingFolders, PhaseCallback::MsgType::warning);
}

void checkFolderNesting(const ComparisonWorkload& workload, WarningDialogs& warnings, ProcessCallback& callback)
{
    std::wstring entries;
    bool haveExcludeHint = false;
    for (const auto& [pair, cfg] : workload)
        if (const std::optional<PathNesting> nesting =
                findUnfilteredPathNesting(pair.folderPathLeft, *cfg.filter.hardFilter, pair.folderPathRight, *cfg.filter.hardFilter))
        {
            entries += L"\n\n" + AbstractFileSystem::getDisplayPath(pair.folderPathLeft) + L" <-> " + L"\n" +
                       AbstractFileSystem::getDisplayPath(pair.folderPathRight);
            if (!nesting->relPath.empty())
            {
                // A filter phrase is anchored at the base folder with a leading separator; a trailing
                // one makes it a folder.
                entries += L"\n" + std::wstring(L"\u21D2 ") + kiv::translate(L"Exclude:") + L" " + L"/" +
                           kiv::utfConvert<std::wstring>(nesting->relPath) + L"/";
                haveExcludeHint = true;
            }
        }
    if (!entries.empty())
        callback.reportWarning(kiv::translate(L"One folder of the folder pair is a subfolder of the other.") +
                                   (haveExcludeHint ? L"\n" + kiv::translate(L"The folder should be excluded via filter.") : L"") + entries,
                               warnings.warnDependentFolderPair);
}
}

FolderComparison runComparison(WarningDialogs& warnings, int fileTimeTolerance, const RequestPasswordFun& requestPassword,
                               bool runWithBackgroundPriority, bool createDirLocks, std::unique_ptr<LockHolder>& dirLocks,
                               const std::vector<FolderPairCfg>& cfgList, const DeviceParallelOps& deviceParallelOps, ProcessCallback& callback)
{
    callback.initNewPhase(-1, -1, ProcessPhase::scanning);

    std::optional<kiv::ProcessPriorityScope> priorityScope;
    try
    {
        priorityScope.emplace(runWithBackgroundPriority);
    }
    catch (const kiv::FileError& e)
    {
        callback.logMessage(e.toString(), PhaseCallback::MsgType::warning);
    }

    const ResolvedBaseFolders resolved = initializeBaseFolders(cfgList, deviceParallelOps, requestPassword, warnings, callback);
    KIV_CHECK_CONTRACT(resolved.resolvedPairs.size() == cfgList.size());

    ComparisonWorkload workload;
    for (size_t i = 0; i < cfgList.size(); ++i)
        workload.emplace_back(resolved.resolvedPairs[i], cfgList[i]);

    checkFolderInput(resolved.resolvedPairs, callback);
    checkFolderNesting(workload, warnings, callback);

    if (createDirLocks)
    {
        std::set<PathString> lockFolders;
        for (const AbstractPath& folderPath : resolved.baseFolderStatus.existing)
            if (const PathString nativePath = getLocalPath(folderPath); !nativePath.empty())
                lockFolders.insert(nativePath);
        // The old holder goes only after the new one holds its locks: shared folders stay locked.
        auto newLocks = std::make_unique<LockHolder>(lockFolders, warnings.warnDirectoryLockFailed, callback);
        dirLocks.swap(newLocks);
    }

    try
    {
        FolderComparison output = ComparisonBuffer(fileTimeTolerance, resolved.baseFolderStatus, deviceParallelOps, callback).execute(workload);
        kiv::releaseFreedMemory(); // the scans are gone; the database comes next

        FolderPairDirections directions;
        for (size_t i = 0; i < output.size(); ++i)
            directions.emplace_back(output[i].get(), cfgList[i].directions);
        determineSyncDirections(directions, deviceParallelOps, callback, loadLastSynchronousState);
        kiv::releaseFreedMemory();
        return output;
    }
    catch (const std::bad_alloc& e)
    {
        callback.reportFatalError(kiv::translate(L"Out of memory.") + L"\n\n" + kiv::utfConvert<std::wstring>(std::string(e.what())));
        return {};
    }
}
}
