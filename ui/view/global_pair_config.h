// The settings that the synchronisation settings dialog edits for all folder pairs at once, the page it
// opens on, and the test whether a filter lets everything through. Plain value records; nothing fails.
//
//   isNullFilter(FilterConfig{})                              => true
//   isNullFilter({.sizeMin = 5, .sizeMinUnit = none})         => true   (a number without unit limits nothing)
//   isNullFilter({.timeSpanUnit = today})                     => false
#pragma once

#include "base/structures.h"

#include <string>

namespace mrq
{
// What exists once per configuration, never per folder pair.
struct GlobalOnlySettings
{
    DeviceParallelOps parallelOpsPerDevice;
    bool ignoreErrors = false;
    size_t autoRetryCount = 0;
    size_t autoRetryDelay = 0; // seconds
    std::wstring postSyncCommand;
    PostSyncCondition postSyncCondition = PostSyncCondition::completion;
    PathString logFolderPhrase; // empty: the program-wide log folder
    std::string notifyEmail;    // UTF-8; empty: no notification
    EmailNotifyCondition notifyCondition = EmailNotifyCondition::always;
    std::wstring notes;
};

struct GlobalPairConfig
{
    CompareSettings compareConfig;
    SyncSettings syncConfig;
    FilterConfig filter;
    GlobalOnlySettings miscConfig;
};

// The settings dialog's pages, in notebook order.
enum class SyncConfigPanel
{
    comparison = 0,
    filter = 1,
    sync = 2,
};

bool isNullFilter(const FilterConfig& filter);
}
