/*
 * Checks the shown settings in a fixed order, filter first, then versioning, then the global-only
 * values, and returns at the first failure, so one call reports at most one problem. Folder
 * phrases are tested by resolving them and asking whether the null device came out. The history
 * additions fill up as checks pass, so the returned result can carry a problem and additions
 * together.
 */
#include "ui/view/settings_validation.h"

#include "afs/device_factory.h"
#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/url_encoding.h"

namespace mrq
{
namespace
{
// True for an unresolvable phrase too, because resolveFolderPhrase turns the error into the null
// device.
bool isNullPhrase(const PathString& phrase) { return AFS::isNullDevice(resolveFolderPhrase(phrase)); }

SettingsProblem syncPageProblem(SettingsField field, const wchar_t* message) { return {SyncConfigPanel::sync, field, kiv::translate(message)}; }
}

AbstractPath resolveFolderPhrase(const PathString& phrase)
{
    try
    {
        return createAbstractPath(phrase);
    }
    catch (const kiv::FileError&)
    {
        return createAbstractPath(PathString()); // the null device
    }
}

SettingsCheck checkShownSettings(FilterConfig& filter, const std::optional<SyncSettings>& sync, const GlobalOnlySettings* commonSettings,
                                 const std::vector<AbstractPath>& folders, const ConfirmFilterChanges& confirm)
{
    SettingsCheck check;
    if (!suggestFilterChanges(filter, folders, confirm))
    {
        check.problem = SettingsProblem{SyncConfigPanel::filter, SettingsField::excludeFilter, {}};
        return check;
    }

    if (sync && sync->deletionPolicy == DeletionPolicy::versioning)
    {
        if (isNullPhrase(sync->versioningFolder))
        {
            check.problem = syncPageProblem(SettingsField::versioningFolder, L"Please enter a target folder.");
            return check;
        }
        // Recorded before the count check, so a bad minimum count below still leaves the folder
        // for the history.
        check.additions.versioningFolder = sync->versioningFolder;

        // Counts are compared only while all three limits are above 0: minimum 5 with maximum 3
        // passes when maxAgeDays is 0.
        if (sync->versioningStyle != VersioningStyle::replace && sync->maxAgeDays > 0 && sync->minCount > 0 && sync->maxCount > 0 &&
            sync->minCount >= sync->maxCount)
        {
            check.problem = syncPageProblem(SettingsField::minCount, L"Minimum version count must be smaller than maximum count.");
            return check;
        }
    }

    if (commonSettings)
    {
        // An empty phrase is accepted; only a phrase with text in it has to resolve.
        if (!commonSettings->logFolderPhrase.empty() && isNullPhrase(commonSettings->logFolderPhrase))
        {
            check.problem = syncPageProblem(SettingsField::logFolder, L"Please enter a folder path.");
            return check;
        }
        check.additions.logFolder = commonSettings->logFolderPhrase;

        // Surrounding blanks are ignored for the check only; the stored address is not altered.
        if (!commonSettings->notifyEmail.empty() && !kiv::isValidEmail(kiv::trimCopy(std::string_view(commonSettings->notifyEmail))))
        {
            check.problem = syncPageProblem(SettingsField::email, L"Please enter a valid email address.");
            return check;
        }
        check.additions.emailAndCommand = true;
    }
    return check;
}
}
