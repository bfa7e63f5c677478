/*
 * Copies the copy switches one by one from the global settings into a new options object; options
 * not assigned here keep their initial values.
 */
#include "ui/view/sync_run_options.h"

namespace mrq
{
SyncOptions getSyncOptions(const GlobalConfig& globalCfg)
{
    SyncOptions options;
    options.verifyCopiedFiles = globalCfg.verifyCopiedFiles;
    options.copyLockedFiles = globalCfg.copyLockedFiles;
    options.copyFilePermissions = globalCfg.copyFilePermissions;
    options.failSafeFileCopy = globalCfg.failSafeFileCopy;
    options.runWithBackgroundPriority = globalCfg.runWithBackgroundPriority;
    return options;
}
}
