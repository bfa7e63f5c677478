// The program-wide settings: everything that is not part of a job. A plain copyable record whose
// default constructor gives every factory value; the folders those defaults name (sounds, logs) and
// the external applications found at start-up come in through SettingsEnvironment, so the record
// itself reaches for nothing. describeNonDefaults logs the copy and comparison options a run uses
// that differ from the factory values.
#pragma once

#include "base/column_types.h"
#include "base/config/config_history.h"
#include "base/config/dpi_layout.h"
#include "base/config/external_apps.h"
#include "base/config/settings_schema.h"
#include "base/config/stored_path_macros.h"
#include "base/process_callback.h"
#include "base/settings_enums.h"
#include "base/structures.h"
#include "localization/translations.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mrq
{
// What the defaults and the stored paths of the global settings depend on; the program folders fill it
// at start-up.
struct SettingsEnvironment
{
    PathMacroFolders folders; // installation and resources folder, portable flag, mount point
    PathString configDir;
    PathString meldPath; // empty: Meld was not found
};

// A path as the global settings store it: through the path macros of the context's environment.
struct StoredPath
{
    bool read(const std::string& text, PathString& path, const SettingsReadContext& ctx) const
    {
        path = resolvePathMacros(PathString(text.data(), text.size()), ctx.environment->folders);
        return true;
    }
    void write(const PathString& path, std::string& text, const SettingsWriteContext& ctx) const
    {
        const PathString stored = insertPathMacros(path, ctx.environment->folders);
        text.assign(stored.c_str(), stored.length());
    }
};

// The environment of this process: the mount point of the installation from /proc/self/mountinfo and
// Meld from PATH, with the program folders the caller determined.
SettingsEnvironment makeSettingsEnvironment(const PathString& installDir, const PathString& resourceDir, const PathString& configDir,
                                            bool portable);

struct ConfirmationDialogs
{
    bool confirmSaveConfig = true;
    bool confirmSyncStart = true;
    bool confirmCommandMassInvoke = true;
    bool confirmSwapSides = true;

    bool operator==(const ConfirmationDialogs&) const = default;
};

struct ViewFilterDefault
{
    // categories
    bool equal = false;
    bool conflict = true;
    bool excluded = false;
    bool leftOnly = true;
    bool rightOnly = true;
    bool leftNewer = true;
    bool rightNewer = true;
    bool different = true;
    // actions
    bool createLeft = true;
    bool createRight = true;
    bool updateLeft = true;
    bool updateRight = true;
    bool deleteLeft = true;
    bool deleteRight = true;
    bool doNothing = true;

    bool operator==(const ViewFilterDefault&) const = default;
};

struct MainDialogSettings
{
    bool searchCaseSensitive = false;
    int folderPairsMax = 6;
    size_t cfgGridScrollPos = 0;
    int cfgGridSyncOverdueDays = 7;
    ColumnTypeCfg cfgGridSortColumn = ColumnTypeCfg::name;
    bool cfgGridSortAscending = true;
    size_t cfgHistoryMaxSize = 100;
    PathString cfgFileLastSelected;
    std::vector<ConfigFileItem> cfgHistory;
    std::vector<PathString> lastUsedCfgFiles;
    bool overviewShowPercentage = true;
    ColumnTypeTree overviewSortColumn = ColumnTypeTree::bytes;
    bool overviewSortAscending = false;
    bool copyToKeepRelativePaths = false;
    bool copyToOverwriteIfExists = false;
    PathString copyToTargetFolder;
    PathString copyToTargetFolderLastSelected;
    std::vector<PathString> copyToFolderHistory;
    std::vector<PathString> folderHistoryLeft;
    std::vector<PathString> folderHistoryRight;
    PathString folderLastSelectedLeft;
    PathString folderLastSelectedRight;
};

// The system folders of Windows volumes, which USB sticks and shared NTFS volumes carry too, one per
// line: "/System Volume Information/", "/$Recycle.Bin/", "/RECYCLE?/", "/Recovery/", "*/thumbs.db".
// Settings files of format 21 and older had them added to their exclusions, and still get exactly these.
PathString getWindowsSystemExcludes();

// The filter of a new configuration: include "*", exclude the Windows lines above followed by
// "/lost+found/" and "/.Trash-*/". A stored filter stays as it was stored.
FilterConfig getDefaultFilter();

struct GlobalConfig
{
    explicit GlobalConfig(const SettingsEnvironment& env);

    wxLanguage programLanguage = getDefaultLanguage();
    ColorTheme appColorTheme = ColorTheme::system;
    bool failSafeFileCopy = true;
    bool copyLockedFiles = false;
    bool copyFilePermissions = false;
    unsigned int fileTimeTolerance = 2; // seconds
    bool runWithBackgroundPriority = false;
    bool lockDirectoriesDuringSync = true;
    bool verifyCopiedFiles = false;
    int logfilesMaxAgeDays = 30; // 0 or less: keep every log
    LogFileFormat logFormat = LogFileFormat::html;
    PathString soundFileCompareFinished;
    PathString soundFileSyncFinished;
    PathString soundFileAlertPending;
    ConfirmationDialogs confirmDlgs;
    WarningDialogs warnDlgs;
    MainDialogSettings mainDlg;
    bool showIcons = true;
    GridIconSize iconSize = GridIconSize::small;
    int sashOffset = 0;
    ItemPathFormat itemPathFormatLeftGrid = ItemPathFormat::relativePath;
    ItemPathFormat itemPathFormatRightGrid = ItemPathFormat::relativePath;
    ViewFilterDefault viewFilterDefault;
    bool progressDlgAutoClose = false;
    FilterConfig defaultFilter = getDefaultFilter();
    size_t folderHistoryMaxSize = 20;
    PathString sftpKeyFileLastSelected;
    std::vector<PathString> versioningFolderHistory;
    PathString versioningFolderLastSelected;
    PathString logFolderPath;
    std::vector<PathString> logFolderHistory;
    PathString logFolderLastSelected;
    std::vector<std::wstring> emailHistory;
    size_t emailHistoryMaxSize = 10;
    std::vector<std::wstring> commandHistory;
    size_t commandHistoryMaxSize = 10;
    std::vector<ExternalApp> externalApps;
    int64_t lastUpdateCheck = 0; // the update check's own encoding
    std::string lastOnlineVersion;
    std::string welcomeDialogLastVersion;
    DpiLayouts dpiLayouts;

    // At most one information message: "Using non-default global settings:" and one indented line per
    // option that differs from the factory value.
    static void describeNonDefaults(const GlobalConfig& activeCfg, PhaseCallback& callback);
};

// The configuration folder joined with "Logs".
PathString getDefaultLogFolderPath(const PathString& configDir);
}
