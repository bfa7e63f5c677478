// The settings that exist once per configuration (error handling, parallel operations per device,
// e-mail notification, log folder, post-sync command, notes) as the dialog's controls hold them, and
// the two conversions between that record and GlobalOnlySettings. Nothing here fails.
//
//   a checked "Change log folder" with an empty field    => logFolderPhrase " " (validation refuses it)
//   "Automatic retry" unchecked, retry count 7            => autoRetryCount 0
//   a device's row at 1                                   => no entry in parallelOpsPerDevice
#pragma once

#include "ui/view/global_pair_config.h"

#include <string>
#include <utility>
#include <vector>

namespace mrq
{
struct GlobalOnlyControls
{
    bool ignoreErrors = false;
    bool autoRetry = false;
    size_t retryCount = 0;
    size_t retryDelay = 0;
    std::wstring command; // the command box trims its text
    PostSyncCondition postSyncCondition = PostSyncCondition::completion;
    bool changeLogFolder = false;
    PathString logFolder;
    bool sendEmail = false;
    std::wstring email;
    EmailNotifyCondition notifyCondition = EmailNotifyCondition::always;
    std::wstring notes;

    bool operator==(const GlobalOnlyControls&) const = default;
};

// The unchecked log folder shows the program-wide one; the unchecked e-mail box offers the newest
// address used before.
GlobalOnlyControls getGlobalOnlyControls(const GlobalOnlySettings& settings, const PathString& defaultLogFolder,
                                         const std::wstring& newestEmail);

// One row per listed device with its spin value; counts of devices not listed stay as stored.
using DeviceRows = std::vector<std::pair<AfsDevice, size_t>>;
GlobalOnlySettings readGlobalOnlyControls(const GlobalOnlyControls& controls, const DeviceParallelOps& storedCounts, const DeviceRows& rows);

// "Error", "Error | Warning", "Error | Warning | Success" for the conditions errors only, errors or
// warnings, always.
std::wstring getNotifyConditionTooltip(EmailNotifyCondition condition);
}
