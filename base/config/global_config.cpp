/*
 * Supplies the factory values that need more than a constant and reports which run options differ
 * from the factory state. makeSettingsEnvironment gathers the folders, the mount point and the
 * Meld path first; the GlobalConfig constructor then derives its sound, log and application
 * defaults from that record.
 */
#include "base/config/global_config.h"

#include "kiv/file_path.h"
#include "kiv/format_unit.h"
#include "kiv/i18n.h"

namespace mrq
{
PathString getWindowsSystemExcludes()
{
    // The last line has no line break, so getDefaultFilter begins its addition with one; otherwise
    // two phrases would run together.
    return "/System Volume Information/\n"
           "/$Recycle.Bin/\n"
           "/RECYCLE?/\n"
           "/Recovery/\n"
           "*/thumbs.db";
}

FilterConfig getDefaultFilter()
{
    FilterConfig filter;
    // A volume's own folders on Linux: lost+found is unreadable but to root, so every scan of an ext4
    // volume's root would report it; a removable volume keeps its trash in .Trash-<uid>.
    filter.exclude = PathString(std::string(getWindowsSystemExcludes().view()) + "\n/lost+found/\n/.Trash-*/");
    return filter;
}

SettingsEnvironment makeSettingsEnvironment(const PathString& installDir, const PathString& resourceDir, const PathString& configDir,
                                            bool portable)
{
    return {{installDir, resourceDir, portable, findSystemMountPoint(installDir)}, configDir, getMeldPath()};
}

PathString getDefaultLogFolderPath(const PathString& configDir)
{
    return kiv::appendPath(configDir, PathString("Logs"));
}

// Sets just the defaults that depend on the environment. soundFileCompareFinished is not among
// them and starts empty.
GlobalConfig::GlobalConfig(const SettingsEnvironment& env)
    : soundFileSyncFinished(kiv::appendPath(env.folders.resourceDir, PathString("bell.wav"))),
      soundFileAlertPending(kiv::appendPath(env.folders.resourceDir, PathString("remind.wav"))),
      logFolderPath(getDefaultLogFolderPath(env.configDir)),
      externalApps(getDefaultExternalApps(env.meldPath))
{
}

void GlobalConfig::describeNonDefaults(const GlobalConfig& activeCfg, PhaseCallback& callback)
{
    // An empty environment is enough, because the options compared below have constant initial
    // values. Paths and applications, which would differ, are not compared.
    const GlobalConfig defaultCfg{SettingsEnvironment{}};
    std::wstring changes;
    const auto addLine = [&](const wchar_t* label, const std::wstring& value) { changes += L"\n    " + kiv::translate(label) + L": " + value; };
    const auto addFlag = [&](const wchar_t* label, bool active, bool factory)
    {
        // The line shows the active value, not the factory one: failSafeFileCopy false against the
        // factory true gives "Fail-safe file copy: Disabled".
        if (active != factory)
            addLine(label, kiv::translate(active ? L"Enabled" : L"Disabled"));
    };

    addFlag(L"Fail-safe file copy", activeCfg.failSafeFileCopy, defaultCfg.failSafeFileCopy);
    addFlag(L"Copy locked files", activeCfg.copyLockedFiles, defaultCfg.copyLockedFiles);
    addFlag(L"Copy file access permissions", activeCfg.copyFilePermissions, defaultCfg.copyFilePermissions);
    if (activeCfg.fileTimeTolerance != defaultCfg.fileTimeTolerance)
        addLine(L"File time tolerance", kiv::formatNumber(activeCfg.fileTimeTolerance));
    addFlag(L"Run with background priority", activeCfg.runWithBackgroundPriority, defaultCfg.runWithBackgroundPriority);
    addFlag(L"Lock directories during sync", activeCfg.lockDirectoriesDuringSync, defaultCfg.lockDirectoriesDuringSync);
    addFlag(L"Verify copied files", activeCfg.verifyCopiedFiles, defaultCfg.verifyCopiedFiles);

    if (!changes.empty())
        callback.logMessage(kiv::translate(L"Using non-default global settings:") + changes, PhaseCallback::MsgType::info);
}
}
