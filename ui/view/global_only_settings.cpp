/*
 * Converts the once-per-configuration settings to the values of the dialog's controls and back.
 * Checkboxes have no stored field of their own: they are derived from a retry count, log folder or
 * e-mail address being present, and on the way back an unchecked box keeps its field's text out of
 * the settings.
 */
#include "ui/view/global_only_settings.h"

#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

namespace mrq
{
GlobalOnlyControls getGlobalOnlyControls(const GlobalOnlySettings& settings, const PathString& defaultLogFolder,
                                         const std::wstring& newestEmail)
{
    GlobalOnlyControls controls;
    controls.ignoreErrors = settings.ignoreErrors;
    controls.autoRetry = settings.autoRetryCount != 0;
    controls.retryCount = settings.autoRetryCount;
    controls.retryDelay = settings.autoRetryDelay;
    controls.command = settings.postSyncCommand;
    controls.postSyncCondition = settings.postSyncCondition;
    controls.changeLogFolder = !settings.logFolderPhrase.empty();
    // The default is for display only: while the box stays unchecked, readGlobalOnlyControls does
    // not store it.
    controls.logFolder = controls.changeLogFolder ? settings.logFolderPhrase : defaultLogFolder;
    // Trimmed before the test, so a stored single blank counts as no address and the newest one is
    // offered.
    controls.sendEmail = !kiv::trimCopy(std::string_view(settings.notifyEmail)).empty();
    controls.email = controls.sendEmail ? kiv::utfConvert<std::wstring>(settings.notifyEmail) : newestEmail;
    controls.notifyCondition = settings.notifyCondition;
    controls.notes = settings.notes;
    return controls;
}

GlobalOnlySettings readGlobalOnlyControls(const GlobalOnlyControls& controls, const DeviceParallelOps& storedCounts, const DeviceRows& rows)
{
    GlobalOnlySettings settings;
    // The stored counts go in first and the rows then overwrite their own devices, so devices
    // without a row survive.
    settings.parallelOpsPerDevice = storedCounts;
    for (const auto& [device, count] : rows)
        setDeviceParallelOps(settings.parallelOpsPerDevice, device, count);

    settings.ignoreErrors = controls.ignoreErrors;
    settings.autoRetryCount = controls.autoRetry ? controls.retryCount : 0;
    // The delay is kept even when automatic retry is off; only the count is set to 0.
    settings.autoRetryDelay = controls.retryDelay;
    settings.postSyncCommand = controls.command;
    settings.postSyncCondition = controls.postSyncCondition;
    // A single space marks a checked box with an empty field, so that validation can name the field.
    if (controls.changeLogFolder)
        settings.logFolderPhrase = controls.logFolder.empty() ? PathString(" ") : controls.logFolder;
    if (controls.sendEmail)
    {
        // A view into controls.email, which outlives it. Text of nothing but blanks is treated
        // like an empty field.
        const std::wstring_view email = kiv::trimCopy(std::wstring_view(controls.email));
        settings.notifyEmail = email.empty() ? std::string(1, ' ') : kiv::utfConvert<std::string>(email);
    }
    settings.notifyCondition = controls.notifyCondition;
    settings.notes = kiv::trimCopy(controls.notes);
    return settings;
}

std::wstring getNotifyConditionTooltip(EmailNotifyCondition condition)
{
    std::wstring tooltip = kiv::translate(L"Error");
    // The parts add up from the narrowest condition: errorOnly stops after the first, and always
    // passes both tests and gets all three.
    if (condition != EmailNotifyCondition::errorOnly)
        tooltip += L" | " + kiv::translate(L"Warning");
    if (condition == EmailNotifyCondition::always)
        tooltip += L" | " + kiv::translate(L"Success");
    return tooltip;
}
}
