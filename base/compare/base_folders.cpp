/*
 * Turns the folder phrases of all pairs into paths, checks those folders and reports the ones that
 * are missing, refused or spelled in two letter cases. The phrases travel through resolvePhrases
 * as one flat list, left and right alternating, and come back in the same order, so the pairs are
 * rebuilt by position. Resolving, checking and composing the error text form one retried block
 * that replaces its results on each attempt. The two warnings come after that block and work on
 * what the last attempt stored.
 */
#include "base/compare/base_folders.h"

#include "afs/device_factory.h"
#include "afs/secret_redaction.h"
#include "base/item_progress.h"
#include "kiv/i18n.h"
#include "kiv/protected.h"
#include "kiv/string_tools.h"
#include "kiv/thread.h"
#include "kiv/unicode_compare.h"
#include "kiv/utf.h"

#include <future>
#include <map>
#include <stdexcept>

namespace mrq
{
namespace
{
using namespace std::chrono_literals;

using CurrentPhrase = kiv::Protected<PathString>;

// Orders the keys under which paths that differ only in letter case meet in one map entry.
struct CaseAliasKeyLess
{
    bool operator()(const std::pair<AfsDevice, Utf8String>& lhs, const std::pair<AfsDevice, Utf8String>& rhs) const
    {
        // The path text decides only between equal devices, so the same path on two devices gives
        // two keys and no warning.
        if (const std::weak_ordering cmp = AbstractFileSystem::compareDevice(lhs.first.ref(), rhs.first.ref()); cmp != 0)
            return cmp < 0;
        return lhs.second < rhs.second;
    }
};

// The worker owns a copy of the phrases and only a weak pointer to the shared text, so it touches
// nothing of this call's stack if the callback throws out of the waiting loop.
std::vector<AbstractPath> resolvePhrases(const std::vector<PathString>& phrases, PhaseCallback& callback)
{
    const auto currentPhrase = std::make_shared<CurrentPhrase>();
    std::future<std::vector<AbstractPath>> resolved = kiv::runAsync([phrases, weakPhrase = std::weak_ptr<CurrentPhrase>(currentPhrase)]
    {
        kiv::setCurrentThreadName(PathString("Normalizing folder paths"));
        std::vector<AbstractPath> paths;
        for (const PathString& phrase : phrases)
        {
            {
                // Locked for the short write only: if the worker kept the holder during
                // createAbstractPath, it would keep the text alive itself and could not notice
                // that the caller has left.
                const std::shared_ptr<CurrentPhrase> holder = weakPhrase.lock();
                if (!holder)
                    throw std::runtime_error("base/compare: Caller context gone!");
                holder->access([&](PathString& current) { current = phrase; });
            }
            paths.push_back(createAbstractPath(phrase));
        }
        return paths;
    });

    // The callback is called from this thread alone; the worker merely publishes the phrase it is
    // busy with.
    while (resolved.wait_for(25ms) != std::future_status::ready)
    {
        const PathString phrase = currentPhrase->access([](const PathString& current) { return current; });
        callback.updateStatus(kiv::translate(L"Normalizing folder paths...") + L" " + redactSecrets(kiv::utfConvert<std::wstring>(phrase)));
    }
    // Also rethrows here what the worker threw while resolving.
    return resolved.get();
}
}

ResolvedBaseFolders initializeBaseFolders(const std::vector<FolderPairCfg>& cfgList, const DeviceParallelOps& deviceParallelOps,
                                          const RequestPasswordFun& requestPassword, WarningDialogs& warnings, PhaseCallback& callback)
{
    // Pair i sits at 2i (left) and 2i + 1 (right); the loop that rebuilds the pairs relies on
    // this.
    std::vector<PathString> phrases;
    for (const FolderPairCfg& cfg : cfgList)
    {
        phrases.push_back(cfg.folderPhraseLeft);
        phrases.push_back(cfg.folderPhraseRight);
    }

    ResolvedBaseFolders output;
    std::set<AbstractPath> allFolders;

    // The text of an ignored failure is not needed: the attempt has stored what it found.
    runWithErrorRetry([&]
    {
        const std::vector<AbstractPath> paths = resolvePhrases(phrases, callback);

        // A folder used by several pairs is in the set once and is checked once.
        allFolders = std::set<AbstractPath>(paths.begin(), paths.end());
        // A retry runs this block again: without the clearing, the pairs of the failed attempt
        // would stay in front of the new ones.
        output.resolvedPairs.clear();
        for (size_t i = 0; i + 1 < paths.size(); i += 2)
            output.resolvedPairs.push_back({paths[i], paths[i + 1]});

        output.baseFolderStatus = getFolderStatusParallel(allFolders, deviceParallelOps, true, requestPassword, callback);

        const FolderStatus& status = output.baseFolderStatus;
        if (!status.failedChecks.empty())
        {
            // A device's refusal (a changed host key) is no missing folder: it is shown as itself, once.
            std::set<std::wstring> refusals;
            std::wstring missing;
            for (const auto& [folderPath, error] : status.failedChecks)
                if (status.refusedAccess.contains(folderPath))
                    refusals.insert(error.toString());
                else
                    missing += L"\n" + AbstractFileSystem::getDisplayPath(folderPath);

            std::wstring msg;
            for (const std::wstring& refusal : refusals)
                msg += (msg.empty() ? L"" : L"\n\n") + refusal;
            if (!missing.empty())
            {
                msg += (msg.empty() ? L"" : L"\n\n") + kiv::translate(L"Cannot find the following folders:") + L"\n" + missing;
                msg += L"\n___________________________________________";
                // Second pass for the details below the line: the folder names come first as a
                // list, then each error with its blank lines folded, so that a blank line
                // separates one error from the next.
                for (const auto& [folderPath, error] : status.failedChecks)
                    if (!status.refusedAccess.contains(folderPath))
                        msg += L"\n\n" + kiv::replaceCopy(error.toString(), L"\n\n", L"\n");
            }
            // Thrown only after the pairs and the status are stored, so ignoring the error
            // continues with them.
            throw kiv::FileError(msg);
        }
    }, callback);

    if (!output.baseFolderStatus.notExisting.empty())
    {
        std::wstring msg = kiv::translate(L"The following folders do not yet exist:") + L"\n";
        for (const AbstractPath& folderPath : output.baseFolderStatus.notExisting)
            msg += L"\n" + AbstractFileSystem::getDisplayPath(folderPath);
        msg += L"\n\n" + kiv::translate(L"The folders are created automatically when needed.");
        callback.reportWarning(msg, warnings.warnFolderNotExisting);
    }

    // Groups by device and upper-case path: /Data and /data on one device both go under /DATA, and
    // that entry's two members make it an alias. One spelling used in several pairs stays a single
    // member and gives no warning.
    std::map<std::pair<AfsDevice, Utf8String>, std::set<AbstractPath>, CaseAliasKeyLess> caseAliases;
    for (const AbstractPath& folderPath : allFolders)
        caseAliases[{folderPath.afsDevice, kiv::getUpperCase(folderPath.afsPath.value)}].insert(folderPath);

    std::wstring aliasText;
    for (const auto& [key, members] : caseAliases)
        if (members.size() > 1)
        {
            aliasText += L"\n";
            for (const AbstractPath& folderPath : members)
                aliasText += L"\n" + AbstractFileSystem::getDisplayPath(folderPath);
        }
    if (!aliasText.empty())
        callback.reportWarning(kiv::translate(L"The following folder paths differ in case. Please use a single form in order to avoid duplicate accesses.") +
                                   aliasText,
                               warnings.warnFoldersDifferInCase);
    return output;
}
}
