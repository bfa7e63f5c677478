/*
 * Joins several job configurations into one. readMergedConfig reads each file according to its
 * extension, gathers the warnings and passes the configurations to mergeMainConfigurations. There
 * each folder pair that is not empty first receives the comparison, synchronisation and filter
 * that applied to it in its own job, which makes it independent of that job. The most frequent
 * settings then become the main ones, and pairs that equal them give up their own copy.
 */
#include "base/config/merge_config.h"

#include "afs/device_factory.h"
#include "base/path_filter.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"
#include "kiv/xml_file.h"

#include <algorithm>
#include <ctime>

namespace mrq
{
namespace
{
// One distinct settings value and the number of folder pairs that use it.
template <class Settings>
struct Candidate
{
    Settings settings;
    int count = 0;
};

template <class Settings>
void countCandidate(std::vector<Candidate<Settings>>& candidates, const Settings& settings)
{
    // Needs nothing but == from the settings. New values go to the end, so the list keeps the
    // order of first appearance, on which chooseCandidate relies for ties.
    const auto it = std::find_if(candidates.begin(), candidates.end(), [&](const Candidate<Settings>& c) { return c.settings == settings; });
    if (it != candidates.end())
        ++it->count;
    else
        candidates.push_back({settings, 1});
}

// The highest count; the first appended among equal counts.
template <class Settings>
Settings chooseCandidate(const std::vector<Candidate<Settings>>& candidates, const Settings& fallback)
{
    // Stays null only for an empty list, which yields the fallback. Counts of 2, 3, 3 choose the
    // second value, since an equal count does not replace the best.
    const Candidate<Settings>* best = nullptr;
    for (const Candidate<Settings>& candidate : candidates)
        if (!best || candidate.count > best->count)
            best = &candidate;
    return best ? best->settings : fallback;
}

bool isNullDevicePhrase(const PathString& phrase)
{
    // A phrase that raises a FileError counts as filled in, so its pair is not dropped from the
    // merge.
    try
    {
        return AbstractFileSystem::isNullDevice(createAbstractPath(phrase));
    }
    catch (const kiv::FileError&) // a device this build cannot make is still a device
    {
        return false;
    }
}

PathString trimmed(const PathString& text)
{
    return PathString(kiv::trimCopy(text.view()));
}
}

bool isEmptyFolderPair(const LocalPairConfig& pair)
{
    // Both sides must be empty; a pair with just one folder chosen is kept.
    return isNullDevicePhrase(pair.folderPhraseLeft) && isNullDevicePhrase(pair.folderPhraseRight);
}

FilterConfig mergeFilterConfig(const FilterConfig& globalFilter, const FilterConfig& localFilter)
{
    // Starts from the local filter and replaces only the parts where the global one has to count,
    // so on equal limits the local number and unit stay.
    FilterConfig merged = localFilter;
    // The include phrases are not combined: a local one that is not null stands alone. The empty
    // second argument keeps the test to the include phrase.
    if (NameFilter::isNullPhrasePair(localFilter.include, PathString()))
        merged.include = globalFilter.include;

    // Exclusions add up. The outer trim removes the separating blank lines when one side is empty.
    merged.exclude = trimmed(trimmed(globalFilter.exclude) + PathString("\n\n") + trimmed(localFilter.exclude));

    const time_t now = std::time(nullptr); // one clock reading: equal spans resolve to equal times
    // Numbers with different units cannot be compared directly, so both sides are resolved first.
    // The results serve only the comparison; merged takes over the original number together with
    // its unit.
    const SoftFilterLimits global = resolveSoftFilterUnits(globalFilter.timeSpan, globalFilter.timeSpanUnit, globalFilter.sizeMin,
                                                           globalFilter.sizeMinUnit, globalFilter.sizeMax, globalFilter.sizeMaxUnit, now);
    const SoftFilterLimits local = resolveSoftFilterUnits(localFilter.timeSpan, localFilter.timeSpanUnit, localFilter.sizeMin,
                                                          localFilter.sizeMinUnit, localFilter.sizeMax, localFilter.sizeMaxUnit, now);
    // The stricter limit wins: the later start time, the larger minimum and the smaller maximum.
    // With minimum sizes of 100 globally and 50 locally in the same unit, 100 is taken.
    if (global.timeFrom > local.timeFrom)
    {
        merged.timeSpan = globalFilter.timeSpan;
        merged.timeSpanUnit = globalFilter.timeSpanUnit;
    }
    if (global.sizeMin > local.sizeMin)
    {
        merged.sizeMin = globalFilter.sizeMin;
        merged.sizeMinUnit = globalFilter.sizeMinUnit;
    }
    if (global.sizeMax < local.sizeMax)
    {
        merged.sizeMax = globalFilter.sizeMax;
        merged.sizeMaxUnit = globalFilter.sizeMaxUnit;
    }
    return merged;
}

MwrGuiConfig mergeMainConfigurations(const std::vector<MwrGuiConfig>& configs)
{
    if (configs.empty())
        return MwrGuiConfig();
    // A single configuration is returned untouched, with its command after synchronisation, its
    // grid view and even its empty pairs, all of which the merge below would reset or drop.
    if (configs.size() == 1)
        return configs[0];

    std::vector<LocalPairConfig> pairs;
    for (const MwrGuiConfig& cfg : configs)
    {
        const MainConfiguration& mainCfg = cfg.mainCfg;
        // Takes the pair by value, because it is changed here while the given configurations stay
        // as they are.
        const auto takePair = [&](LocalPairConfig pair)
        {
            if (isEmptyFolderPair(pair))
                return;
            // A pair without own settings used those of its job, so they are written into it
            // before it leaves that job; otherwise it would take on the merged main settings.
            if (!pair.localCompareSettings)
                pair.localCompareSettings = mainCfg.compareSettings;
            if (!pair.localSyncSettings)
                pair.localSyncSettings = mainCfg.syncSettings;
            pair.localFilter = mergeFilterConfig(mainCfg.globalFilter, pair.localFilter);
            pairs.push_back(std::move(pair));
        };
        takePair(mainCfg.firstPair);
        for (const LocalPairConfig& pair : mainCfg.additionalPairs)
            takePair(pair);
    }
    // pairs.front() and pairs.begin() + 1 below need at least one pair, also when every pair was
    // empty.
    if (pairs.empty())
        pairs.emplace_back();

    // Pairs are counted, not jobs: one job with three pairs outweighs two jobs with one pair each.
    std::vector<Candidate<CompareSettings>> compareCandidates;
    std::vector<Candidate<SyncSettings>> syncCandidates;
    for (const LocalPairConfig& pair : pairs)
    {
        if (pair.localCompareSettings)
            countCandidate(compareCandidates, *pair.localCompareSettings);
        if (pair.localSyncSettings)
            countCandidate(syncCandidates, *pair.localSyncSettings);
    }

    MwrGuiConfig merged;
    MainConfiguration& out = merged.mainCfg;
    out.compareSettings = chooseCandidate(compareCandidates, CompareSettings());
    out.syncSettings = chooseCandidate(syncCandidates, MainConfiguration().syncSettings);

    // The filter is shared only if all pairs agree, not by majority. A local filter is combined
    // with the global one instead of replacing it, so a global filter that suits most pairs would
    // also restrict the others.
    const bool commonFilter =
        std::all_of(pairs.begin(), pairs.end(), [&](const LocalPairConfig& pair) { return pair.localFilter == pairs.front().localFilter; });
    out.globalFilter = commonFilter ? pairs.front().localFilter : FilterConfig();

    for (LocalPairConfig& pair : pairs)
    {
        // An empty optional means that the main settings apply, so the pair behaves as before.
        // This has to follow the choice of the main settings above.
        if (pair.localCompareSettings && *pair.localCompareSettings == out.compareSettings)
            pair.localCompareSettings.reset();
        if (pair.localSyncSettings && *pair.localSyncSettings == out.syncSettings)
            pair.localSyncSettings.reset();
        if (commonFilter)
            pair.localFilter = FilterConfig();
    }
    out.firstPair = pairs.front();
    out.additionalPairs.assign(pairs.begin() + 1, pairs.end());

    out.ignoreErrors = true;
    out.retryCount = 0;
    out.retryDelay = 0;
    std::wstring notes;
    bool firstConfig = true;
    for (const MwrGuiConfig& cfg : configs)
    {
        const MainConfiguration& mainCfg = cfg.mainCfg;
        for (const auto& [device, parallelOps] : mainCfg.deviceParallelOps)
        {
            // A device seen for the first time starts at 0; after that the highest count stays, so
            // 2 and 5 give 5.
            size_t& mergedOps = out.deviceParallelOps[device];
            mergedOps = std::max(mergedOps, parallelOps);
        }
        // Starts as true, so errors end up ignored only if every configuration ignores them.
        out.ignoreErrors = out.ignoreErrors && mainCfg.ignoreErrors;
        // The first configuration sets the value and later ones can only raise it. Count and delay
        // are raised separately: 1 retry with delay 30 and 5 retries with delay 10 give 5 with
        // delay 30.
        out.retryCount = firstConfig ? mainCfg.retryCount : std::max(out.retryCount, mainCfg.retryCount);
        out.retryDelay = firstConfig ? mainCfg.retryDelay : std::max(out.retryDelay, mainCfg.retryDelay);
        if (out.logFolderPhrase.empty())
            out.logFolderPhrase = mainCfg.logFolderPhrase;
        // Address and condition are taken together, so the condition belongs to the first
        // configuration that has an address.
        if (out.emailAddress.empty())
        {
            out.emailAddress = mainCfg.emailAddress;
            out.emailCondition = mainCfg.emailCondition;
        }
        if (!mainCfg.notes.empty())
            notes += mainCfg.notes + L"\n\n";
        firstConfig = false;
    }
    // The commands and grid views of the merged jobs are not carried over; the result gets fixed
    // values.
    out.postSyncCommand.clear();
    out.postSyncCondition = PostSyncCondition::completion;
    out.notes = std::wstring(kiv::trimCopy(std::wstring_view(notes)));
    merged.gridViewType = GridViewType::action;
    return merged;
}

// The order of the paths counts: it sets the order of the pairs, settles ties between settings and
// decides whose log folder and email address are used. A FileError for one file ends the whole
// call without a partial result, while warnings are collected and reading goes on.
ConfigReadResult<MwrGuiConfig> readMergedConfig(const std::vector<PathString>& filePaths)
{
    std::vector<MwrGuiConfig> configs;
    std::wstring warnings;
    for (const PathString& filePath : filePaths)
    {
        std::wstring warning;
        const std::string_view path = filePath.view();
        // The size is tested first because the subtraction would wrap around for a path shorter
        // than the extension. Letter case is ignored, so "JOB.MWR_GUI" is accepted.
        const auto endsWith = [&](std::string_view extension)
        { return path.size() >= extension.size() && kiv::equalAsciiNoCase(path.substr(path.size() - extension.size()), extension); };
        if (endsWith(".mwr_gui"))
        {
            const kiv::XmlDoc doc = kiv::loadXml(filePath);
            // readGuiConfigFile expects a document whose type has been checked, so this must come
            // before it.
            checkXmlType(doc, XML_TYPE_GUI, filePath);
            ConfigReadResult<MwrGuiConfig> result = readGuiConfigFile(doc, filePath);
            configs.push_back(std::move(result.config));
            warning = std::move(result.warning);
        }
        else if (endsWith(".mwr_batch"))
        {
            ConfigReadResult<MwrBatchConfig> result = readBatchConfigFile(filePath);
            // Only the window part of a batch job enters the merge; its batch settings are left
            // behind.
            configs.push_back(std::move(result.config.guiCfg));
            warning = std::move(result.warning);
        }
        else
            throw kiv::FileError(kiv::replaceCopy(kiv::translate(L"Cannot open file %x."), L"%x", kiv::quotePath(filePath)),
                                 kiv::translate(L"Unexpected file extension:") + L" \"" +
                                     kiv::utfConvert<std::wstring>(kiv::getFileExtension(filePath.view())) + L"\"\n" +
                                     kiv::translate(L"Expected:") + L" mwr_gui, mwr_batch");
        if (!warning.empty())
            warnings += warning + L"\n\n";
    }
    // Trimming removes the blank lines after the last warning, so without warnings the text is
    // empty.
    return {mergeMainConfigurations(configs), std::wstring(kiv::trimCopy(std::wstring_view(warnings)))};
}
}
